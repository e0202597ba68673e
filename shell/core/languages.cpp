// Locale names turned into the page's BCP 47 language tags.
#include "core/languages.hpp"

#include <algorithm>
#include <cctype>

namespace ambrin {
namespace {

constexpr std::string_view fallback = "en-US";

bool alpha(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c) != 0; });
}
bool alnum(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

// "pt_BR.UTF-8@euro" -> "pt-BR"; anything that is not a language and
// optional subtags gives nothing.
std::string tag_of(std::string_view name) {
  name = name.substr(0, name.find_first_of(".@"));
  std::string tag;
  std::size_t start = 0;
  bool first = true;
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find_first_of("_-", start), name.size());
    const std::string_view part = name.substr(start, end - start);
    if (first) {
      if (part.size() < 2 || part.size() > 3 || !alpha(part)) return {};
      for (const char c : part) tag += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else {
      if (part.size() < 2 || part.size() > 8 || !alnum(part)) return {};
      tag += '-';
      // Regions are written in capitals, other subtags as they come.
      for (const char c : part) {
        tag += part.size() == 2 ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
      }
    }
    first = false;
    start = end + 1;
  }
  return tag;
}

}  // namespace

std::vector<std::string> page_languages(std::span<const std::string_view> locale_names) {
  std::vector<std::string> tags;
  for (const std::string_view name : locale_names) {
    std::string tag = tag_of(name);
    if (!tag.empty() && std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(std::move(tag));
  }
  if (tags.empty()) tags.emplace_back(fallback);
  return tags;
}

}  // namespace ambrin
