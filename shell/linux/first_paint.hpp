// The moment a page's first frame is on the screen, as the window tests and benchmarks time it.
#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <functional>
#include <string>

namespace ambrin {

// Once the page has loaded: when the page has produced two animation frames
// (so it has made a frame of what it shows) and the window has then painted
// once more (so that frame is on the screen), calls `painted`. When the page
// cannot be asked, calls `failed` with the reason instead.
void after_first_paint(GtkWindow* window, WebKitWebView* view, std::function<void()> painted,
                       std::function<void(const std::string&)> failed);

}  // namespace ambrin
