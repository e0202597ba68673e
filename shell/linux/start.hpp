// The program's whole life, shared by the game and the probe.
#pragma once

#include "linux/window.hpp"

namespace ambrin {

// The program's whole life: builds the application context on its own
// thread with an 8 MiB stack, then opens the window and runs until it is
// closed. Any failure on the way is written to the error stream and ends
// the process abnormally.
int start(const WindowHooks& hooks);

}  // namespace ambrin
