// The options the web view's environment is made with.
#include "windows/com.hpp"

#include <cwchar>

namespace ambrin::windows {
namespace {

// The caller frees what it gets with CoTaskMemFree, as the interface says.
HRESULT copy_out(const std::wstring& text, LPWSTR* value) {
  // A null out-pointer is refused before anything is allocated.
  if (value == nullptr) return E_POINTER;
  // The size counts the terminating null: "abc" needs (3 + 1) * 2 = 8 bytes with Windows' 2-byte
  // wchar_t.
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  *value = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (*value == nullptr) return E_OUTOFMEMORY;
  // wmemcpy counts wide characters, not bytes, so size() + 1 also copies the null.
  std::wmemcpy(*value, text.c_str(), text.size() + 1);
  return S_OK;
}

HRESULT copy_in(LPCWSTR value, std::wstring& text) {
  // A null argument stores an empty string instead of failing.
  text = value != nullptr ? value : L"";
  return S_OK;
}

}  // namespace

ComPtr<EnvironmentOptions> EnvironmentOptions::make(std::wstring browser_arguments, std::wstring target_version) {
  ComPtr<EnvironmentOptions> options;
  // Attach takes over the count of 1 that references_ starts with, without an AddRef, so the
  // returned pointer holds the only reference.
  options.Attach(new EnvironmentOptions());
  options->browser_arguments_ = std::move(browser_arguments);
  options->target_version_ = std::move(target_version);
  return options;
}

HRESULT EnvironmentOptions::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  // IUnknown and the first interface share one pointer. The static_cast picks the right base
  // subobject, because each of the two bases has its own vtable and its own address within the
  // object.
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ICoreWebView2EnvironmentOptions)) {
    *object = static_cast<ICoreWebView2EnvironmentOptions*>(this);
  } else if (IsEqualIID(riid, IID_ICoreWebView2EnvironmentOptions6)) {
    *object = static_cast<ICoreWebView2EnvironmentOptions6*>(this);
  } else {
    *object = nullptr;
    // COM requires the out-pointer to be cleared on failure.
    return E_NOINTERFACE;
  }
  // A successful query hands the caller a new reference, which the caller later releases.
  AddRef();
  return S_OK;
}

ULONG EnvironmentOptions::AddRef() { return ++references_; }

ULONG EnvironmentOptions::Release() {
  // The count is read once into left, because the member cannot be read after delete this.
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT EnvironmentOptions::get_AdditionalBrowserArguments(LPWSTR* value) {
  return copy_out(browser_arguments_, value);
}
HRESULT EnvironmentOptions::put_AdditionalBrowserArguments(LPCWSTR value) { return copy_in(value, browser_arguments_); }
// language_ stays empty unless put_Language sets it.
HRESULT EnvironmentOptions::get_Language(LPWSTR* value) { return copy_out(language_, value); }
HRESULT EnvironmentOptions::put_Language(LPCWSTR value) { return copy_in(value, language_); }
HRESULT EnvironmentOptions::get_TargetCompatibleBrowserVersion(LPWSTR* value) {
  return copy_out(target_version_, value);
}
HRESULT EnvironmentOptions::put_TargetCompatibleBrowserVersion(LPCWSTR value) {
  return copy_in(value, target_version_);
}
// This value and the extensions flag start as FALSE and are only stored and returned.
HRESULT EnvironmentOptions::get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) {
  if (allow == nullptr) return E_POINTER;
  *allow = single_sign_on_;
  return S_OK;
}
HRESULT EnvironmentOptions::put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) {
  single_sign_on_ = allow;
  return S_OK;
}
HRESULT EnvironmentOptions::get_AreBrowserExtensionsEnabled(BOOL* value) {
  if (value == nullptr) return E_POINTER;
  *value = browser_extensions_;
  return S_OK;
}
HRESULT EnvironmentOptions::put_AreBrowserExtensionsEnabled(BOOL value) {
  browser_extensions_ = value;
  return S_OK;
}

}  // namespace ambrin::windows
