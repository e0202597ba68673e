// The table of content types by file extension.
#include "core/content_type.hpp"

#include <array>
#include <utility>

namespace ambrin {
namespace {

// Extensions are matched with their leading dot and by exact case, so "x.HTML" or "x.Js" find no
// entry here and fall through to the octet-stream default.
constexpr std::array<std::pair<std::string_view, std::string_view>, 13> by_extension{{
    {".html", "text/html"},
    {".js", "text/javascript"},
    {".mjs", "text/javascript"},
    {".css", "text/css"},
    {".svg", "image/svg+xml"},
    {".json", "application/json"},
    {".png", "image/png"},
    {".webp", "image/webp"},
    {".ico", "image/x-icon"},
    {".woff2", "font/woff2"},
    {".txt", "text/plain"},
    {".wasm", "application/wasm"},
    {".map", "application/json"},
}};

}  // namespace

// The extension runs from the last "." of the last segment, so "/a/b.min.js" gives ".js" and
// text/javascript, and "/.css" counts as ".css" too.
std::string_view content_type_for(std::string_view path) {
  // Only the last segment counts: "/a.css/b" has no extension.
  const auto slash = path.rfind('/');
  const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.rfind('.');
  if (dot != std::string_view::npos) {
    const auto extension = name.substr(dot);
    for (const auto& [known, type] : by_extension) {
      if (extension == known) return type;
    }
  }
  // No dot, or an extension the table lacks, such as "/notes" or "/x.gz", is served as plain
  // bytes.
  return "application/octet-stream";
}

}  // namespace ambrin
