// Tests of the navigation rule.
#include "core/navigation.hpp"

#include <gtest/gtest.h>

#include <string>

namespace ambrin {
namespace {

// One row: the address, whether it asks for a new window, whether a user gesture started it, and
// the expected route.
struct Case {
  std::string_view uri;
  bool new_window;
  bool gesture;
  Route route;
};

TEST(Navigation, OnlyThePageOriginStaysInTheWindow) {
  const Case cases[] = {
      {"ambrin://garden/index.html", false, false, Route::stay},
      {"ambrin://garden/", false, false, Route::stay},
      {"ambrin://garden", false, false, Route::stay},
      {"ambrin://garden/index.html#letter", false, true, Route::stay},
      {"blob:ambrin://garden/6f1c2b8e-0d4e-4bb3-9b0d-3f1f6b0b8a11", false, true, Route::stay},
      // Same scheme, another origin.
      {"ambrin://other/index.html", false, false, Route::refuse},
      {"ambrin://garden:8080/index.html", false, false, Route::refuse},
      {"ambrin://user@garden/index.html", false, false, Route::refuse},
      {"ambrin://gardenx/index.html", false, false, Route::refuse},
      {"ambrin:///index.html", false, false, Route::refuse},
      {"blob:ambrin://garden.evil/x", false, true, Route::refuse},
      {"blob:https://example.com/x", false, true, Route::refuse},
      // Web pages the player chose go to the system's browser.
      {"https://example.com/", false, true, Route::open_outside},
      {"https://example.com/credits", true, true, Route::open_outside},
      // Without a gesture, or not https, nothing happens at all.
      {"https://example.com/", false, false, Route::refuse},
      {"https://example.com/", true, false, Route::refuse},
      {"http://example.com/", false, true, Route::refuse},
      {"file:///etc/passwd", false, true, Route::refuse},
      {"data:text/html,<p>x</p>", false, true, Route::refuse},
      {"javascript:alert(1)", false, true, Route::refuse},
      {"about:blank", false, false, Route::refuse},
      {"mailto:a@example.com", false, true, Route::refuse},
      {"https:///nohost", false, true, Route::refuse},
      {"not a uri", false, true, Route::refuse},
      {"ambrin://garden/a b", false, false, Route::refuse},
      {"ambrin://garden:/index.html", false, false, Route::refuse},
      {"AMBRIN://garden/", false, false, Route::refuse},
      {"https://user@example.com:8443/x", false, true, Route::open_outside},
      {"https://@/x", false, true, Route::refuse},
      {"https://example.com\t/", false, true, Route::refuse},
      // Even the page's own origin gets no second window.
      {"ambrin://garden/index.html", true, true, Route::refuse},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(route_for(c.uri, c.new_window, c.gesture), c.route)
        << c.uri << (c.new_window ? " (new window)" : "") << (c.gesture ? " (gesture)" : "");
  }
}

// Downloads are allowed from blobs of our origin, data addresses and our own paths. They are
// refused from web addresses, blobs of other origins, look-alike hosts, other hosts, files and the
// empty string.
TEST(Navigation, DownloadsComeOnlyFromThePageItself) {
  for (const std::string_view uri : {"blob:ambrin://garden/6f1c2b8e-0d4e-4bb3-9b0d-3f1f6b0b8a11",
                                     "data:application/json,%7B%7D", "ambrin://garden/icon.svg"}) {
    EXPECT_TRUE(page_may_download(uri)) << uri;
  }
  for (const std::string_view uri : {"https://example.com/rose.json", "blob:https://example.com/x",
                                     "blob:ambrin://gardenx/x", "ambrin://other/x", "file:///etc/passwd", ""}) {
    EXPECT_FALSE(page_may_download(uri)) << uri;
  }
}

TEST(Navigation, OurOrigin) {
  EXPECT_TRUE(on_our_origin("ambrin://garden/assets/index.js?x#y"));
  EXPECT_FALSE(on_our_origin("ambrin://Garden/"));
  EXPECT_FALSE(on_our_origin("https://garden/"));
  // The length 18 keeps the NUL and the "x" after it inside the view, and that embedded NUL makes
  // the address refused.
  EXPECT_FALSE(on_our_origin(std::string_view{"ambrin://garden/\0x", 18}));
  EXPECT_FALSE(on_our_origin(""));
}

}  // namespace
}  // namespace ambrin
