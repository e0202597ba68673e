// The table compiled into the program against the page build it was made
// from: every file is there, under its own path, with the same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "core/assets.hpp"
#include "core/brotli.hpp"
#include "core/content_type.hpp"
#include "core/serve.hpp"

namespace ambrin {
namespace {

namespace fs = std::filesystem;

const fs::path page_dir{AMBRIN_PAGE_DIR};

// Reads the whole file as raw bytes. Binary mode keeps line endings as they are, so comparisons
// with decoded bodies are byte for byte. A file that cannot be opened gives an empty string, not
// an error.
std::string read(const fs::path& file) {
  std::ifstream in{file, std::ios::binary};
  return {std::istreambuf_iterator<char>{in}, std::istreambuf_iterator<char>{}};
}

// Collects the build's files in the table's path form: relative to page_dir, with forward slashes
// and a leading "/". For example, page_dir/assets/a.js becomes "/assets/a.js". Links are skipped
// even when they point at regular files, so only real files count.
std::set<std::string> page_files() {
  std::set<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator{page_dir}) {
    if (entry.is_regular_file() && !entry.is_symlink()) {
      paths.insert("/" + entry.path().lexically_relative(page_dir).generic_string());
    }
  }
  return paths;
}

TEST(PackedAssets, HoldExactlyThePageBuild) {
  std::set<std::string> packed;
  for (const Asset& asset : packed_assets()) packed.insert(std::string{asset.path});
  // Comparing whole sets checks both directions at once: no built file is missing from the table,
  // and the table has no extra entry.
  EXPECT_EQ(packed, page_files());
  EXPECT_TRUE(packed.contains("/index.html"));
  EXPECT_TRUE(packed.contains("/icon.svg"));
}

TEST(PackedAssets, EveryBodyDecodesToTheBuiltFile) {
  for (const Asset& asset : packed_assets()) {
    // relative_path drops the leading "/". Without that, joining an absolute path would replace
    // page_dir instead of going below it.
    const std::string built = read(page_dir / fs::path{asset.path}.relative_path());
    const auto decoded = brotli_decode(asset.compressed, asset.size);
    ASSERT_TRUE(decoded.ok()) << asset.path << ": " << decoded.error().message;
    EXPECT_EQ(decoded.value().size(), built.size()) << asset.path;
    EXPECT_TRUE(decoded.value() == built) << asset.path << " differs from the page build";
    // Allows the stored body to be at most 15 bytes larger than the raw file. A 100-byte file may
    // pack to 115 bytes but not to 116.
    EXPECT_LT(asset.compressed.size(), asset.size + 16) << asset.path;
  }
}

TEST(PackedAssets, EveryPathServesItsOwnFile) {
  for (const Asset& asset : packed_assets()) {
    // serve gets the same table that is being iterated, so the asset it returns can be compared by
    // address with the current entry.
    const auto served = serve(packed_assets(), asset.path);
    ASSERT_TRUE(served.ok()) << served.error().message;
    EXPECT_EQ(served.value().asset, &asset);
    EXPECT_EQ(asset.content_type, content_type_for(asset.path));
    EXPECT_TRUE(served.value().body == read(page_dir / fs::path{asset.path}.relative_path())) << asset.path;
  }
}

TEST(PackedAssets, ThePageNamesOnlyPackedAssets) {
  const std::string page = read(page_dir / "index.html");
  // Captures every src or href value that starts with "/" and sits in double quotes. Relative
  // references and single-quoted values are not matched, so they are not checked here.
  const std::regex reference{R"re((?:src|href)="(/[^"]*)")re"};
  int found = 0;
  for (auto match = std::sregex_iterator{page.begin(), page.end(), reference}; match != std::sregex_iterator{};
       ++match) {
    const std::string path = (*match)[1];
    EXPECT_NE(find_asset(packed_assets(), path), nullptr) << "index.html names " << path;
    ++found;
  }
  // Requires at least two matches, so a page whose references stopped matching the pattern cannot
  // pass with zero checks.
  EXPECT_GE(found, 2) << "index.html should name its style sheet and its program";
}

TEST(PackedAssets, TypesOfThePage) {
  // "/" goes through the same resolution as any request and lands on /index.html, so its type must
  // be the HTML one.
  const auto served = serve(packed_assets(), "/");
  ASSERT_TRUE(served.ok());
  EXPECT_EQ(served.value().content_type(), "text/html");
  for (const Asset& asset : packed_assets()) {
    if (asset.path.ends_with(".js")) {
      EXPECT_EQ(asset.content_type, "text/javascript") << asset.path;
    }
    if (asset.path.ends_with(".css")) {
      EXPECT_EQ(asset.content_type, "text/css") << asset.path;
    }
  }
  EXPECT_EQ(find_asset(packed_assets(), "/icon.svg")->content_type, "image/svg+xml");
}

}  // namespace
}  // namespace ambrin
