// Answers to the page's requests from the asset table, with their headers.
#include "core/serve.hpp"

#include "core/brotli.hpp"
#include "core/settings.hpp"

namespace ambrin {
namespace {

// -1 marks a byte that is not hex, so asset_path keeps the "%" as it stands.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

// Only paths ending in ".html" carry the policy; scripts, styles and images go without one.
std::optional<std::string_view> Response::content_policy() const {
  if (ends_with(asset->path, ".html")) return settings::content_policy;
  return std::nullopt;
}

std::vector<Header> Response::headers() const {
  std::vector<Header> list{{"Content-Type", content_type()}, no_sniffing};
  if (const auto policy = content_policy()) list.push_back({"Content-Security-Policy", *policy});
  return list;
}

// "/a.js?v=2#top" gives "/a.js": query and fragment never take part in the lookup.
std::string_view path_of(std::string_view target) { return target.substr(0, target.find_first_of("?#")); }

std::string asset_path(std::string_view target) {
  const std::string_view encoded = path_of(target);
  std::string path;
  path.reserve(encoded.size());
  for (std::size_t index = 0; index < encoded.size(); ++index) {
    // An escape needs two more characters, so a trailing "%4" stays literal; decoding is a single
    // pass, so "%252F" becomes "%2F", not "/".
    if (encoded[index] == '%' && index + 2 < encoded.size()) {
      const int high = hex_digit(encoded[index + 1]);
      const int low = hex_digit(encoded[index + 2]);
      if (high >= 0 && low >= 0) {
        path += static_cast<char>(high * 16 + low);
        index += 2;
        continue;
      }
    }
    // A "%" that starts no escape stands for itself.
    path += encoded[index];
  }
  return path;
}

const Asset* resolve(AssetTable table, std::string_view target) {
  const std::string decoded = asset_path(target);
  std::string_view path = decoded;
  // Only one trailing slash is removed; "" and "/" both end up as the start page.
  if (ends_with(path, "/")) path.remove_suffix(1);
  if (path.empty()) path = settings::start_page;

  // Table keys all start with "/"; the start page is named without one.
  std::string key;
  if (!path.starts_with('/')) key += '/';
  key += path;
  // "/docs" is tried as "/docs", then "/docs.html", then "/docs/index.html", each by exact match
  // in the table.
  for (const std::string& candidate : {key, key + ".html", key + "/index.html"}) {
    if (const Asset* asset = find_asset(table, candidate)) return asset;
  }
  // Any path that is still unmatched gets the start page, so the result is null only when the
  // table lacks start_path itself.
  return find_asset(table, settings::start_path);
}

Result<Response> serve(AssetTable table, std::string_view target) {
  const Asset* asset = resolve(table, target);
  if (asset == nullptr) return Error{"assets: the table holds no " + std::string{settings::start_path}};
  // The body is decoded again on every request, and a size mismatch fails the request rather than
  // serving a partial file.
  auto body = brotli_decode(asset->compressed, asset->size);
  if (!body) return Error{"assets: " + std::string{asset->path} + ": " + body.error().message};
  return Response{asset, std::move(body).value()};
}

}  // namespace ambrin
