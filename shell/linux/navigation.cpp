/*
 * Decides where the page may navigate. Addresses are parsed by GLib and kept encoded. An address
 * is on the program's origin only when its scheme and host equal those in origin, with no port and
 * no user info; a blob address counts only when the address inside it begins with the origin's
 * root and a slash. route_for keeps such navigations in the view, sends https pages with a host
 * outside when a user gesture led to them, and refuses the rest.
 */
#include "linux/navigation.hpp"

#include <glib.h>

#include <memory>
#include <string>

#include "linux/origin.hpp"

namespace ambrin {
namespace {

struct GUriUnref {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using GUriPtr = std::unique_ptr<GUri, GUriUnref>;

GUriPtr parse(std::string_view uri) {
  const std::string text{uri};
  // Text with a NUL in it is not an address at all.
  if (text.find('\0') != std::string::npos) return nullptr;
  return GUriPtr{g_uri_parse(text.c_str(), G_URI_FLAGS_ENCODED, nullptr)};
}

bool equal(const char* value, std::string_view expected) { return value != nullptr && expected == value; }

bool web_page(std::string_view uri) {
  const GUriPtr parsed = parse(uri);
  return parsed && equal(g_uri_get_scheme(parsed.get()), "https") && g_uri_get_host(parsed.get()) != nullptr &&
         *g_uri_get_host(parsed.get()) != '\0';
}

}  // namespace

bool on_our_origin(std::string_view uri) {
  const GUriPtr parsed = parse(uri);
  return parsed && equal(g_uri_get_scheme(parsed.get()), origin::scheme) &&
         equal(g_uri_get_host(parsed.get()), origin::host) && g_uri_get_port(parsed.get()) == -1 &&
         g_uri_get_userinfo(parsed.get()) == nullptr;
}

bool page_may_go_to(std::string_view uri) {
  constexpr std::string_view blob = "blob:";
  if (uri.starts_with(blob)) {
    const std::string_view inner = uri.substr(blob.size());
    return inner.starts_with(std::string{origin::root} + "/") && on_our_origin(inner);
  }
  return on_our_origin(uri);
}

Route route_for(std::string_view uri, bool new_window, bool user_gesture) {
  // A request for a new window never stays, even for the program's own address.
  if (!new_window && page_may_go_to(uri)) return Route::stay;
  if (user_gesture && web_page(uri)) return Route::open_outside;
  return Route::refuse;
}

}  // namespace ambrin
