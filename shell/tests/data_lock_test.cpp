// Tests of the data folder's lock across processes.
#include "linux/data_lock.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/temp_dir.hpp"

namespace ambrin {
namespace {

// Whether another process could take the lock now (flock locks are per
// open file, so a child that opens the file on its own is another taker).
bool free_for_another_process(const std::string& folder) {
  const pid_t child = fork();
  if (child == 0) {
    auto taken = DataLock::take(folder);
    _exit(!taken.ok() ? 2 : taken.value() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << status;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(DataLock, OneHolderAtATime) {
  const testing::TempDir dir;
  const std::string folder = dir.path().string();
  {
    auto lock = DataLock::take(folder);
    ASSERT_TRUE(lock.ok()) << lock.error().message;
    ASSERT_TRUE(lock.value().has_value());
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "ambrin-tesk.lock"));
    EXPECT_FALSE(free_for_another_process(folder));
    // Moved, it is still held.
    DataLock moved = std::move(*lock.value());
    EXPECT_FALSE(free_for_another_process(folder));
  }
  EXPECT_TRUE(free_for_another_process(folder));
}

TEST(DataLock, WhateverStandsAtTheLockFilesNameOneHolderAtATime) {
  const auto folder_in_its_place = [](const std::filesystem::path& name) { std::filesystem::create_directory(name); };
  const auto link_in_its_place = [](const std::filesystem::path& name) {
    std::filesystem::create_symlink(name.parent_path() / "elsewhere", name);
  };
  const auto dangling_link = [](const std::filesystem::path& name) { std::filesystem::create_symlink("/nowhere", name); };
  for (const auto& put : {+folder_in_its_place, +link_in_its_place, +dangling_link}) {
    const testing::TempDir dir;
    const std::string folder = dir.path().string();
    std::filesystem::create_directory(dir.path() / "elsewhere");
    put(dir.path() / "ambrin-tesk.lock");
    {
      auto lock = DataLock::take(folder);
      ASSERT_TRUE(lock.ok()) << lock.error().message;
      ASSERT_TRUE(lock.value().has_value());
      EXPECT_FALSE(free_for_another_process(folder));
    }
    EXPECT_TRUE(free_for_another_process(folder));
    // Nothing was made through the link.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "elsewhere"));
  }
}

TEST(DataLock, AHolderOfTheLockFileAloneKeepsOthersOut) {
  // An earlier version of the game locks only the file.
  const testing::TempDir dir;
  const std::string folder = dir.path().string();
  const int file = open((dir.path() / "ambrin-tesk.lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(file, 0);
  ASSERT_EQ(flock(file, LOCK_EX | LOCK_NB), 0);
  EXPECT_FALSE(free_for_another_process(folder));
  close(file);
  EXPECT_TRUE(free_for_another_process(folder));
}

TEST(DataLock, MissingFolderIsAnError) {
  const testing::TempDir dir;
  const auto taken = DataLock::take((dir.path() / "missing").string());
  ASSERT_FALSE(taken.ok());
  EXPECT_TRUE(taken.error().message.starts_with("cannot open ")) << taken.error().message;
}

}  // namespace
}  // namespace ambrin
