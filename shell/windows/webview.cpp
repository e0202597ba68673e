// The window's web view: WebView2, the page served from the program.
#include "windows/webview.hpp"

#include <shellapi.h>
#include <shlwapi.h>

#include <string>

#include "core/download_name.hpp"
#include "core/navigation.hpp"
#include "core/origin.hpp"
#include "core/serve.hpp"
#include "core/settings.hpp"
#include "windows/error_stream.hpp"
#include "windows/runtime.hpp"
#include "windows/text.hpp"
#include "windows/window.hpp"

namespace ambrin::windows {
namespace {

// The oldest runtime that has every interface of the SDK the program is
// built with (given by the build, from the SDK).
constexpr std::string_view runtime_minimum = AMBRIN_WEBVIEW2_RUNTIME_MINIMUM;

// Text the engine hands over, freed as its interface says.
std::string take_text(LPWSTR text) {
  // Copies the text before freeing it, so the returned string owns its bytes; a null pointer gives
  // an empty string and is still passed to CoTaskMemFree, which accepts null.
  std::string value = text != nullptr ? narrow(text) : std::string{};
  CoTaskMemFree(text);
  return value;
}

// Any failing HRESULT ends the program through could_not_open, which does not return, so code
// after a check may rely on the call having succeeded.
void check(HRESULT result, std::string_view what) {
  if (FAILED(result)) could_not_open(std::string{what} + ": " + describe_hresult(result));
}

void open_outside(const std::string& uri) {
  // ShellExecuteW reports success as a value above 32; a failure is only written to the error
  // stream, and the caller still cancels the navigation.
  const auto opened = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", wide(uri).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (opened <= 32) write_error("window: the system's browser did not open " + uri);
}

// Decides a navigation of the window or one of its frames.
HRESULT navigation_starting(ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
  LPWSTR raw = nullptr;
  // A URI that cannot be read is cancelled rather than allowed.
  if (FAILED(args->get_Uri(&raw))) return args->put_Cancel(TRUE);
  const std::string uri = take_text(raw);
  BOOL gesture = FALSE;
  // gesture starts FALSE, so a navigation counts as the player's only when the engine says so.
  args->get_IsUserInitiated(&gesture);
  // Uses the same route_for decision as new windows, but with false as the second argument where
  // new windows pass true.
  switch (route_for(uri, false, gesture != FALSE, https_origin)) {
    case Route::stay:
      return S_OK;
    case Route::open_outside:
      open_outside(uri);
      return args->put_Cancel(TRUE);
    case Route::refuse:
      return args->put_Cancel(TRUE);
  }
  // Reached only if route_for gives a value none of the cases name; it cancels.
  return args->put_Cancel(TRUE);
}

// The page opens no second window; a web page the player chose opens in the
// system's browser.
HRESULT new_window_requested(ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
  LPWSTR raw = nullptr;
  // Whatever the URI and even when it cannot be read, Handled is set below, so the engine never
  // opens a window of its own.
  if (SUCCEEDED(args->get_Uri(&raw))) {
    const std::string uri = take_text(raw);
    BOOL gesture = FALSE;
    args->get_IsUserInitiated(&gesture);
    // Only Route::open_outside opens the system's browser; stay and refuse both drop the request.
    if (route_for(uri, true, gesture != FALSE, https_origin) == Route::open_outside) open_outside(uri);
  }
  return args->put_Handled(TRUE);
}

// Any existing file or folder counts as taken; a path whose attributes cannot be read counts as
// free.
bool taken(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A save of the page lands in the engine's download folder under the name
// the page gave, never over a file that is there; the engine's own download
// list shows the player where it went.
HRESULT download_starting(ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* args) {
  ComPtr<ICoreWebView2DownloadOperation> download;
  LPWSTR raw = nullptr;
  // The short-circuit means get_Uri runs only once the download operation has been obtained.
  if (FAILED(args->get_DownloadOperation(&download)) || FAILED(download->get_Uri(&raw))) return args->put_Cancel(TRUE);
  const std::string uri = take_text(raw);
  if (!page_may_download(uri, https_origin)) {
    write_error("window: refused a download from " + uri);
    return args->put_Cancel(TRUE);
  }
  // raw is reused here; take_text freed its earlier text.
  if (FAILED(args->get_ResultFilePath(&raw))) return args->put_Cancel(TRUE);
  const std::wstring suggested = raw != nullptr ? raw : L"";
  CoTaskMemFree(raw);
  // Either slash splits folder from name, e.g. "C:\Users\p\Downloads\map.png" gives folder
  // "C:\Users\p\Downloads" and the name "map.png", which download_name::safe then receives.
  const auto slash = suggested.find_last_of(L"\\/");
  const std::wstring folder = slash == std::wstring::npos ? std::wstring{} : suggested.substr(0, slash);
  const std::string name = download_name::safe(narrow(slash == std::wstring::npos ? suggested : suggested.substr(slash + 1)));
  // first_free tests candidate names through this predicate, which joins each with the engine's
  // folder and asks whether that path is taken.
  const auto free = download_name::first_free(
      name, [&folder](const std::string& candidate) { return taken(folder + L"\\" + wide(candidate)); });
  // No free name means the download is cancelled and the reason written out.
  if (!free) {
    write_error("keep: cannot save " + name + " in " + narrow(folder) + ": " + free.error().message);
    return args->put_Cancel(TRUE);
  }
  // The engine writes to this path instead of the one it suggested.
  return args->put_ResultFilePath((folder + L"\\" + wide(free.value())).c_str());
}

// Joins headers as "Name: value" lines with CRLF between them and none at the end; no headers give
// an empty string.
std::wstring header_lines(const Response& response) {
  std::string lines;
  for (const Header& header : response.headers()) {
    if (!lines.empty()) lines += "\r\n";
    lines += std::string{header.name} + ": " + std::string{header.value};
  }
  return wide(lines);
}

}  // namespace

std::unique_ptr<WebView> WebView::open(HWND window, const AppContext& context) {
  // The WebView is made first so the completion callback can hold a pointer to it; the caller must
  // keep it alive until the runtime answers.
  std::unique_ptr<WebView> web_view{new WebView(window, context)};
  // The build's minimum must parse, and a runtime at least that version must be found, before any
  // environment is asked for.
  const auto minimum = parse_runtime_version(runtime_minimum);
  if (!minimum) could_not_open("the build names no runtime version");
  const auto runtime = find_runtime(*minimum);
  if (!runtime) could_not_open(runtime.error().message);

  auto options = EnvironmentOptions::make(wide(settings::browser_arguments), wide(runtime_minimum));
  WebView* self = web_view.get();
  const auto made = handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
      [self](HRESULT result, ICoreWebView2Environment* environment) {
        self->environment_made(result, environment);
        return S_OK;
      });
  // Creation only starts here; the environment arrives later through made, after open has
  // returned.
  const auto created = create_environment(runtime.value(), context.data_folder, options.Get(), made.Get());
  if (!created) could_not_open(created.error().message);
  // The returned WebView has no controller yet, which is why fit checks for one.
  return web_view;
}

WebView::~WebView() {
  // Only a controller that was made is closed.
  if (controller_) controller_->Close();
}

void WebView::environment_made(HRESULT result, ICoreWebView2Environment* environment) {
  // A success with no environment is reported as E_POINTER.
  if (FAILED(result) || environment == nullptr) {
    could_not_open("the WebView2 runtime made no environment: " + describe_hresult(FAILED(result) ? result : E_POINTER));
  }
  // Kept because the resource handler builds every response through the environment.
  environment_ = environment;
  const auto made = handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
      IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
      [this](HRESULT made_result, ICoreWebView2Controller* controller) {
        controller_made(made_result, controller);
        return S_OK;
      });
  check(environment_->CreateCoreWebView2Controller(window_, made.Get()), "the web view cannot be made");
}

