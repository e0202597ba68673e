// The navigation and download rules for the page at the Windows program's https origin.
#include <gtest/gtest.h>

#include <string_view>

#include "core/navigation.hpp"
#include "core/origin.hpp"

namespace ambrin {
namespace {

TEST(NavigationHttps, TheOriginIsFixedAndCannotResolve) {
  // The page's store belongs to this origin: it may never change.
  EXPECT_EQ(origin::https::root, "https://garden.ambrin.invalid");
  EXPECT_EQ(origin::https::start_uri, "https://garden.ambrin.invalid/index.html");
  EXPECT_TRUE(origin::https::host.ends_with(".invalid"));
}

TEST(NavigationHttps, OnlyThePageOriginStaysInTheWindow) {
  struct Case {
    std::string_view uri;
    bool new_window;
    bool gesture;
    Route route;
  };
  const Case cases[] = {
      {"https://garden.ambrin.invalid/index.html", false, false, Route::stay},
      {"https://garden.ambrin.invalid/", false, true, Route::stay},
      {"https://garden.ambrin.invalid/index.html#garden", false, true, Route::stay},
      {"blob:https://garden.ambrin.invalid/6f1c2b8e-0d4e-4bb3-9b0d-3f1f6b0b8a11", false, true, Route::stay},
      // Its own pages never open a second window, nor go to the system's browser.
      {"https://garden.ambrin.invalid/index.html", true, true, Route::refuse},
      {"https://garden.ambrin.invalid/index.html", true, false, Route::refuse},
      // Other origins on the same name.
      {"http://garden.ambrin.invalid/index.html", false, false, Route::refuse},
      {"https://garden.ambrin.invalid:443/index.html", false, false, Route::refuse},
      {"https://user@garden.ambrin.invalid/", false, false, Route::refuse},
      {"https://garden.ambrin.invalid.example.com/", false, false, Route::refuse},
      {"ambrin://garden/index.html", false, false, Route::refuse},
      {"blob:https://garden.ambrin.invalid.evil/x", false, true, Route::refuse},
      // The web outside: the system's browser on a gesture, else nothing.
      {"https://example.com/", false, true, Route::open_outside},
      {"https://example.com/", true, true, Route::open_outside},
      {"https://example.com/", false, false, Route::refuse},
      {"http://example.com/", false, true, Route::refuse},
      {"file:///C:/Windows/win.ini", false, true, Route::refuse},
      {"about:blank", false, false, Route::refuse},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(route_for(c.uri, c.new_window, c.gesture, https_origin), c.route)
        << c.uri << (c.new_window ? " (new window)" : "") << (c.gesture ? " (gesture)" : "");
  }
}

TEST(NavigationHttps, DownloadsComeOnlyFromThePageItself) {
  for (const std::string_view uri :
       {"blob:https://garden.ambrin.invalid/6f1c2b8e-0d4e-4bb3-9b0d-3f1f6b0b8a11", "data:application/json,%7B%7D"}) {
    EXPECT_TRUE(page_may_download(uri, https_origin)) << uri;
  }
  for (const std::string_view uri : {"https://example.com/rose.json", "blob:ambrin://garden/x",
                                     "blob:https://garden.ambrin.invalidx/x", "file:///C:/x", ""}) {
    EXPECT_FALSE(page_may_download(uri, https_origin)) << uri;
  }
}

}  // namespace
}  // namespace ambrin
