// The content type a page file is served as.
#pragma once

#include <string_view>

namespace ambrin {

// The content type a path is served as, chosen by its extension.
std::string_view content_type_for(std::string_view path);

}  // namespace ambrin
