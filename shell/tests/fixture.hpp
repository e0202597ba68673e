// A small page table packed in memory for the tests.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pack/pack.hpp"

namespace ambrin::testing {

// A small page table packed in memory, shaped like the game's page build.
inline std::unique_ptr<PackedTable> table_of(const std::vector<std::pair<std::string, std::string>>& bodies) {
  std::vector<PackedFile> files;
  for (const auto& [path, body] : bodies) {
    auto packed = pack_file(path, body, 5);
    if (!packed) throw std::runtime_error(packed.error().message);
    files.push_back(std::move(packed).value());
  }
  return std::make_unique<PackedTable>(std::move(files));
}

inline const std::vector<std::pair<std::string, std::string>> page_bodies{
    {"/index.html", "<!doctype html><title>page</title>"},
    {"/icon.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"},
    {"/assets/index-C8bh7r6C.css", "body{margin:0}"},
    {"/assets/index-Bze0ntjY.js", "console.log('program')"},
    {"/assets/places-BHD3IalT.js", "export const places = []"},
    {"/letter.html", "<!doctype html><title>letter</title>"},
    {"/guide/index.html", "<!doctype html><title>guide</title>"},
};

}  // namespace ambrin::testing
