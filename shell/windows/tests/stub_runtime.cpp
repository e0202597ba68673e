// A stand-in for the WebView2 runtime's client library, for tests: it
// exports the runtime's entry point and answers with fake environment,
// controller, web view and settings objects that write down every call the
// program makes (AMBRIN_STUB_LOG/calls.txt, bodies beside it). Once the
// program navigates, it plays the engine's part: asks for the page's
// assets, tries navigations, then closes the window.
//   AMBRIN_STUB_PATHS  the request paths to ask for, separated by ";"
//   AMBRIN_STUB_DOWNLOADS  the folder the engine would save files in
//   AMBRIN_STUB_FAIL   "environment" or "controller": that step fails
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "stub_fakes.hpp"
#include "windows/com.hpp"
#include "windows/text.hpp"

namespace {

using ambrin::windows::ComPtr;
using ambrin::windows::narrow;
using ambrin::windows::wide;

// Reads an environment variable; an unset one reads as empty text.
std::string environment_text(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Both are read once, when the library's statics are initialised, so a variable changed later is
// not seen. AMBRIN_STUB_PATHS and AMBRIN_STUB_DOWNLOADS are read afresh inside View::Navigate
// instead.
const std::string log_folder = environment_text("AMBRIN_STUB_LOG");
const std::string failing = environment_text("AMBRIN_STUB_FAIL");

// Opens the log, appends one line and closes it on each call, so every line is on disk even if the
// process ends abruptly. Binary mode keeps each line end as a lone \n.
void record(const std::string& line) {
  std::ofstream{log_folder + "\\calls.txt", std::ios::app | std::ios::binary} << line << '\n';
}

// Takes a string the program handed out through a COM getter: it converts the text, then frees the
// string with CoTaskMemFree, as the receiver of such a string must. A null pointer is logged as
// "(none)".
std::string take(LPWSTR text) {
  std::string value = text != nullptr ? narrow(text) : "(none)";
  CoTaskMemFree(text);
  return value;
}

// Works in the other direction: it makes a copy from the COM task allocator for the program to
// free, with room for the terminator.
LPWSTR give(const std::wstring& text) {
  auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  wcscpy(copy, text.c_str());
  return copy;
}

// Reference counting and the interfaces an object answers to.
template <class Base>
class Fake : public ambrin::windows::Counted<Base> {
 public:
  // QueryInterface answers only to the interfaces listed here, plus IUnknown.
  explicit Fake(std::initializer_list<const IID*> answers) : answers_(answers) {}
  // Any other interface clears the out pointer and gives E_NOINTERFACE.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (IsEqualIID(riid, IID_IUnknown)) return give_this(object);
    for (const IID* iid : answers_) {
      if (IsEqualIID(riid, *iid)) return give_this(object);
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }

 private:
  // Each successful query adds a reference that the caller must release, and the pointer handed
  // out is this object as its Base interface.
  HRESULT give_this(void** object) {
    *object = static_cast<Base*>(this);
    this->AddRef();
    return S_OK;
  }
  // Pointers to the IID constants, kept as given.
  std::vector<const IID*> answers_;
};

// A counted reference to `object` for the caller, as the interface it asked for.
template <class Interface, class T>
HRESULT hand_out(const ComPtr<T>& object, Interface** out) {
  *out = object.Get();
  // The caller receives its own reference while the object keeps the one it holds, so either side
  // may release first.
  object->AddRef();
  return S_OK;
}

// Every fake in this file is created through here and handed back already held by a ComPtr.
template <class T, class... Args>
ComPtr<T> make(Args&&... args) {
  ComPtr<T> made;
  made.Attach(new T(std::forward<Args>(args)...));
  return made;
}

// Logs each of the four settings the program may set, for example "setting dev-tools off", and
// every put succeeds.
class Settings final : public Fake<UnansweredICoreWebView2Settings> {
 public:
  Settings() : Fake({&IID_ICoreWebView2Settings}) {}
  HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL value) override { return put("zoom-control", value); }
  HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL value) override { return put("dev-tools", value); }
  HRESULT STDMETHODCALLTYPE put_AreHostObjectsAllowed(BOOL value) override { return put("host-objects", value); }
  HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL value) override { return put("web-messages", value); }

 private:
  static HRESULT put(const char* name, BOOL value) {
    record(std::string{"setting "} + name + " " + (value ? "on" : "off"));
    return S_OK;
  }
};

