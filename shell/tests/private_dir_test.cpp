// Tests of the data folder made readable by its owner only.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "linux/context.hpp"
#include "tests/temp_dir.hpp"

namespace ambrin {
namespace {

// Keeps the permission bits plus setuid, setgid and sticky (mask 07777) and drops the file-type
// bits. lstat does not follow a link, so a link path reports the link itself. If lstat fails, the
// zeroed struct gives 0.
mode_t mode_of(const std::filesystem::path& path) {
  struct stat info {};
  lstat(path.c_str(), &info);
  return info.st_mode & 07777;
}

TEST(PrivateDir, MadeForItsOwnerOnly) {
  const testing::TempDir dir;
  const auto folder = dir.path() / "share" / "net.ambrintesk.AmbrinTesk";
  ASSERT_TRUE(make_private_dir(folder.string()).ok());
  // 0700 is read, write and search for the owner and nothing for anyone else.
  EXPECT_EQ(mode_of(folder), 0700u);
  // Again is fine.
  ASSERT_TRUE(make_private_dir(folder.string()).ok());
}

TEST(PrivateDir, AnOpenFolderIsClosed) {
  const testing::TempDir dir;
  const auto folder = dir.path() / "open";
  std::filesystem::create_directory(folder);
  // chmod sets 0755 explicitly, whatever the umask is, so the test really starts from an open
  // folder.
  chmod(folder.c_str(), 0755);
  ASSERT_TRUE(make_private_dir(folder.string()).ok());
  EXPECT_EQ(mode_of(folder), 0700u);
}

TEST(PrivateDir, RefusesWhatIsNotAFolder) {
  const testing::TempDir dir;
  dir.write("file", "x");
  EXPECT_FALSE(make_private_dir((dir.path() / "file").string()).ok());
  // A folder below a regular file cannot be created. The error message is also checked for its
  // prefix.
  const auto made = make_private_dir((dir.path() / "file" / "below").string());
  ASSERT_FALSE(made.ok());
  EXPECT_TRUE(made.error().message.starts_with("cannot make ")) << made.error().message;
}

TEST(PrivateDir, FollowsAFolderLinkedElsewhere) {
  const testing::TempDir dir;
  std::filesystem::create_directory(dir.path() / "moved");
  chmod((dir.path() / "moved").c_str(), 0755);
  // The link points at a 0755 folder. Checking the mode of "moved" rather than "link" shows that
  // the change went through the link to its target.
  std::filesystem::create_directory_symlink(dir.path() / "moved", dir.path() / "link");
  ASSERT_TRUE(make_private_dir((dir.path() / "link").string()).ok());
  EXPECT_EQ(mode_of(dir.path() / "moved"), 0700u);
}

}  // namespace
}  // namespace ambrin
