// Tests of request resolution, types and headers.
#include "core/serve.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/settings.hpp"
#include "tests/fixture.hpp"

namespace ambrin {
namespace {

// Both tables are function-local statics. They are built once, on first use, from
// testing::page_bodies, and kept for the whole run, together with the packed table that the
// returned table came from.
const AssetTable& page() {
  static const auto packed = testing::table_of(testing::page_bodies);
  static const AssetTable table = packed->table();
  return table;
}

// Gives resolve's answer as a path. A null answer becomes "(none)", so misses are visible in
// failure messages.
std::string served_path(std::string_view request) {
  const Asset* asset = resolve(page(), request);
  return asset == nullptr ? "(none)" : std::string{asset->path};
}

struct Case {
  std::string_view request;
  std::string_view served;
};

TEST(Resolution, ServesTheExpectedEntry) {
  // Worked cases: "/letter/" loses its slash, misses as "/letter", then hits "/letter.html".
  // "/icon.svg//" loses only one slash, so "/icon.svg/" misses and falls back to the page.
  // "/ICON.SVG" shows that matching is case-sensitive. "/assets/../icon.svg" shows that dot
  // segments are never collapsed. The 15-byte view keeps its embedded NUL and ".html", so it
  // matches nothing.
  const Case cases[] = {
      // The root and empty paths are the page.
      Case{"/", "/index.html"}, Case{"", "/index.html"}, Case{"/index.html", "/index.html"},
      Case{"index.html", "/index.html"},
      // Exact entries.
      Case{"/icon.svg", "/icon.svg"}, Case{"/assets/index-C8bh7r6C.css", "/assets/index-C8bh7r6C.css"},
      Case{"/assets/index-Bze0ntjY.js", "/assets/index-Bze0ntjY.js"},
      Case{"/assets/places-BHD3IalT.js", "/assets/places-BHD3IalT.js"},
      // One trailing slash is dropped, then ".html", then "/index.html".
      Case{"/icon.svg/", "/icon.svg"}, Case{"/letter", "/letter.html"}, Case{"/letter/", "/letter.html"},
      Case{"/guide", "/guide/index.html"}, Case{"/guide/", "/guide/index.html"},
      // Anything that names no entry is the page.
      Case{"/nope", "/index.html"}, Case{"/nope/", "/index.html"}, Case{"/assets/", "/index.html"},
      Case{"/assets", "/index.html"}, Case{"/icon.svg//", "/index.html"}, Case{"//", "/index.html"},
      Case{"/ICON.SVG", "/index.html"},
      // Climbing out is only ever a miss in the table.
      Case{"/..", "/index.html"}, Case{"/../", "/index.html"}, Case{"/../../etc/passwd", "/index.html"},
      Case{"/assets/../icon.svg", "/index.html"}, Case{"/assets/../../shell/core/serve.cpp", "/index.html"},
      Case{"/%2e%2e/%2e%2e/etc/passwd", "/index.html"}, Case{"/%2E%2E/index.html", "/index.html"},
      Case{"/assets/%2e%2e/icon.svg", "/index.html"}, Case{"/..%2f..%2fetc%2fpasswd", "/index.html"},
      Case{"/./icon.svg", "/index.html"}, Case{"\\..\\icon.svg", "/index.html"},
      Case{std::string_view{"/icon.svg\0.html", 15}, "/index.html"},
      // Queries and fragments are not part of the path.
      Case{"/icon.svg?v=2", "/icon.svg"}, Case{"/icon.svg#top", "/icon.svg"}, Case{"/?x=/icon.svg", "/index.html"},
      Case{"/#/icon.svg", "/index.html"}, Case{"/letter?x", "/letter.html"}, Case{"?", "/index.html"},
      Case{"/assets/index-Bze0ntjY.js?../../x#y", "/assets/index-Bze0ntjY.js"}, Case{"/nope?/icon.svg", "/index.html"}};
  // The request is printed with each failure, so a failing case can be identified.
  for (const Case& c : cases) EXPECT_EQ(served_path(c.request), c.served) << "request " << c.request;
}

TEST(Resolution, EncodedTargetsAreCutThenDecodedOnce) {
  // testing::encoded_targets pairs a raw request target with the path it should resolve to.
  for (const auto& [target, served] : testing::encoded_targets) {
    EXPECT_EQ(served_path(target), served) << "request " << target;
  }
  // path_of cuts at the first "?" or "#" before any decoding, so the encoded "%3F" stays inside
  // the path. asset_path then decodes once, so "/a%3Fb" becomes "/a?b" instead of an encoded "?"
  // starting a query.
  EXPECT_EQ(path_of("/a%3Fb?c%3Fd#e"), "/a%3Fb");
  EXPECT_EQ(asset_path("/a%3Fb?c%3Fd#e"), "/a?b");
  // Hex digits decode in either case: %41 gives A, and both %4a and %4A give J. A bad escape "%zz"
  // and a trailing lone "%" are kept as written.
  EXPECT_EQ(asset_path("/%41%4a%4A%zz%"), "/AJJ%zz%");
}

TEST(Resolution, EveryAnswerIsATableEntry) {
  for (const std::string_view request :
       {"/../../../../etc/passwd", "/%2e%2e%2f%2e%2e%2fetc%2fpasswd", "/proc/self/environ", "/CMakeLists.txt",
        "file:///etc/passwd", "/assets/../../../build/page/index.html"}) {
    const Asset* asset = resolve(page(), request);
    ASSERT_NE(asset, nullptr);
    // The address-range check proves the answer is an element of the table itself, not some other
    // object.
    EXPECT_TRUE(asset >= page().data() && asset < page().data() + page().size()) << request;
    EXPECT_EQ(asset->path, "/index.html") << request;
  }
}

// Without /index.html a miss has nowhere to fall back, so resolve gives null, and serve reports
// that as an error instead of answering.
TEST(Resolution, ATableWithoutThePageHasNoAnswer) {
  const auto packed = testing::table_of({{"/icon.svg", "<svg/>"}});
  EXPECT_EQ(resolve(packed->table(), "/nope"), nullptr);
  EXPECT_NE(resolve(packed->table(), "/icon.svg"), nullptr);
  const auto served = serve(packed->table(), "/");
  ASSERT_FALSE(served.ok());
  EXPECT_EQ(served.error().message, "assets: the table holds no /index.html");
}

TEST(Serving, GivesTheBodyUncompressed) {
  for (const auto& [path, body] : testing::page_bodies) {
    const auto served = serve(page(), path);
    ASSERT_TRUE(served.ok()) << served.error().message;
    EXPECT_EQ(served.value().body, body) << path;
  }
  // A miss gets the page's decoded body rather than an error.
  const auto fallback = serve(page(), "/nope");
  ASSERT_TRUE(fallback.ok());
  EXPECT_EQ(fallback.value().body, "<!doctype html><title>page</title>");
}

TEST(Serving, ContentTypeFollowsTheServedPath) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"/", "text/html"},
      {"/nope", "text/html"},
      {"/icon.svg", "image/svg+xml"},
      {"/assets/index-C8bh7r6C.css", "text/css"},
      {"/assets/index-Bze0ntjY.js", "text/javascript"},
      {"/assets/places-BHD3IalT.js", "text/javascript"},
      {"/letter", "text/html"},
  };
  for (const auto& [request, type] : cases) {
    const auto served = serve(page(), request);
    ASSERT_TRUE(served.ok());
    EXPECT_EQ(served.value().content_type(), type) << request;
    // Content-Type is always the first header and carries the same value as content_type().
    EXPECT_EQ(served.value().headers().front().name, "Content-Type");
    EXPECT_EQ(served.value().headers().front().value, type);
  }
}

