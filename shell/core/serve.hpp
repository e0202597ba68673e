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

// The path part of a request target as the address carries it, still
// escaped: anything from the first "?" or "#" on is dropped.
std::string_view path_of(std::string_view target);

// The one reading of a request target, the same in the window and in the
// loopback server: the target as it appears in the address (percent-encoded,
// with or without its query and fragment) is cut at its first "?" or "#",
// then every "%xx" escape in what is left is decoded, once. A decoded "?"
// or "#" is part of the name ("/icon.svg%3Fx" names "/icon.svg?x").
std::string asset_path(std::string_view target);

// Which asset answers a request target (read by asset_path): the exact
// entry, else the path with ".html", else the path with "/index.html", else
// the page. Only table keys are ever compared; nothing is joined onto a file
// system path, so "..", "%2e%2e" and the like can only miss and fall back to
// the page. Null only when the table has no page at all.
const Asset* resolve(AssetTable table, std::string_view target);

// Resolves a request target and decompresses the body. Both servers hand
// over the target exactly as the request carried it.
Result<Response> serve(AssetTable table, std::string_view target);

}  // namespace ambrin
