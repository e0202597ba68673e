// The program's whole life, from the context to the window's end.
#pragma once

#include "windows/window.hpp"

namespace ambrin::windows {

// Builds the application context on its own thread with an 8 MiB stack,
// then opens the window and runs until it is closed. Any failure on the way
// is written to the error stream and ends the process abnormally.
int start(const WindowHooks& hooks);

}  // namespace ambrin::windows