// A response the program built through Environment::CreateWebResourceResponse. Its fields are
// public and fixed so View::request can read the status, reason, headers and body back.
class Response final : public Fake<UnansweredICoreWebView2WebResourceResponse> {
 public:
  Response(int status, std::string reason, std::string headers, std::string body)
      : Fake({&IID_ICoreWebView2WebResourceResponse}),
        status(status), reason(std::move(reason)), headers(std::move(headers)), body(std::move(body)) {}
  const int status;
  const std::string reason;
  const std::string headers;
  const std::string body;
};

// A request with a URI and a method; each getter hands the caller a fresh task-allocated copy.
class Request final : public Fake<UnansweredICoreWebView2WebResourceRequest> {
 public:
  Request(std::wstring uri, std::wstring method) : Fake({&IID_ICoreWebView2WebResourceRequest}), uri_(uri), method_(method) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return *uri = give(uri_), S_OK; }
  HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) override { return *method = give(method_), S_OK; }

 private:
  std::wstring uri_, method_;
};

class RequestedArgs final : public Fake<UnansweredICoreWebView2WebResourceRequestedEventArgs> {
 public:
  explicit RequestedArgs(ComPtr<Request> request)
      : Fake({&IID_ICoreWebView2WebResourceRequestedEventArgs}), request_(std::move(request)) {}
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override {
    return hand_out(request_, request);
  }
  // The cast requires the response to come from this library's CreateWebResourceResponse.
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override {
    response_ = static_cast<Response*>(response);
    return S_OK;
  }
  // Every request is reported as a document request, whatever its path.
  HRESULT STDMETHODCALLTYPE get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context) override {
    *context = COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT;
    return S_OK;
  }
  // Public so View::request can see what the handler answered; it stays empty when no response is
  // set.
  ComPtr<Response> response_;

 private:
  ComPtr<Request> request_;
};

// Navigation arguments that are never a redirect and are user-initiated only when the caller says
// so. cancel_ is public so View::navigate can log whether the handler refused.
class NavigationArgs final : public Fake<UnansweredICoreWebView2NavigationStartingEventArgs> {
 public:
  NavigationArgs(std::wstring uri, BOOL gesture)
      : Fake({&IID_ICoreWebView2NavigationStartingEventArgs}), uri_(std::move(uri)), gesture_(gesture) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return *uri = give(uri_), S_OK; }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* gesture) override { return *gesture = gesture_, S_OK; }
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* redirected) override { return *redirected = FALSE, S_OK; }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override { return cancel_ = cancel, S_OK; }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override { return *cancel = cancel_, S_OK; }
  BOOL cancel_ = FALSE;

 private:
  std::wstring uri_;
  BOOL gesture_;
};

// A new-window request that is never user-initiated; handled_ records whether the program took it
// over.
class NewWindowArgs final : public Fake<UnansweredICoreWebView2NewWindowRequestedEventArgs> {
 public:
  explicit NewWindowArgs(std::wstring uri) : Fake({&IID_ICoreWebView2NewWindowRequestedEventArgs}), uri_(std::move(uri)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return *uri = give(uri_), S_OK; }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* gesture) override { return *gesture = FALSE, S_OK; }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override { return handled_ = handled, S_OK; }
  BOOL handled_ = FALSE;

 private:
  std::wstring uri_;
};

// Carries only the download's URI.
class DownloadOperation final : public Fake<UnansweredICoreWebView2DownloadOperation> {
 public:
  explicit DownloadOperation(std::wstring uri) : Fake({&IID_ICoreWebView2DownloadOperation}), uri_(std::move(uri)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return *uri = give(uri_), S_OK; }

 private:
  std::wstring uri_;
};

