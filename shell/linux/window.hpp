// Opening the game's window and running it until it closes.
#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <functional>

#include "linux/context.hpp"

namespace ambrin {

// What a test build may add to the window; the game passes none of it.
struct WindowHooks {
  // Called once the window and its view exist and the page load has begun.
  std::function<void(GtkWindow*, WebKitWebView*)> on_window;
  // Lets a test build run beside an open game instead of handing over to it.
  bool separate_instance = false;
};

// Opens the window and runs its event loop until it is closed. Returns the
// application's exit status; a window that cannot be opened ends the
// process with a message on the error stream.
int run_window(const AppContext& context, const WindowHooks& hooks);

}  // namespace ambrin
