// What the page gets for one request: status, headers and body from the asset table.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/assets.hpp"
#include "core/result.hpp"

namespace ambrin {

struct Header {
  std::string_view name;
  std::string_view value;
};

// Every answer, whatever its status, names its type and holds the engine to
// it: a body is never read as something else.
inline constexpr Header no_sniffing{"X-Content-Type-Options", "nosniff"};

// What the page gets for one request. Every answer is 200: a path that names
// no asset yields the page itself.
struct Response {
  const Asset* asset;
  std::string body;

  std::string_view content_type() const { return asset->content_type; }
  // The content policy goes with every HTML document and nothing else.
  std::optional<std::string_view> content_policy() const;
  // Every header the response carries: Content-Type first, then
  // no_sniffing, then the content policy for HTML.
  std::vector<Header> headers() const;
};

// The path part of a request as the platform hands it over. Anything from
// the first "?" or "#" on is not part of the path and is dropped.
std::string_view path_of(std::string_view request_path);

// Which asset answers a request path: the exact entry, else the path with
// ".html", else the path with "/index.html", else the page. Only table keys
// are ever compared; nothing is joined onto a file system path, so "..",
// "%2e%2e" and the like can only miss and fall back to the page. Null only
// when the table has no page at all.
const Asset* resolve(AssetTable table, std::string_view request_path);

// Resolves the request and decompresses the body.
Result<Response> serve(AssetTable table, std::string_view request_path);

}  // namespace ambrin