// path_ starts as the engine's chosen file. The handler may cancel, replace the path or mark the
// download handled, and View::download logs the outcome from these public fields.
class DownloadArgs final : public Fake<UnansweredICoreWebView2DownloadStartingEventArgs> {
 public:
  DownloadArgs(std::wstring uri, std::wstring path)
      : Fake({&IID_ICoreWebView2DownloadStartingEventArgs}), operation_(make<DownloadOperation>(std::move(uri))),
        path_(std::move(path)) {}
  HRESULT STDMETHODCALLTYPE get_DownloadOperation(ICoreWebView2DownloadOperation** operation) override {
    return hand_out(operation_, operation);
  }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override { return *cancel = cancel_, S_OK; }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override { return cancel_ = cancel, S_OK; }
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* path) override { return *path = give(path_), S_OK; }
  HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR path) override { return path_ = path, S_OK; }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override { return *handled = handled_, S_OK; }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override { return handled_ = handled, S_OK; }
  BOOL cancel_ = FALSE;
  BOOL handled_ = FALSE;
  std::wstring path_;

 private:
  ComPtr<DownloadOperation> operation_;
};

// Keeps a header block on one log line: "A: 1\r\nB: 2" becomes "A: 1 | B: 2". Each search starts
// again from the front, and the loop ends because the replacement has no line break.
std::string one_line(std::string text) {
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n")) text.replace(at, 2, " | ");
  return text;
}

