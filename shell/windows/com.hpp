// Small COM objects of our own: a callback of any of the SDK's handler
// interfaces, and the options the web view's environment is made with.
#pragma once

#include <windows.h>

#include <WebView2.h>
#include <wrl/client.h>

#include <atomic>
#include <string>
#include <utility>

namespace ambrin::windows {

using Microsoft::WRL::ComPtr;

// Reference counting for a COM object of ours: it is deleted with its last
// reference.
template <class Base>
class Counted : public Base {
 public:
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  Counted() = default;
  virtual ~Counted() = default;

 private:
  std::atomic<ULONG> references_{1};
};

// The parameters of a handler interface's one method, Invoke.
template <class Method>
struct InvokeOf;
template <class Interface, class... Args>
struct InvokeOf<HRESULT (STDMETHODCALLTYPE Interface::*)(Args...)> {
  template <class Function>
  class Handler final : public Counted<Interface> {
   public:
    Handler(const IID& iid, Function function) : iid_(iid), function_(std::move(function)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
      if (object == nullptr) return E_POINTER;
      if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, iid_)) {
        *object = static_cast<Interface*>(this);
        this->AddRef();
        return S_OK;
      }
      *object = nullptr;
      return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return function_(args...); }

   private:
    ~Handler() = default;
    const IID& iid_;
    Function function_;
  };
};

// A handler object for `Interface` (named with its IID) that calls `function`.
template <class Interface, class Function>
ComPtr<Interface> handler(const IID& iid, Function function) {
  using Made = typename InvokeOf<decltype(&Interface::Invoke)>::template Handler<Function>;
  ComPtr<Interface> made;
  made.Attach(new Made(iid, std::move(function)));
  return made;
}

// The environment's options: the browser arguments and browser extensions
// off. The runtime asks for the interfaces it knows; the others are absent.
class EnvironmentOptions final : public ICoreWebView2EnvironmentOptions, public ICoreWebView2EnvironmentOptions6 {
 public:
  static ComPtr<EnvironmentOptions> make(std::wstring browser_arguments, std::wstring target_version);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override;
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) override;
  HRESULT STDMETHODCALLTYPE get_AreBrowserExtensionsEnabled(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_AreBrowserExtensionsEnabled(BOOL value) override;

 private:
  EnvironmentOptions() = default;
  ~EnvironmentOptions() = default;

  std::atomic<ULONG> references_{1};
  std::wstring browser_arguments_;
  std::wstring language_;
  std::wstring target_version_;
  BOOL single_sign_on_ = FALSE;
  BOOL browser_extensions_ = FALSE;
};

}  // namespace ambrin::windows
