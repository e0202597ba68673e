// ambrin-pack PAGE_DIR OUTPUT.cpp
// Packs the page build into the C++ source of the program's asset table.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "core/assets.hpp"
#include "core/settings.hpp"
#include "pack/pack.hpp"

namespace {

namespace fs = std::filesystem;

int fail(const std::string& message) {
  std::cerr << message << '\n';
  return 1;
}

// Written aside and renamed, so a stopped build never leaves half a table.
bool write_whole(const fs::path& output, const std::string& text) {
  const fs::path partial = output.string() + ".partial";
  {
    std::ofstream out{partial, std::ios::binary | std::ios::trunc};
    out << text;
    if (!out.flush()) return false;
  }
  std::error_code error;
  fs::rename(partial, output, error);
  return !error;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return fail("usage: ambrin-pack PAGE_DIR OUTPUT.cpp");
  auto files = ambrin::pack_directory(argv[1], ambrin::ship_quality);
  if (!files) return fail(files.error().message);

  const ambrin::PackedTable packed{std::move(files).value()};
  if (ambrin::find_asset(packed.table(), ambrin::settings::start_path) == nullptr) {
    return fail(std::string{"pack: "} + argv[1] + " holds no " + std::string{ambrin::settings::start_path});
  }
  if (!write_whole(argv[2], ambrin::table_source(packed.files()))) {
    return fail(std::string{"pack: cannot write "} + argv[2]);
  }
  const auto totals = ambrin::totals_of(packed.table());
  std::cout << "pack: " << totals.files << " files, " << totals.compressed << " bytes packed from "
            << totals.uncompressed << " bytes\n";
  return 0;
}
