// The data folder's lock, taken with flock on a file inside it.
#include "linux/data_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace ambrin {
namespace {

std::string os_error(int code) { return std::string{std::strerror(code)} + " (os error " + std::to_string(code) + ")"; }

// Locks an open file or folder for this program alone: true when taken,
// false when another program holds it.
Result<bool> hold(int fd, const std::string& name) {
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return false;
    if (errno != EINTR) return Error{"cannot lock " + name + ": " + os_error(errno)};
  }
  return true;
}

}  // namespace

Result<std::optional<DataLock>> DataLock::take(const std::string& folder) {
  const int folder_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd < 0) return Error{"cannot open " + folder + ": " + os_error(errno)};
  DataLock lock{folder_fd};
  if (const auto held = hold(folder_fd, folder); !held || !held.value()) {
    if (!held) return held.error();
    return std::optional<DataLock>{};
  }

  // A name that is no plain file (a folder, a link), or a file that cannot
  // be made or opened here, leaves the folder's lock to keep others out.
  const std::string path = folder + "/" + std::string{file_name};
  lock.file_fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (lock.file_fd_ >= 0) {
    const auto held = hold(lock.file_fd_, path);
    if (!held) return held.error();
    if (!held.value()) return std::optional<DataLock>{};
  }
  return std::optional<DataLock>{std::move(lock)};
}

DataLock::~DataLock() { release(); }

void DataLock::release() {
  for (const int fd : {folder_fd_, file_fd_}) {
    if (fd >= 0) close(fd);
  }
  folder_fd_ = file_fd_ = -1;
}

DataLock::DataLock(DataLock&& other) noexcept
    : folder_fd_(std::exchange(other.folder_fd_, -1)), file_fd_(std::exchange(other.file_fd_, -1)) {}

DataLock& DataLock::operator=(DataLock&& other) noexcept {
  if (this != &other) {
    release();
    folder_fd_ = std::exchange(other.folder_fd_, -1);
    file_fd_ = std::exchange(other.file_fd_, -1);
  }
  return *this;
}

}  // namespace ambrin
