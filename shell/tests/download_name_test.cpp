// Tests of download file names.
#include "core/download_name.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace ambrin::download_name {
namespace {

// Slashes and backslashes become "_", leading dots and spaces and trailing spaces go, and control
// bytes (NUL and DEL included) are removed. A name left empty or only dots becomes "download",
// while valid UTF-8 passes unchanged.
TEST(DownloadName, MadeSafe) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"rose-2026-12-13.json", "rose-2026-12-13.json"},
      {"ros\xc3\xa9 \xf0\x9f\x8c\xb9.json", "ros\xc3\xa9 \xf0\x9f\x8c\xb9.json"},
      {"../../.bashrc", "_.._.bashrc"},
      {"/etc/passwd", "_etc_passwd"},
      {"..\\..\\win.ini", "_.._win.ini"},
      {".hidden", "hidden"},
      {"...", "download"},
      {"..", "download"},
      {".", "download"},
      {"", "download"},
      {"   ", "download"},
      {" . rose.json  ", "rose.json"},
      {"a\nb\tc\x7f.json", "abc.json"},
      {std::string_view{"a\0b.json", 8}, "ab.json"},
  };
  for (const auto& [suggested, expected] : cases) {
    EXPECT_EQ(safe(suggested), expected) << suggested;
  }
}

TEST(DownloadName, NeverTooLongNorHalfACharacter) {
  const std::string long_name(300, 'a');
  // A 300-byte name is cut to exactly most_bytes.
  EXPECT_EQ(safe(long_name).size(), most_bytes);
  std::string accents;
  // Each é is two bytes, so after the leading "x" any cut on a character boundary leaves an odd
  // length. An even length means half an é stayed.
  for (int i = 0; i < 200; ++i) accents += "\xc3\xa9";  // two bytes each
  const std::string cut = safe("x" + accents);
  EXPECT_LE(cut.size(), most_bytes);
  EXPECT_EQ(cut.size() % 2, 1u) << "an accent was cut in half";
}

TEST(DownloadName, Numbered) {
  // Number 1 leaves the name alone. Higher numbers put " (n)" before the last extension only, or
  // at the end when there is none.
  EXPECT_EQ(numbered("rose-2026-12-13.json", 1), "rose-2026-12-13.json");
  EXPECT_EQ(numbered("rose-2026-12-13.json", 2), "rose-2026-12-13 (2).json");
  EXPECT_EQ(numbered("rose.tar.gz", 3), "rose.tar (3).gz");
  EXPECT_EQ(numbered("notes", 2), "notes (2)");
}

// first_free asks taken() about each candidate in turn from the plain name upward and returns the
// first one it says is free.
TEST(DownloadName, FirstFreeNeverReplacesAFile) {
  std::set<std::string> folder;
  const auto taken = [&folder](const std::string& name) { return folder.contains(name); };
  for (const std::string_view expected :
       {"rose-2026-12-13.json", "rose-2026-12-13 (2).json", "rose-2026-12-13 (3).json"}) {
    const auto name = first_free("rose-2026-12-13.json", taken);
    ASSERT_TRUE(name.ok());
    EXPECT_EQ(name.value(), expected);
    folder.insert(name.value());
  }
  // A gap is filled first.
  folder.erase("rose-2026-12-13 (2).json");
  // Once "(2)" is freed it is chosen again, so each call searches from the plain name and does not
  // continue from the highest number.
  EXPECT_EQ(first_free("rose-2026-12-13.json", taken).value(), "rose-2026-12-13 (2).json");
  // When every name is taken, the search stops at "(999)" and returns an error naming the range
  // instead of looping on.
  const auto full = first_free("x.json", [](const std::string&) { return true; });
  ASSERT_FALSE(full.ok());
  EXPECT_EQ(full.error().message, "every name from x.json to x (999).json is taken");
}

}  // namespace
}  // namespace ambrin::download_name
