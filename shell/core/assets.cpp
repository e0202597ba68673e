// The asset table's exact lookup of a page file by its path.
#include "core/assets.hpp"

#include <algorithm>

namespace ambrin {

const Asset* find_asset(AssetTable table, std::string_view path) {
  const auto found =
      std::find_if(table.begin(), table.end(), [path](const Asset& asset) { return asset.path == path; });
  return found == table.end() ? nullptr : &*found;
}

AssetTotals totals_of(AssetTable table) {
  AssetTotals totals;
  for (const Asset& asset : table) {
    totals.files += 1;
    totals.compressed += asset.compressed.size();
    totals.uncompressed += asset.size;
  }
  return totals;
}

}  // namespace ambrin
