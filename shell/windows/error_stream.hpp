// The error stream of a program without a console.
#pragma once

#include <string_view>

namespace ambrin::windows {

// A GUI program has a standard error only when it is redirected. Otherwise
// this joins the console of the program that started it, when there is one,
// so a message is seen from a terminal. Call once, at start.
void connect_error_stream();

// Writes one line to the error stream, if there is one.
void write_error(std::string_view line);

// Writes the line and ends the process at once: no clean-up, no dialog.
[[noreturn]] void fail(std::string_view line);

// The exit status of an abnormal end, as the C library's abort gives.
inline constexpr unsigned abnormal_end = 3;

}  // namespace ambrin::windows
