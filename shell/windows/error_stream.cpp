// The error stream of a program without a console.
#include "windows/error_stream.hpp"

#include <windows.h>

#include <string>

#include "windows/text.hpp"

namespace ambrin::windows {
namespace {

HANDLE error_handle() {
  const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  // GetStdHandle gives null when no handle is set and INVALID_HANDLE_VALUE on error, so both
  // become one value that callers test.
  return handle == nullptr ? INVALID_HANDLE_VALUE : handle;
}

}  // namespace

void connect_error_stream() {
  // A handle that already exists, such as a redirection, is kept.
  if (error_handle() != INVALID_HANDLE_VALUE) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  // CONOUT$ opens the output of the console just joined.
  const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
  if (console != INVALID_HANDLE_VALUE) SetStdHandle(STD_ERROR_HANDLE, console);
}

void write_error(std::string_view line) {
  const HANDLE handle = error_handle();
  if (handle == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0;
  // GetConsoleMode succeeds only for a console. A console gets UTF-16 through WriteConsoleW with
  // \r\n, and a file or pipe gets the bytes with \n.
  if (GetConsoleMode(handle, &mode)) {
    const std::wstring text = wide(std::string{line} + "\r\n");
    DWORD written = 0;
    WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return;
  }
  const std::string text = std::string{line} + "\n";
  DWORD written = 0;
  // Write failures are ignored, because there is nowhere left to report them.
  WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void fail(std::string_view line) {
  write_error(line);
  // TerminateProcess runs no destructors or exit handlers.
  TerminateProcess(GetCurrentProcess(), abnormal_end);
  ExitProcess(abnormal_end);  // never reached: TerminateProcess does not return for the caller
}

}  // namespace ambrin::windows