// The fake web view. It answers to the first four versions of the interface, keeps the handlers
// the program registers and fires them itself when Navigate is called.
class View final : public Fake<UnansweredICoreWebView2_4> {
 public:
  explicit View(HWND parent)
      : Fake({&IID_ICoreWebView2, &IID_ICoreWebView2_2, &IID_ICoreWebView2_3, &IID_ICoreWebView2_4}), parent_(parent) {}
  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override {
    return hand_out(settings_, settings);
  }
  // The filter is only logged; every request is still offered to the handler.
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override {
    record("filter " + narrow(uri) + " context " + (context == COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL ? "all" : "some"));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* handler,
                                                     EventRegistrationToken* token) override {
    record("handler resource-requested");
    requested_ = handler;
    // Each event gets its own fixed token, numbered 1 to 5.
    return token->value = 1, S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                                                   EventRegistrationToken* token) override {
    record("handler navigation-starting");
    navigation_ = handler;
    return token->value = 2, S_OK;
  }
  // The handler is logged but not kept, so frame navigations never reach the program.
  HRESULT STDMETHODCALLTYPE add_FrameNavigationStarting(ICoreWebView2NavigationStartingEventHandler*,
                                                        EventRegistrationToken* token) override {
    record("handler frame-navigation-starting");
    return token->value = 3, S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* handler,
                                                   EventRegistrationToken* token) override {
    record("handler new-window-requested");
    new_window_ = handler;
    return token->value = 4, S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_DownloadStarting(ICoreWebView2DownloadStartingEventHandler* handler,
                                                 EventRegistrationToken* token) override {
    record("handler download-starting");
    download_ = handler;
    return token->value = 5, S_OK;
  }
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override;
  // Set by Environment::CreateCoreWebView2Controller, it holds the environment for as long as the
  // view lives.
  ComPtr<ICoreWebView2Environment> environment_;

 private:
  void navigate(const std::wstring& uri, BOOL gesture);
  void request(const std::wstring& method, const std::wstring& uri);
  void download(const std::wstring& uri, const std::wstring& path);

  HWND parent_;
  ComPtr<Settings> settings_ = make<Settings>();
  ComPtr<ICoreWebView2WebResourceRequestedEventHandler> requested_;
  ComPtr<ICoreWebView2NavigationStartingEventHandler> navigation_;
  ComPtr<ICoreWebView2NewWindowRequestedEventHandler> new_window_;
  ComPtr<ICoreWebView2DownloadStartingEventHandler> download_;
  // Counts saved bodies to name their files body-1.bin, body-2.bin and so on, in request order.
  int bodies_ = 0;
};

// Offers one navigation to the program's handler and logs the verdict. With no handler registered,
// the call counts as E_FAIL and the line reads "allowed (failed)".
void View::navigate(const std::wstring& uri, BOOL gesture) {
  const auto args = make<NavigationArgs>(uri, gesture);
  const HRESULT result = navigation_ ? navigation_->Invoke(this, args.Get()) : E_FAIL;
  record("navigation " + narrow(uri) + (args->cancel_ ? " refused" : " allowed") + (FAILED(result) ? " (failed)" : ""));
}

// Offers one request to the program's handler. A failed handler, or one that set no response, logs
// "no response"; otherwise the body goes to its own file and the log line names that file with the
// body's size.
void View::request(const std::wstring& method, const std::wstring& uri) {
  const auto args = make<RequestedArgs>(make<Request>(uri, method));
  const HRESULT result = requested_ ? requested_->Invoke(this, args.Get()) : E_FAIL;
  std::string line = "request " + narrow(method) + " " + narrow(uri);
  if (FAILED(result) || !args->response_) {
    record(line + " -> no response");
    return;
  }
  const Response& response = *args->response_.Get();
  // The counter is raised before use, so the first body is body-1.bin.
  const std::string body_file = "body-" + std::to_string(++bodies_) + ".bin";
  std::ofstream{log_folder + "\\" + body_file, std::ios::binary} << response.body;
  record(line + " -> " + std::to_string(response.status) + " " + response.reason + " | " + one_line(response.headers) +
         " | body " + body_file + " " + std::to_string(response.body.size()));
}

// A save the page starts, with the engine's own choice of file.
void View::download(const std::wstring& uri, const std::wstring& path) {
  const auto args = make<DownloadArgs>(uri, path);
  const HRESULT result = download_ ? download_->Invoke(this, args.Get()) : E_FAIL;
  // A failed handler takes precedence over a cancel, and a cancel over the path; the handled note
  // is added in every case.
  record("download " + narrow(uri) + " -> " + (FAILED(result) ? "(failed)" : args->cancel_ ? "cancelled" : narrow(args->path_)) +
         (args->handled_ ? " (no download list)" : ""));
}

// Plays the engine after the program's first navigation, in a fixed order: the navigation itself,
// the listed asset GETs, a POST, two downloads, a foreign request, three navigations and a
// new-window request, and finally closing the window.
HRESULT View::Navigate(LPCWSTR uri) {
  record("navigate " + narrow(uri));
  navigate(uri, FALSE);
  const std::wstring root = L"https://garden.ambrin.invalid";
  std::string paths = environment_text("AMBRIN_STUB_PATHS");
  // Splits on semicolons. The loop runs while start <= size so the part after the last ';' is
  // read, and empty parts are skipped. "/a.js;;/b.css" asks for /a.js then /b.css, and an empty
  // variable asks for nothing.
  for (std::size_t start = 0; start <= paths.size();) {
    const std::size_t end = std::min(paths.find(';', start), paths.size());
    if (end > start) request(L"GET", root + wide(paths.substr(start, end - start)));
    start = end + 1;
  }
  request(L"POST", root + L"/index.html");
  // Both downloads propose the same file in the AMBRIN_STUB_DOWNLOADS folder.
  const std::wstring saved = wide(environment_text("AMBRIN_STUB_DOWNLOADS")) + L"\\rose-2026-12-14.json";
  // One download comes from the program's own origin through a blob URI, the other from a foreign
  // site.
  download(L"blob:" + root + L"/6f1c2b8e-0d4e-4bb3-9b0d-3f1f6b0b8a11", saved);
  download(L"https://example.com/rose.json", saved);
  request(L"GET", L"https://example.com/index.html");
  // A foreign page, a local file and a same-page fragment, the last one marked user-initiated.
  navigate(L"https://example.com/", FALSE);
  navigate(L"file:///C:/windows/win.ini", FALSE);
  navigate(root + L"/index.html#garden", TRUE);
  const auto window = make<NewWindowArgs>(root + L"/index.html");
  // Without a registered handler the request stays unhandled and is logged as left to the engine.
  if (new_window_) new_window_->Invoke(this, window.Get());
  record(std::string{"new-window "} + (window->handled_ ? "handled" : "left to the engine"));
  // The engine's part is played: the player closes the window.
  PostMessageW(parent_, WM_CLOSE, 0, 0);
  // PostMessageW only queues the close, so Navigate returns S_OK before the window handles it.
  return S_OK;
}

// The fake controller logs bounds, visibility and close, and hands out the view it was made with.
class Controller final : public Fake<UnansweredICoreWebView2Controller> {
 public:
  explicit Controller(ComPtr<View> view) : Fake({&IID_ICoreWebView2Controller}), view_(std::move(view)) {}
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** view) override {
    record("controller get-view");
    return hand_out(view_, view);
  }
  // Logs only the size: a rectangle from (0,0) to (800,600) becomes "controller bounds 800x600".
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override {
    record("controller bounds " + std::to_string(bounds.right - bounds.left) + "x" +
           std::to_string(bounds.bottom - bounds.top));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) override {
    record(std::string{"controller visible "} + (visible ? "yes" : "no"));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Close() override {
    record("controller close");
    return S_OK;
  }

 private:
  ComPtr<View> view_;
};

class Environment final : public Fake<UnansweredICoreWebView2Environment> {
 public:
  Environment() : Fake({&IID_ICoreWebView2Environment}) {}
  // Logs the parent window's title, cut to 127 characters by the buffer. With AMBRIN_STUB_FAIL set
  // to controller, the handler hears access denied and gets no controller; otherwise it gets a
  // controller over a new view.
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
    wchar_t title[128]{};
    GetWindowTextW(parent, title, 128);
    record("environment create-controller in \"" + narrow(title) + "\"");
    if (failing == "controller") return handler->Invoke(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), nullptr);
    auto view = make<View>(parent);
    // The view holds a reference to this environment.
    view->environment_ = this;
    const auto controller = make<Controller>(view);
    return handler->Invoke(S_OK, controller.Get());
  }
  // Drains the stream in 64 KiB reads until a read fails or yields nothing; a null stream gives an
  // empty body.
  HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                                                      ICoreWebView2WebResourceResponse** response) override {
    std::string body;
    if (content != nullptr) {
      char buffer[65536];
      ULONG read = 0;
      while (SUCCEEDED(content->Read(buffer, sizeof buffer, &read)) && read > 0) body.append(buffer, read);
    }
    // Reason and headers are converted to UTF-8 and stored unchanged for View::request to log.
    auto made = make<Response>(status, narrow(reason), narrow(headers), std::move(body));
    *response = made.Detach();
    return S_OK;
  }
};

}  // namespace

