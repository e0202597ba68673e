// Answers to the page's requests from the asset table, with their headers.
#include "core/serve.hpp"

#include "core/brotli.hpp"
#include "core/settings.hpp"

namespace ambrin {
namespace {

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

std::optional<std::string_view> Response::content_policy() const {
  if (ends_with(asset->path, ".html")) return settings::content_policy;
  return std::nullopt;
}

std::vector<Header> Response::headers() const {
  std::vector<Header> list{{"Content-Type", content_type()}, no_sniffing};
  if (const auto policy = content_policy()) list.push_back({"Content-Security-Policy", *policy});
  return list;
}

std::string_view path_of(std::string_view request_path) {
  return request_path.substr(0, request_path.find_first_of("?#"));
}

const Asset* resolve(AssetTable table, std::string_view request_path) {
  std::string_view path = path_of(request_path);
  if (ends_with(path, "/")) path.remove_suffix(1);
  if (path.empty()) path = settings::start_page;

  // Table keys all start with "/"; the start page is named without one.
  std::string key;
  if (!path.starts_with('/')) key += '/';
  key += path;
  for (const std::string& candidate : {key, key + ".html", key + "/index.html"}) {
    if (const Asset* asset = find_asset(table, candidate)) return asset;
  }
  return find_asset(table, settings::start_path);
}

Result<Response> serve(AssetTable table, std::string_view request_path) {
  const Asset* asset = resolve(table, request_path);
  if (asset == nullptr) return Error{"assets: the table holds no " + std::string{settings::start_path}};
  auto body = brotli_decode(asset->compressed, asset->size);
  if (!body) return Error{"assets: " + std::string{asset->path} + ": " + body.error().message};
  return Response{asset, std::move(body).value()};
}

}  // namespace ambrin
