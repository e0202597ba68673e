// The asset table: the page's files as the program carries them, Brotli-packed, found by path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace ambrin {

// One file of the page as the program carries it: its path (always starting
// with "/"), the content type it is served as, and its body in Brotli form.
struct Asset {
  std::string_view path;
  std::string_view content_type;
  std::span<const std::uint8_t> compressed;
  std::size_t size;  // of the body once decompressed
};

using AssetTable = std::span<const Asset>;

// Exact lookup: no decoding, no normalising, no file system.
const Asset* find_asset(AssetTable table, std::string_view path);

struct AssetTotals {
  std::size_t files = 0;
  std::size_t compressed = 0;
  std::size_t uncompressed = 0;
};

AssetTotals totals_of(AssetTable table);

// The table compiled into this program from the page build.
AssetTable packed_assets();

}  // namespace ambrin
