// The rules that make a safe download file name from the one the page gave.
#include "core/download_name.hpp"

namespace ambrin::download_name {
namespace {

// Bounds how many numbered forms first_free tries, which matches the room for " (999)" that
// most_bytes leaves.
constexpr int most_numbers = 999;

bool continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

// Control bytes are dropped and both slashes become "_", so "a/../b" turns into "a_.._b" before
// the trimming below.
std::string safe(std::string_view suggested) {
  std::string name;
  for (const char c : suggested) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) continue;
    name += (c == '/' || c == '\\') ? '_' : c;
  }
  // Leading dots and spaces go ("..hidden" becomes "hidden"); trailing spaces go next, but
  // trailing dots stay.
  const auto start = name.find_first_not_of(". ");
  name.erase(0, start == std::string::npos ? name.size() : start);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  // name[cut] is the first byte past the kept part; while it is a UTF-8 continuation byte the cut
  // moves back, so the whole split character is dropped.
  if (name.size() > most_bytes) {
    std::size_t cut = most_bytes;
    // Never half a character.
    while (cut > 0 && continuation_byte(name[cut])) --cut;
    name.resize(cut);
  }
  // A name left empty, such as "..." or only control bytes, becomes the fallback.
  return name.empty() ? std::string{fallback} : name;
}

std::string numbered(std::string_view name, int n) {
  // With n of 1 or less the name comes back unchanged, so first_free tries the plain name first.
  if (n <= 1) return std::string{name};
  const auto dot = name.rfind('.');
  // A dot at position 0 is no extension: ".profile" gives ".profile (2)", while "a.tar.gz" gives
  // "a.tar (2).gz".
  const bool has_extension = dot != std::string_view::npos && dot > 0;
  const std::string_view stem = has_extension ? name.substr(0, dot) : name;
  const std::string_view extension = has_extension ? name.substr(dot) : std::string_view{};
  return std::string{stem} + " (" + std::to_string(n) + ")" + std::string{extension};
}

// taken is asked up to 999 times, once for each form in order; if every answer is true the error
// names the first and last forms tried.
Result<std::string> first_free(std::string_view name, const std::function<bool(const std::string&)>& taken) {
  for (int n = 1; n <= most_numbers; ++n) {
    std::string candidate = numbered(name, n);
    if (!taken(candidate)) return candidate;
  }
  return Error{"every name from " + std::string{name} + " to " + numbered(name, most_numbers) + " is taken"};
}

}  // namespace ambrin::download_name
