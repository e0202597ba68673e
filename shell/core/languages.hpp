// The page's languages from the user's locale names.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ambrin {

// The page's languages (BCP 47 tags, most wanted first) from the user's
// locale names as the C library spells them ("de_AT.UTF-8", "de", "C").
// The C locale names no language, so it gives "en-US".
std::vector<std::string> page_languages(std::span<const std::string_view> locale_names);

}  // namespace ambrin
