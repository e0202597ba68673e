// Finding the installed WebView2 runtime and loading its client library:
// the program's own loader, so no loader library ships beside it.
#pragma once

#include <windows.h>

#include <WebView2.h>

#include <string>

#include "core/result.hpp"
#include "windows/runtime_version.hpp"

namespace ambrin::windows {

// Where the Evergreen runtime's installer records each installation.
inline constexpr const wchar_t* runtime_client_key =
    L"SOFTWARE\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
// The client library, under the runtime's version folder, for this program's
// processor.
inline constexpr const wchar_t* runtime_client_dll = L"EBWebView\\x64\\EmbeddedBrowserWebView.dll";
// What the client library exports to make an environment.
inline constexpr const char* runtime_entry_point = "CreateWebViewEnvironmentWithOptionsInternal";

struct Runtime {
  std::string version;
  std::wstring folder;  // the version folder: location\version
  std::wstring client;  // the client library inside it
};

// The first installation that is really there and new enough: the
// machine-wide entry (in the 32-bit view of the registry, where the
// installer writes it) first, then the per-user one. An entry with an empty
// value, a missing folder or a missing library counts as no installation.
// The error names what was found at each place.
Result<Runtime> find_runtime(const RuntimeVersion& minimum);

// Loads the runtime's client library (kept for the program's life) and asks
// it for an environment with the given data folder and options; the
// handler hears the outcome.
Status create_environment(const Runtime& runtime, const std::wstring& data_folder,
                          ICoreWebView2EnvironmentOptions* options,
                          ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);

}  // namespace ambrin::windows
