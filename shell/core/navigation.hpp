// The navigation rule for the page's origin and its own temporary addresses.
#pragma once

#include <string_view>

namespace ambrin {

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

}  // namespace ambrin
