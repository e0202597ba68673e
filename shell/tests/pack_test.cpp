// Tests of the packer.
#include "pack/pack.hpp"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/brotli.hpp"
#include "core/serve.hpp"
#include "tests/temp_dir.hpp"

namespace ambrin {
namespace {

namespace fs = std::filesystem;

// pack_directory walks every subfolder and returns files under "/"-rooted paths in byte order, so
// "/assets/..." sorts before "/icon.svg". Empty files are included, and each stream decodes at its
// stored size.
TEST(Pack, PacksEveryFileUnderItsPathInOrder) {
  const testing::TempDir dir;
  dir.write("index.html", "<!doctype html>");
  dir.write("icon.svg", "<svg/>");
  dir.write("assets/index-1.js", "let a = 1;");
  dir.write("assets/deeper/b.css", "p{}");
  dir.write("assets/empty.txt", "");

  const auto files = pack_directory(dir.path(), 5);
  ASSERT_TRUE(files.ok()) << files.error().message;
  std::vector<std::string> paths;
  for (const auto& file : files.value()) paths.push_back(file.path);
  EXPECT_EQ(paths, (std::vector<std::string>{"/assets/deeper/b.css", "/assets/empty.txt", "/assets/index-1.js",
                                             "/icon.svg", "/index.html"}));
  for (const auto& file : files.value()) {
    const auto body = brotli_decode(file.compressed, file.size);
    ASSERT_TRUE(body.ok());
  }
  // Indexes follow the sorted order above: 0 is deeper/b.css, 1 is empty.txt, 2 is index-1.js.
  EXPECT_EQ(files.value()[2].content_type, "text/javascript");
  EXPECT_EQ(files.value()[0].content_type, "text/css");
  EXPECT_EQ(files.value()[1].size, 0u);
}

// A long text of short lines, as the town catalogue is: names and numbers
// that repeat in part, from a fixed seed.
std::string short_lines() {
  std::string text;
  std::uint32_t seed = 12345;
  // The arithmetic is unsigned, so it wraps modulo 2^32 and the sequence is the same for this seed
  // on every platform.
  const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  const std::vector<std::string> parts{"San", "ville", "burg", "Nova", "ton", "Lake", "ford", "Port", "aki", "stad"};
  for (int line = 0; line < 20000; ++line) {
    text += parts[next() % parts.size()] + parts[next() % parts.size()] + ' ' + std::to_string(next() % 9000) + '\n';
  }
  return text;
}

// The reference is a one-shot BrotliEncoderCompress at the same quality, in text mode with the
// largest window. The packer's output must never be longer than that and must decode back to the
// same text.
TEST(Pack, ShipsNoLargerThanTheEncodersOwnSettingsAndDecodesBack) {
  const std::string body = short_lines();
  const auto packed = pack_file("/assets/catalogue.js", body, ship_quality);
  ASSERT_TRUE(packed.ok()) << packed.error().message;
  // BrotliEncoderMaxCompressedSize sizes the buffer for the worst case, and BrotliEncoderCompress
  // then overwrites plain_size with the real length.
  std::size_t plain_size = BrotliEncoderMaxCompressedSize(body.size());
  std::vector<std::uint8_t> plain(plain_size);
  ASSERT_TRUE(BrotliEncoderCompress(ship_quality, BROTLI_MAX_WINDOW_BITS, BROTLI_MODE_TEXT, body.size(),
                                    reinterpret_cast<const std::uint8_t*>(body.data()), &plain_size, plain.data()));
  EXPECT_LE(packed.value().compressed.size(), plain_size);
  const auto decoded = brotli_decode(packed.value().compressed, packed.value().size);
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(decoded.value(), body);
}

TEST(Pack, DoesNotFollowLinksOutOfTheDirectory) {
#ifdef _WIN32
  GTEST_SKIP() << "the packer runs on the build machine; this C++ library makes no links on Windows";
#endif
  // A link to a file and a link to a folder, both pointing outside, are skipped, so only the real
  // index.html is packed.
  const testing::TempDir outside;
  outside.write("secret.txt", "not for the page");
  outside.write("folder/also.txt", "nor this");
  const testing::TempDir dir;
  dir.write("index.html", "<!doctype html>");
  fs::create_symlink(outside.path() / "secret.txt", dir.path() / "secret.txt");
  fs::create_directory_symlink(outside.path() / "folder", dir.path() / "folder");

  const auto files = pack_directory(dir.path(), 5);
  ASSERT_TRUE(files.ok()) << files.error().message;
  ASSERT_EQ(files.value().size(), 1u);
  EXPECT_EQ(files.value()[0].path, "/index.html");
}

TEST(Pack, RefusesWhatIsNotADirectory) {
  const testing::TempDir dir;
  dir.write("file", "x");
  // A missing path and a plain file get the same message naming the path.
  for (const fs::path& path : {dir.path() / "missing", dir.path() / "file"}) {
    const auto files = pack_directory(path, 5);
    ASSERT_FALSE(files.ok());
    EXPECT_EQ(files.error().message, "pack: not a directory: " + path.string());
  }
  // pack_file refuses a path that does not begin with "/".
  EXPECT_FALSE(pack_file("no-slash.js", "x", 5).ok());
}

// A table packed at run time answers like the compiled one. The unknown "/elsewhere" gets the
// index page with a content policy, and the script keeps its text/javascript type.
TEST(Pack, InMemoryTableServesLikeTheCompiledOne) {
  const testing::TempDir dir;
  dir.write("index.html", "<!doctype html><p>harness</p>");
  dir.write("store.js", "export {}");
  const auto packed = pack_directory_table(dir.path(), 4);
  ASSERT_TRUE(packed.ok());
  const auto page = serve(packed.value()->table(), "/elsewhere");
  ASSERT_TRUE(page.ok());
  EXPECT_EQ(page.value().body, "<!doctype html><p>harness</p>");
  EXPECT_TRUE(page.value().content_policy().has_value());
  const auto script = serve(packed.value()->table(), "/store.js");
  ASSERT_TRUE(script.ok());
  EXPECT_EQ(script.value().body, "export {}");
  EXPECT_EQ(script.value().content_type(), "text/javascript");
}

TEST(Pack, TableSourceQuotesOddPathsSafely) {
  auto file = pack_file("/a \"b\"\\\n*/?\?=.js", "x", 5);
  ASSERT_TRUE(file.ok());
  const std::vector<PackedFile> files{std::move(file).value()};
  const std::string source = table_source(files);
  EXPECT_NE(source.find(R"("/a\040\042b\042\134\012\052/\077\077\075.js")"), std::string::npos) << source;
  EXPECT_NE(source.find("AssetTable packed_assets() { return table; }"), std::string::npos);
}

}  // namespace
}  // namespace ambrin
