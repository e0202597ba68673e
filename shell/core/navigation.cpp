// The navigation rule: which addresses are the page's own and where it may go.
#include "core/navigation.hpp"

#include <algorithm>
#include <optional>

#include "core/origin.hpp"

namespace ambrin {
namespace {

// The parts of an absolute hierarchical address that the rules look at.
struct Address {
  std::string_view scheme;
  std::string_view authority;  // between "//" and the path
};

bool plain_text(std::string_view uri) {
  // Addresses as the engine hands them over are percent-encoded ASCII; a
  // space, control character or raw byte means something is being smuggled.
  return std::all_of(uri.begin(), uri.end(), [](unsigned char c) { return c > 0x20 && c < 0x7f; });
}

std::optional<Address> parse(std::string_view uri) {
  if (!plain_text(uri)) return std::nullopt;
  const auto colon = uri.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const std::string_view scheme = uri.substr(0, colon);
  const bool scheme_ok = std::all_of(scheme.begin(), scheme.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
  });
  if (!scheme_ok || !(scheme.front() >= 'a' && scheme.front() <= 'z')) return std::nullopt;
  std::string_view rest = uri.substr(colon + 1);
  if (!rest.starts_with("//")) return std::nullopt;
  rest.remove_prefix(2);
  return Address{scheme, rest.substr(0, rest.find_first_of("/?#"))};
}

// The host of an authority: no user part, no port.
std::string_view host_of(std::string_view authority) {
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  if (authority.starts_with('[')) return authority.substr(0, authority.find(']') + 1);
  return authority.substr(0, authority.find(':'));
}

bool web_page(std::string_view uri) {
  const auto address = parse(uri);
  return address && address->scheme == "https" && !host_of(address->authority).empty();
}

}  // namespace

bool on_our_origin(std::string_view uri, const PageOrigin& page) {
  const auto address = parse(uri);
  // The authority is the host alone: a user part or a port, even an empty
  // one, makes another origin.
  return address && address->scheme == page.scheme && address->authority == page.host;
}

bool page_may_go_to(std::string_view uri, const PageOrigin& page) {
  constexpr std::string_view blob = "blob:";
  if (uri.starts_with(blob)) {
    const std::string_view inner = uri.substr(blob.size());
    return inner.starts_with(page.root) && inner.substr(page.root.size()).starts_with('/') &&
           on_our_origin(inner, page);
  }
  return on_our_origin(uri, page);
}

bool page_may_download(std::string_view uri, const PageOrigin& page) {
  return page_may_go_to(uri, page) || uri.starts_with("data:");
}

Route route_for(std::string_view uri, bool new_window, bool user_gesture, const PageOrigin& page) {
  // The page opens no second window of its own, not even on an https origin.
  if (page_may_go_to(uri, page)) return new_window ? Route::refuse : Route::stay;
  if (user_gesture && web_page(uri)) return Route::open_outside;
  return Route::refuse;
}

bool on_our_origin(std::string_view uri) { return on_our_origin(uri, ambrin_origin); }
bool page_may_go_to(std::string_view uri) { return page_may_go_to(uri, ambrin_origin); }
bool page_may_download(std::string_view uri) { return page_may_download(uri, ambrin_origin); }
Route route_for(std::string_view uri, bool new_window, bool user_gesture) {
  return route_for(uri, new_window, user_gesture, ambrin_origin);
}

}  // namespace ambrin