TEST(Serving, ThePolicyGoesWithHtmlOnly) {
  const std::string_view policy =
      "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' data:; font-src 'self'; "
      "connect-src 'self'; manifest-src 'self'; worker-src 'self'; object-src 'none'; base-uri 'self'; "
      "form-action 'none'";
  // The length check comes first, so any edit to either string shows up as a size mismatch before
  // the text is compared.
  ASSERT_EQ(policy.size(), 210u);
  ASSERT_EQ(settings::content_policy, policy);

  // Every one of these resolves to an HTML entry: the page, its fallback, /letter.html or
  // /guide/index.html. So each gets three headers, with the policy as the third.
  for (const std::string_view request : {"/", "", "/index.html", "/nope", "/assets/", "/letter", "/guide/"}) {
    const auto served = serve(page(), request);
    ASSERT_TRUE(served.ok());
    const auto headers = served.value().headers();
    ASSERT_EQ(headers.size(), 3u) << request;
    EXPECT_EQ(headers[2].name, "Content-Security-Policy");
    EXPECT_EQ(headers[2].value, policy) << request;
  }
  for (const std::string_view request :
       {"/icon.svg", "/assets/index-C8bh7r6C.css", "/assets/index-Bze0ntjY.js", "/assets/places-BHD3IalT.js"}) {
    const auto served = serve(page(), request);
    ASSERT_TRUE(served.ok());
    // Non-HTML answers have no policy, which leaves only Content-Type and the nosniff header.
    EXPECT_FALSE(served.value().content_policy().has_value()) << request;
    ASSERT_EQ(served.value().headers().size(), 2u) << request;
  }
}

TEST(Serving, EveryAnswerForbidsSniffing) {
  for (const std::string_view request : {"/", "/icon.svg", "/assets/index-Bze0ntjY.js", "/nope"}) {
    const auto served = serve(page(), request);
    ASSERT_TRUE(served.ok());
    const auto headers = served.value().headers();
    ASSERT_GE(headers.size(), 2u);
    // The nosniff header comes second, after Content-Type, whatever is served.
    EXPECT_EQ(headers[1].name, "X-Content-Type-Options") << request;
    EXPECT_EQ(headers[1].value, "nosniff") << request;
  }
}

TEST(Serving, ADamagedBodyIsAnErrorNotAnAnswer) {
  const auto packed = testing::table_of({{"/index.html", "<!doctype html><p>the page</p>"}});
  Asset damaged = packed->table().front();
  // Dropping the last two bytes leaves an incomplete brotli stream. serve must then report the
  // decode failure, with the path in the message, rather than return a partial body.
  const std::vector<std::uint8_t> cut(damaged.compressed.begin(), damaged.compressed.end() - 2);
  damaged.compressed = cut;
  const Asset table[] = {damaged};
  const auto served = serve(table, "/");
  ASSERT_FALSE(served.ok());
  EXPECT_TRUE(served.error().message.starts_with("assets: /index.html: brotli:")) << served.error().message;
}

}  // namespace
}  // namespace ambrin
