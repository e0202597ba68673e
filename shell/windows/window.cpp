// The one window "main" and its event loop.
#include "windows/window.hpp"

#include <memory>
#include <string>

#include "core/settings.hpp"
#include "windows/error_stream.hpp"
#include "windows/text.hpp"
#include "windows/webview.hpp"

namespace ambrin::windows {
namespace {

// Used both to create the window and in outer_size, so the computed frame matches the real one.
constexpr DWORD window_style = WS_OVERLAPPEDWINDOW;
constexpr DWORD window_ex_style = 0;
// 96 DPI is the 100% scale, so logical pixels equal physical ones there.
constexpr UINT logical_dpi = 96;

// Names the window's class, so a second start can find the first window.
const std::wstring& class_name() {
  // Built once; the same string backs lpszClassName, the mutex name and the search for an open
  // window.
  static const std::wstring name = wide(settings::application_id);
  return name;
}

// Lives on run_window's stack; window_procedure reaches it through GWLP_USERDATA.
struct WindowState {
  const AppContext* context;
  std::unique_ptr<WebView> web_view;
};

// The outer size of a window whose inner size is width × height logical pixels.
SIZE outer_size(int width, int height, UINT dpi) {
  // Scales the inner size to the DPI, then adds the frame; e.g. 800 × 600 at 144 DPI becomes 1200
  // × 900 before the frame is added.
  RECT frame{0, 0, MulDiv(width, static_cast<int>(dpi), logical_dpi), MulDiv(height, static_cast<int>(dpi), logical_dpi)};
  AdjustWindowRectExForDpi(&frame, window_style, FALSE, window_ex_style, dpi);
  return {frame.right - frame.left, frame.bottom - frame.top};
}

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Null for messages sent during CreateWindowExW, before run_window stores the state.
  auto* state = reinterpret_cast<WindowState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_GETMINMAXINFO: {
      const auto& settings = settings::main_window;
      const SIZE least = outer_size(settings.min_width, settings.min_height, GetDpiForWindow(window));
      // The least size is recomputed at the window's current DPI on every query.
      reinterpret_cast<MINMAXINFO*>(lparam)->ptMinTrackSize = {least.cx, least.cy};
      return 0;
    }
    case WM_DPICHANGED: {
      const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
      // Takes the system's suggested rectangle as it stands, for the new scale.
      SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SIZE:
      if (state != nullptr && state->web_view) state->web_view->fit();
      return 0;
    case WM_DESTROY:
      // Posting quit ends the message loop in run_window with status 0.
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

// The window of a program already running, brought to the front. A program
// that is still starting gets a few seconds to show it.
bool hand_over_to_open_window() {
  HWND open = FindWindowW(class_name().c_str(), nullptr);
  // Up to 50 further tries, 100 ms apart, for about five seconds in all.
  for (int waited_ms = 0; open == nullptr && waited_ms < 5000; waited_ms += 100) {
    Sleep(100);
    open = FindWindowW(class_name().c_str(), nullptr);
  }
  if (open == nullptr) return false;
  if (IsIconic(open)) ShowWindow(open, SW_RESTORE);
  SetForegroundWindow(open);
  return true;
}

// Closes the mutex when run_window returns, giving up the name.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (handle_ != nullptr) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

 private:
  HANDLE handle_;
};

}  // namespace

void could_not_open(std::string_view why) {
  fail(std::string{settings::product_name} + " could not open its window: " + std::string{why});
}

int run_window(const AppContext& context, const WindowHooks& hooks) {
  // One program per garden: the name is held for as long as it runs.
  const Handle single{CreateMutexW(nullptr, FALSE, (L"Local\\" + class_name()).c_str())};
  // Read straight after CreateMutexW; the handle is still held, and it is closed on return.
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    if (hand_over_to_open_window()) return 0;
    write_error(std::string{settings::product_name} + " is already open");
    return 1;
  }

  // WebView2 requires a single-threaded apartment on the window's thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(com)) could_not_open("COM cannot start: " + describe_hresult(com));

  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = window_procedure;
  window_class.hInstance = instance;
  window_class.hIcon = context.icon;
  window_class.hIconSm = context.small_icon;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // The system's own window colour until the page paints.
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = class_name().c_str();
  // A class that cannot be registered ends the program.
  if (RegisterClassExW(&window_class) == 0) could_not_open("the window class: " + describe(GetLastError()));

  const auto& settings = settings::main_window;
  const std::wstring title = wide(settings.title);
  // Placed by the system; sized once its screen's scale is known.
  const HWND window = CreateWindowExW(window_ex_style, class_name().c_str(), title.c_str(), window_style,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                      instance, nullptr);
  if (window == nullptr) could_not_open("the window cannot be made: " + describe(GetLastError()));
  WindowState state{&context, nullptr};
  // Stored after creation, so messages during creation see no state.
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
  // Sized only now, since the window's DPI is known only once it exists.
  const SIZE size = outer_size(settings.width, settings.height, GetDpiForWindow(window));
  SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(window, SW_SHOWDEFAULT);
  UpdateWindow(window);
  SetForegroundWindow(window);

  // open returns before the web view exists; the loop below delivers the runtime's answers.
  if (!hooks.without_web_view) state.web_view = WebView::open(window, context);
  if (hooks.on_window) hooks.on_window(window);

  MSG message{};
  // GetMessageW gives 0 for WM_QUIT and -1 on error; both end the loop.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // The controller is closed while COM is still initialized.
  state.web_view.reset();
  CoUninitialize();
  return static_cast<int>(message.wParam);
}

}  // namespace ambrin::windows
