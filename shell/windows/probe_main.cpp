// ambrin-tesk-probe.exe: the game's own start-up and window with a test
// hook that stops before the web view, so no runtime is looked for. It
// prints what the window is, then closes it. Built for tests only.
//
//   --hold MS   keep the window open MS before closing it (for a picture)
#include <windows.h>

#include <cstdio>
#include <string>

#include "core/settings.hpp"
#include "windows/start.hpp"
#include "windows/text.hpp"

namespace {

int hold_ms = 0;

void say(const std::string& line) {
  const std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

SIZE client_size(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return {client.right - client.left, client.bottom - client.top};
}

SIZE icon_size(HICON icon) {
  ICONINFO info{};
  if (icon == nullptr || !GetIconInfo(icon, &info)) return {0, 0};
  BITMAP bitmap{};
  GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
  return {bitmap.bmWidth, info.hbmColor != nullptr ? bitmap.bmHeight : bitmap.bmHeight / 2};
}

void report(HWND window) {
  wchar_t title[256]{};
  GetWindowTextW(window, title, 256);
  say("title: " + ambrin::windows::narrow(title));
  say("dpi: " + std::to_string(GetDpiForWindow(window)));
  const SIZE client = client_size(window);
  say("client: " + std::to_string(client.cx) + "x" + std::to_string(client.cy));
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  say(std::string{"resizable: "} + ((style & WS_THICKFRAME) && (style & WS_MAXIMIZEBOX) ? "yes" : "no"));
  say(std::string{"visible: "} + (IsWindowVisible(window) ? "yes" : "no"));
  const auto icon = reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON));
  const SIZE icon_pixels = icon_size(icon);
  say("icon: " + std::to_string(icon_pixels.cx) + "x" + std::to_string(icon_pixels.cy));
  say("icon-metrics: " + std::to_string(GetSystemMetrics(SM_CXICON)) + "x" + std::to_string(GetSystemMetrics(SM_CYICON)));
  // As small as the system lets a player make it.
  RECT frame{};
  GetWindowRect(window, &frame);
  SetWindowPos(window, nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const SIZE least = client_size(window);
  say("minimum: " + std::to_string(least.cx) + "x" + std::to_string(least.cy));
  SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (hold_ms > 0) {
    SetTimer(window, 1, static_cast<UINT>(hold_ms), [](HWND held, UINT, UINT_PTR, DWORD) { PostMessageW(held, WM_CLOSE, 0, 0); });
  } else {
    PostMessageW(window, WM_CLOSE, 0, 0);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int index = 1; index + 1 < count; ++index) {
    if (std::wstring{arguments[index]} == L"--hold") hold_ms = _wtoi(arguments[index + 1]);
  }
  LocalFree(arguments);
  return ambrin::windows::start({.on_window = report, .without_web_view = true});
}
