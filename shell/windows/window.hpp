// The one window "main" and its event loop.
#pragma once

#include <windows.h>

#include <functional>
#include <string_view>

#include "windows/context.hpp"

namespace ambrin::windows {

struct WindowHooks {
  // Called once the window is shown.
  std::function<void(HWND)> on_window;
  // For tests of the window alone: the web view is never made, so the
  // runtime is never looked for.
  bool without_web_view = false;
};

// Opens the window, runs its event loop until it is closed and gives the
// exit status. A second start brings the open window to the front and ends.
int run_window(const AppContext& context, const WindowHooks& hooks);

// "Ambrin Tesk could not open its window: WHY" on the error stream, then an
// abnormal end.
[[noreturn]] void could_not_open(std::string_view why);

}  // namespace ambrin::windows