// The view is configured before Navigate so the resource filter and navigation rules already apply
// to the first request of the start page.
void WebView::controller_made(HRESULT result, ICoreWebView2Controller* controller) {
  if (FAILED(result) || controller == nullptr) {
    could_not_open("the web view cannot be made: " + describe_hresult(FAILED(result) ? result : E_POINTER));
  }
  controller_ = controller;
  check(controller_->get_CoreWebView2(&view_), "the web view has no view");
  configure();
  // fit runs here because WM_SIZE calls before this point found no controller.
  fit();
  check(controller_->put_IsVisible(TRUE), "the web view cannot be shown");
  check(view_->Navigate(wide(origin::https::start_uri).c_str()), "the page cannot be loaded");
}

void WebView::configure() {
  ComPtr<ICoreWebView2Settings> settings;
  check(view_->get_Settings(&settings), "the web view's settings");
  check(settings->put_IsZoomControlEnabled(FALSE), "zoom keys off");
  check(settings->put_AreDevToolsEnabled(settings::main_window.developer_tools), "developer tools off");
  check(settings->put_AreHostObjectsAllowed(FALSE), "host objects off");
  check(settings->put_IsWebMessageEnabled(FALSE), "web messages off");

  // Every request for the page's origin is answered here, from the program.
  const std::wstring everything = wide(origin::https::root) + L"/*";
  // The filter covers every path under the root, in every resource context.
  check(view_->AddWebResourceRequestedFilter(everything.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL),
        "the page's origin");
  // The token is overwritten by each registration below and not kept.
  EventRegistrationToken token{};
  const auto answer = handler<ICoreWebView2WebResourceRequestedEventHandler>(
      IID_ICoreWebView2WebResourceRequestedEventHandler,
      [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
        ComPtr<ICoreWebView2WebResourceRequest> request;
        LPWSTR raw = nullptr;
        if (FAILED(args->get_Request(&request)) || FAILED(request->get_Uri(&raw))) return E_FAIL;
        const std::string uri = take_text(raw);
        // A method that cannot be read stays empty and so gets the 405 reply.
        const std::string method = SUCCEEDED(request->get_Method(&raw)) ? take_text(raw) : std::string{};
        // Builds the response through the environment and hands it to the engine; a failure to
        // build it is returned instead.
        const auto respond = [&](int status, const wchar_t* reason, IStream* body, const std::wstring& headers) {
          ComPtr<ICoreWebView2WebResourceResponse> response;
          const HRESULT made = environment_->CreateWebResourceResponse(body, status, reason, headers.c_str(), &response);
          return FAILED(made) ? made : args->put_Response(response.Get());
        };
        // Error replies carry only the no-sniffing header and no body.
        const std::wstring bare = wide(std::string{no_sniffing.name} + ": " + std::string{no_sniffing.value});
        // The origin check comes before the method check, so a foreign URI gets 404 whatever its
        // method.
        if (!on_our_origin(uri, https_origin)) return respond(404, L"Not Found", nullptr, bare);
        if (method != "GET" && method != "HEAD") return respond(405, L"Method Not Allowed", nullptr, bare);
        // The path given to serve is whatever follows the first root.size() characters of the URI.
        auto served = serve(context_->assets, std::string_view{uri}.substr(origin::https::root.size()));
        if (!served) {
          write_error("assets: " + served.error().message);
          return respond(500, L"Internal Server Error", nullptr, bare);
        }
        const std::string& body = served.value().body;
        const ComPtr<IStream> stream{
            SHCreateMemStream(reinterpret_cast<const BYTE*>(body.data()), static_cast<UINT>(body.size()))};
        if (!stream) return E_OUTOFMEMORY;
        // The headers come from the served response.
        return respond(200, L"OK", stream.Get(), header_lines(served.value()));
      });
  check(view_->add_WebResourceRequested(answer.Get(), &token), "the page's requests");

  const auto navigation = handler<ICoreWebView2NavigationStartingEventHandler>(
      IID_ICoreWebView2NavigationStartingEventHandler, navigation_starting);
  check(view_->add_NavigationStarting(navigation.Get(), &token), "the navigation rule");
  check(view_->add_FrameNavigationStarting(navigation.Get(), &token), "the navigation rule for frames");
  const auto new_window = handler<ICoreWebView2NewWindowRequestedEventHandler>(
      IID_ICoreWebView2NewWindowRequestedEventHandler, new_window_requested);
  check(view_->add_NewWindowRequested(new_window.Get(), &token), "the new window rule");

  ComPtr<ICoreWebView2_4> with_downloads;
  // The download event needs ICoreWebView2_4; a view without it ends the program.
  check(view_->QueryInterface(IID_ICoreWebView2_4, reinterpret_cast<void**>(with_downloads.GetAddressOf())),
        "the web view has no downloads");
  const auto download = handler<ICoreWebView2DownloadStartingEventHandler>(IID_ICoreWebView2DownloadStartingEventHandler,
                                                                           download_starting);
  check(with_downloads->add_DownloadStarting(download.Get(), &token), "the download rule");
}

void WebView::fit() {
  // Does nothing until controller_made has run, so early WM_SIZE calls are harmless.
  if (!controller_) return;
  RECT bounds{};
  GetClientRect(window_, &bounds);
  controller_->put_Bounds(bounds);
}

}  // namespace ambrin::windows
