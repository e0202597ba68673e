// Tests of the XDG folder rules.
#include "linux/folders.hpp"

#include <gtest/gtest.h>

#include "tests/temp_dir.hpp"

namespace ambrin::folders {
namespace {

// With no variables set, data and cache go under home's .local/share and .cache. An absolute base
// wins, and its trailing slash is not doubled. A relative base ("share", "./cache") is treated as
// unset, and the app's folder name is appended in each case.
TEST(Folders, ARelativeBaseIsIgnored) {
  // The second and third fields are the data and cache bases, as the next cases show.
  const Environment plain{"/home/ann", std::nullopt, std::nullopt, std::nullopt, std::nullopt};
  EXPECT_EQ(data(plain), "/home/ann/.local/share/net.ambrintesk.AmbrinTesk");
  EXPECT_EQ(cache(plain), "/home/ann/.cache/net.ambrintesk.AmbrinTesk");
  const Environment set{"/home/ann/", "/srv/data", "/srv/cache/", std::nullopt, std::nullopt};
  EXPECT_EQ(data(set), "/srv/data/net.ambrintesk.AmbrinTesk");
  EXPECT_EQ(cache(set), "/srv/cache/net.ambrintesk.AmbrinTesk");
  const Environment relative{"/home/ann", "share", "./cache", std::nullopt, std::nullopt};
  EXPECT_EQ(data(relative), "/home/ann/.local/share/net.ambrintesk.AmbrinTesk");
  EXPECT_EQ(cache(relative), "/home/ann/.cache/net.ambrintesk.AmbrinTesk");
}

// download_in_user_dirs takes the last XDG_DOWNLOAD_DIR line, allows leading spaces and unescapes
// backslashed quotes. It expands $HOME only when followed by "/" or the closing quote ("$HOMEX"
// fails). A non-absolute result, an unterminated quote, a commented line or another key gives
// nullopt.
TEST(Folders, DownloadFolderInUserDirs) {
  const std::string home = "/home/ann";
  const std::pair<std::string_view, std::optional<std::string>> cases[] = {
      {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOWNLOAD_DIR=\"$HOME/Stahování\"\n",
       "/home/ann/Stahování"},
      {"XDG_DOWNLOAD_DIR=\"/data/in\"", "/data/in"},
      {"  XDG_DOWNLOAD_DIR=\"$HOME/My \\\"files\\\"\"\n", "/home/ann/My \"files\""},
      {"XDG_DOWNLOAD_DIR=\"$HOME\"\n", "/home/ann"},
      {"XDG_DOWNLOAD_DIR=\"$HOME/a\"\nXDG_DOWNLOAD_DIR=\"$HOME/b\"\n", "/home/ann/b"},
      // Not an absolute place: no answer, so the fallback holds.
      {"XDG_DOWNLOAD_DIR=\"Downloads\"\n", std::nullopt},
      {"XDG_DOWNLOAD_DIR=\"$HOMEX/a\"\n", std::nullopt},
      {"XDG_DOWNLOAD_DIR=\"$HOME/unterminated\n", std::nullopt},
      {"XDG_DOWNLOAD_DIRX=\"/x\"\n#XDG_DOWNLOAD_DIR=\"/y\"\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(download_in_user_dirs(text, home), expected) << text;
}

// Traced precedence: no file gives home/Downloads, and the file under home/.config gives its
// value. A relative config_home is ignored, so that file still counts. An absolute config_home
// without a file falls back. An absolute download_dir beats everything, but a relative one is
// ignored, leaving the fallback.
TEST(Folders, DownloadsFromTheVariableTheFileOrTheHome) {
  const testing::TempDir dir;
  const std::string home = dir.path().string();
  Environment environment{home, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
  EXPECT_EQ(downloads(environment), home + "/Downloads");
  dir.write(".config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/In\"\n");
  EXPECT_EQ(downloads(environment), home + "/In");
  environment.config_home = "relative";  // invalid, so ~/.config still counts
  EXPECT_EQ(downloads(environment), home + "/In");
  environment.config_home = home + "/elsewhere";
  EXPECT_EQ(downloads(environment), home + "/Downloads");
  environment.download_dir = "/from/the/variable";
  EXPECT_EQ(downloads(environment), "/from/the/variable");
  environment.download_dir = "relative";
  EXPECT_EQ(downloads(environment), home + "/Downloads");
}

// The error for a missing folder carries the system's reason text after " cannot be written: ".
TEST(Writable, SaysWhyNot) {
  const testing::TempDir dir;
  EXPECT_TRUE(check_writable(dir.path().string()).ok());
  const auto missing = check_writable((dir.path() / "missing").string());
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().message.find(" cannot be written: No such file or directory"), std::string::npos);
}

}  // namespace
}  // namespace ambrin::folders
