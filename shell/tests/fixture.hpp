// A small page table packed in memory for the tests.
#pragma once

#include <memory>
#include <string>
#include <string_view>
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

// Request targets as an address carries them, each with the entry of
// page_bodies that must answer it, in the window and in the loopback server
// alike: the query and fragment are cut first, then escapes are decoded once.
struct EncodedTarget {
  std::string_view target;
  std::string_view served;
};

inline constexpr EncodedTarget encoded_targets[] = {
    {"/icon%2Esvg", "/icon.svg"},
    {"/icon%2esvg", "/icon.svg"},
    {"/%69%63%6F%6E.svg", "/icon.svg"},
    {"/assets%2Findex-Bze0ntjY.js", "/assets/index-Bze0ntjY.js"},
    {"/letter%2F", "/letter.html"},
    // An escaped "?" or "#" is part of the name, not the start of a query.
    {"/icon.svg%3Fx", "/index.html"},
    {"/icon.svg%3fv=2", "/index.html"},
    {"/icon.svg%23top", "/index.html"},
    {"/%3F/icon.svg", "/index.html"},
    // A real query is cut before anything is decoded.
    {"/icon.svg?x", "/icon.svg"},
    {"/icon.svg?x%3F", "/icon.svg"},
    {"/icon%2Esvg?v=%2F", "/icon.svg"},
    {"/nope?/icon.svg", "/index.html"},
    // Decoded once only; a "%" that starts no escape stands for itself.
    {"/icon%252Esvg", "/index.html"},
    {"/icon.svg%", "/index.html"},
    {"/icon.svg%2", "/index.html"},
    {"/icon%zzsvg", "/index.html"},
    // Decoded names that climb or end early are only misses in the table.
    {"/..%2Ficon.svg", "/index.html"},
    {"/assets%2F..%2Ficon.svg", "/index.html"},
    {"/icon.svg%00", "/index.html"},
    {"/icon.svg%00.html", "/index.html"},
};

}  // namespace ambrin::testing
