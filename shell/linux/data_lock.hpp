// The lock that keeps one program to one data folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace ambrin {

// Only one program may tend one garden: two on one data folder make the
// page's stores abort each other's writes. The lock lasts as long as this
// object, and the system drops it when the program ends in any way.
//
// The data folder itself is locked, so nothing that stands at the lock
// file's name (a folder, a link, a file this user may not open) lets a
// second program in; the lock file is locked too, when it can be opened,
// because earlier versions of the game lock only the file.
class DataLock {
 public:
  // The lock file inside the data folder.
  static constexpr std::string_view file_name = "ambrin-tesk.lock";

  // Takes the lock, or gives nothing when another program holds it. An
  // error means it could not be tried at all.
  static Result<std::optional<DataLock>> take(const std::string& folder);

  ~DataLock();
  DataLock(DataLock&& other) noexcept;
  DataLock& operator=(DataLock&& other) noexcept;
  DataLock(const DataLock&) = delete;
  DataLock& operator=(const DataLock&) = delete;

 private:
  explicit DataLock(int folder_fd) : folder_fd_(folder_fd) {}
  void release();
  int folder_fd_ = -1;
  int file_fd_ = -1;
};

}  // namespace ambrin
