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

// The same garden in the Windows program, whose web view answers a program's
// own pages only at an https address. The host sits under "invalid", a name
// reserved never to resolve, so no request for it can leave the machine.
namespace ambrin::origin::https {

inline constexpr std::string_view scheme = "https";
inline constexpr std::string_view host = "garden.ambrin.invalid";
inline constexpr std::string_view root = "https://garden.ambrin.invalid";
inline constexpr std::string_view start_uri = "https://garden.ambrin.invalid/index.html";

}  // namespace ambrin::origin::https
