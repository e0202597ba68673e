// Finding the installed WebView2 runtime and loading its client library.
#include "windows/runtime.hpp"

#include <optional>
#include <vector>

#include "windows/text.hpp"

namespace ambrin::windows {
namespace {

// The installation the client library serves: the one found in the registry,
// as opposed to a copy the program carries.
constexpr int installed_runtime = 0;

using CreateEnvironment = HRESULT(STDMETHODCALLTYPE*)(
    bool check_running_instance, int runtime_kind, PCWSTR data_folder, IUnknown* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);

// One registry place where an installation may be recorded. It holds a label that appears only in
// error messages, the hive, and the view flag added to the access mask when the key is opened.
struct Place {
  const char* name;
  HKEY root;
  REGSAM view;
};

// find_runtime searches these in this order, so a usable machine-wide installation wins over a
// per-user one. The machine-wide entry is read through the 32-bit registry view and the per-user
// entry with no view flag.
const Place places[] = {
    {"machine-wide", HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY},
    {"per-user", HKEY_CURRENT_USER, 0},
};

// Owns one open registry key and closes it when it goes out of scope, so each early return in
// runtime_at closes the key. Copying is deleted because two copies would close the same handle
// twice.
class RegistryKey {
 public:
  explicit RegistryKey(HKEY key) : key_(key) {}
  ~RegistryKey() { RegCloseKey(key_); }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_;
};

// Reads a string value in two queries: the first learns its type and size in bytes, the second
// fills the buffer. A value that is missing, unreadable or not of a string type comes back as
// nothing.
std::optional<std::wstring> text_value(HKEY key, const wchar_t* name) {
  DWORD type = 0;
  DWORD bytes = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS) return std::nullopt;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
  // The buffer has one element more than the byte count holds, all zeros, so the text ends in a
  // null even when the stored value has no terminator. For example, 26 bytes give 14 wide
  // characters.
  std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1, L'\0');
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::wstring value{buffer.data()};
  while (!value.empty() && (value.back() == L'\\' || value.back() == L' ')) value.pop_back();
  return value;
}

// A missing path gives INVALID_FILE_ATTRIBUTES and so counts as absent, and a file at the path is
// not a folder.
bool folder_exists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Mirrors folder_exists: true only for something that exists and is not a directory.
bool file_exists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Formats a version for messages: {131, 0, 2903, 40} becomes "131.0.2903.40".
std::string text_of(const RuntimeVersion& version) {
  return std::to_string(version[0]) + "." + std::to_string(version[1]) + "." + std::to_string(version[2]) + "." +
         std::to_string(version[3]);
}

// The installation at one place, or why there is none.
Result<Runtime> runtime_at(const Place& place, const RuntimeVersion& minimum) {
  HKEY raw = nullptr;
  // Query access alone is enough, and the place's view flag picks the 32-bit view for the
  // machine-wide entry.
  if (RegOpenKeyExW(place.root, runtime_client_key, 0, KEY_QUERY_VALUE | place.view, &raw) != ERROR_SUCCESS) {
    return Error{"no entry"};
  }
  // From here on, every return closes the key.
  const RegistryKey key{raw};
  const auto location = text_value(key.get(), L"location");
  const auto version_text = text_value(key.get(), L"pv");
  // Both values are read before either is checked. The location is checked first, so an entry
  // lacking both reports the missing location.
  if (!location || location->empty()) return Error{"the entry names no location"};
  if (!version_text || version_text->empty()) return Error{"the entry names no version"};
  const std::string version_name = narrow(*version_text);
  const auto version = parse_runtime_version(version_name);
  if (!version) return Error{"the entry's version \"" + version_name + "\" is not a version"};
  // std::array compares element by element, most significant first. So 130.9.9999.99 is older than
  // 131.0.2903.40, while 131.0.2904.0 is not.
  if (*version < minimum) {
    return Error{"version " + version_name + " is older than " + text_of(minimum) + ", the oldest this program needs"};
  }
  // The folder is the location joined with the version text exactly as stored: location
  // ...\Application with pv 131.0.2903.40 gives ...\Application\131.0.2903.40. The client path is
  // filled in only once that folder is known to exist.
  Runtime runtime{version_name, *location + L"\\" + *version_text, {}};
  if (!folder_exists(runtime.folder)) return Error{"no folder " + narrow(runtime.folder)};
  runtime.client = runtime.folder + L"\\" + runtime_client_dll;
  if (!file_exists(runtime.client)) return Error{"no " + narrow(runtime.client)};
  return runtime;
}

}  // namespace

Result<Runtime> find_runtime(const RuntimeVersion& minimum) {
  std::string found;
  for (const Place& place : places) {
    auto runtime = runtime_at(place, minimum);
    if (runtime) return runtime;
    // Collects each place's reason, joined by "; ", for example "machine-wide: no entry; per-user:
    // no entry".
    found += std::string{found.empty() ? "" : "; "} + place.name + ": " + runtime.error().message;
  }
  return Error{"the WebView2 runtime is not installed (" + found + ")"};
}

Status create_environment(const Runtime& runtime, const std::wstring& data_folder,
                          ICoreWebView2EnvironmentOptions* options,
                          ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  // Its own folder first for the libraries it needs. It stays loaded: the
  // environment lives as long as the program.
  const HMODULE client = LoadLibraryExW(runtime.client.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  // The error carries the system's text for the loader's last error next to the path that failed
  // to load.
  if (client == nullptr) {
    return Error{"cannot load " + narrow(runtime.client) + ": " + describe(GetLastError())};
  }
  // GetProcAddress returns a generic function pointer, and the detour through void* converts it to
  // the entry point's signature.
  const auto create = reinterpret_cast<CreateEnvironment>(
      reinterpret_cast<void*>(GetProcAddress(client, runtime_entry_point)));
  if (create == nullptr) {
    return Error{narrow(runtime.client) + " has no " + runtime_entry_point + " (runtime " + runtime.version + ")"};
  }
  // Passes true as the first argument and the installed runtime as the kind. Only the call's own
  // result is checked here; the environment itself reaches the handler.
  const HRESULT result = create(true, installed_runtime, data_folder.c_str(), options, handler);
  // The raw HRESULT is shown with the system's words for it.
  if (FAILED(result)) return Error{"the WebView2 runtime made no environment: " + describe_hresult(result)};
  return done();
}

}  // namespace ambrin::windows
