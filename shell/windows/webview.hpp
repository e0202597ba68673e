// The window's web view: WebView2, the page served from the program.
#pragma once

#include <windows.h>

#include <memory>

#include "windows/com.hpp"
#include "windows/context.hpp"

namespace ambrin::windows {

class WebView {
 public:
  // Starts making the web view inside `window` and loading the page. The
  // runtime answers later, on this thread's event loop; any failure on the
  // way ends the program with the could-not-open message.
  static std::unique_ptr<WebView> open(HWND window, const AppContext& context);

  // Fills the window's inner area.
  void fit();

  ~WebView();
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

 private:
  WebView(HWND window, const AppContext& context) : window_(window), context_(&context) {}
  void environment_made(HRESULT result, ICoreWebView2Environment* environment);
  void controller_made(HRESULT result, ICoreWebView2Controller* controller);
  void configure();

  HWND window_;
  const AppContext* context_;
  ComPtr<ICoreWebView2Environment> environment_;
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> view_;
};

}  // namespace ambrin::windows
