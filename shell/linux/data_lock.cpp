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

}  // namespace

Result<std::optional<DataLock>> DataLock::take(const std::string& folder) {
  const std::string path = folder + "/" + std::string{file_name};
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  // A folder that cannot be written can hold no new lock file; the folder
  // itself is then the lock, so two programs still cannot share it.
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  if (fd < 0) return Error{"cannot open " + path + ": " + os_error(errno)};
  DataLock lock{fd};
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return std::optional<DataLock>{};
    if (errno != EINTR) return Error{"cannot lock " + path + ": " + os_error(errno)};
  }
  return std::optional<DataLock>{std::move(lock)};
}

DataLock::~DataLock() {
  if (fd_ >= 0) close(fd_);
}

DataLock::DataLock(DataLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

DataLock& DataLock::operator=(DataLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

}  // namespace ambrin
