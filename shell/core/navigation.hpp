// The navigation rule for the page's origin and its own temporary addresses.
#pragma once

#include <string_view>

#include "core/origin.hpp"

namespace ambrin {

// An origin the page may be served at: the same rules hold for each.
struct PageOrigin {
  std::string_view scheme;
  std::string_view host;
  std::string_view root;
};

// ambrin://garden, the Linux program's.
inline constexpr PageOrigin ambrin_origin{origin::scheme, origin::host, origin::root};
// https://garden.ambrin.invalid, the Windows program's.
inline constexpr PageOrigin https_origin{origin::https::scheme, origin::https::host, origin::https::root};

// True for addresses on the page's own origin, ambrin://garden.
bool on_our_origin(std::string_view uri);

// True for the page's own origin and for temporary addresses the page made
// for its own data (blob:ambrin://garden/...), which is how it offers files.
bool page_may_go_to(std::string_view uri);

// True for what the page may save as a file: its own temporary addresses
// and data: addresses. Anything else would be network traffic.
bool page_may_download(std::string_view uri);

enum class Route {
  stay,          // let the window follow it
  open_outside,  // refuse it here and hand it to the system's browser
  refuse,
};

// Where a navigation of the window may go. Everything off the page's origin
// is refused in the window; a web page the player chose to open (a gesture
// on an https link) opens in the system's browser instead.
Route route_for(std::string_view uri, bool new_window, bool user_gesture);

// The same rules for the page served at `page`.
bool on_our_origin(std::string_view uri, const PageOrigin& page);
bool page_may_go_to(std::string_view uri, const PageOrigin& page);
bool page_may_download(std::string_view uri, const PageOrigin& page);
Route route_for(std::string_view uri, bool new_window, bool user_gesture, const PageOrigin& page);

}  // namespace ambrin
