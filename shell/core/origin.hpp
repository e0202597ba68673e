// The page's fixed origin, scheme and start address.
#pragma once

#include <string_view>

// The page's one origin. The page's stored data belongs to it, so none of
// these may ever change.
namespace ambrin::origin {

inline constexpr std::string_view scheme = "ambrin";
inline constexpr std::string_view host = "garden";
inline constexpr std::string_view root = "ambrin://garden";
inline constexpr std::string_view start_uri = "ambrin://garden/index.html";

}  // namespace ambrin::origin
