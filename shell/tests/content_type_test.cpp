// Tests of the content type table.
#include "core/content_type.hpp"

#include <gtest/gtest.h>

namespace ambrin {
namespace {

// Only the text after the last dot of the last path segment decides the type, and the match is
// case-sensitive. So "/a.b.c.svg" is SVG, "/page.HTML" and "/page.html.gz" are unknown, and a dot
// in a folder ("/assets.js/readme") counts for nothing. Every unmatched path, the empty one
// included, gets application/octet-stream.
TEST(ContentType, ChosenByTheLastExtension) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"/index.html", "text/html"},
      {"/icon.svg", "image/svg+xml"},
      {"/assets/index-C8bh7r6C.css", "text/css"},
      {"/assets/index-Bze0ntjY.js", "text/javascript"},
      {"/assets/places-BHD3IalT.js", "text/javascript"},
      {"/assets/worker.mjs", "text/javascript"},
      {"/rose.json", "application/json"},
      {"/a.b.c.svg", "image/svg+xml"},
      {"/assets.js/readme", "application/octet-stream"},
      {"/noextension", "application/octet-stream"},
      {"/.html", "text/html"},
      {"/page.HTML", "application/octet-stream"},
      {"/page.html.gz", "application/octet-stream"},
      {"", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(content_type_for(path), type) << path;
}

}  // namespace
}  // namespace ambrin