// Exported under the name that create_environment looks up, with the same signature, so the
// program loads this library as it would the runtime's client.
extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE CreateWebViewEnvironmentWithOptionsInternal(
    bool check_running_instance, int runtime_kind, PCWSTR data_folder, IUnknown* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  // std::to_string of the bool logs 1 or 0.
  record("entry check-running " + std::to_string(check_running_instance) + " kind " + std::to_string(runtime_kind));
  record("data-folder " + narrow(data_folder != nullptr ? data_folder : L"(none)"));
  ComPtr<ICoreWebView2EnvironmentOptions> first;
  // Options are read only when the base options interface is available. The same text pointer is
  // reused, and take frees each string before the next get.
  if (options != nullptr &&
      SUCCEEDED(options->QueryInterface(IID_ICoreWebView2EnvironmentOptions, reinterpret_cast<void**>(first.GetAddressOf())))) {
    LPWSTR text = nullptr;
    first->get_AdditionalBrowserArguments(&text);
    record("browser-arguments " + take(text));
    first->get_TargetCompatibleBrowserVersion(&text);
    record("target-version " + take(text));
  }
  ComPtr<ICoreWebView2EnvironmentOptions6> sixth;
  BOOL extensions = TRUE;
  // The extension state is logged only when the sixth options interface is available; otherwise
  // nothing is written for it.
  if (options != nullptr &&
      SUCCEEDED(options->QueryInterface(IID_ICoreWebView2EnvironmentOptions6, reinterpret_cast<void**>(sixth.GetAddressOf())))) {
    sixth->get_AreBrowserExtensionsEnabled(&extensions);
    record(std::string{"browser-extensions "} + (extensions ? "on" : "off"));
  }
  // With AMBRIN_STUB_FAIL set to environment, the handler hears file-not-found with no
  // environment, and the handler's result is returned.
  if (failing == "environment") return handler->Invoke(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), nullptr);
  const auto environment = make<Environment>();
  // The handler's own result becomes this function's result.
  return handler->Invoke(S_OK, environment.Get());
}
