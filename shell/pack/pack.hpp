// The packer: a page build's files made ready to be served or compiled in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/assets.hpp"
#include "core/result.hpp"

namespace ambrin {

// The best and slowest Brotli setting, used for what ships in the program.
inline constexpr int ship_quality = 11;

// One file of a page build, ready to be served or written into the program.
struct PackedFile {
  std::string path;  // "/" + the path under the build directory, "/" separated
  std::string content_type;
  std::vector<std::uint8_t> compressed;
  std::size_t size;
};

// Packs one body as it will be served under `path`.
Result<PackedFile> pack_file(std::string path, std::string_view body, int quality);

// Packs every regular file under `directory`, in path order. Symbolic links
// are not followed, so nothing outside the directory is read.
Result<std::vector<PackedFile>> pack_directory(const std::filesystem::path& directory, int quality);

// The C++ source of a table holding `files`, defining ambrin::packed_assets().
std::string table_source(std::span<const PackedFile> files);

// Packed files held in memory together with a table that points into them.
class PackedTable {
 public:
  explicit PackedTable(std::vector<PackedFile> files);
  PackedTable(const PackedTable&) = delete;
  PackedTable& operator=(const PackedTable&) = delete;

  AssetTable table() const { return entries_; }
  std::span<const PackedFile> files() const { return files_; }

 private:
  std::vector<PackedFile> files_;
  std::vector<Asset> entries_;
};

Result<std::unique_ptr<PackedTable>> pack_directory_table(const std::filesystem::path& directory, int quality);

}  // namespace ambrin
