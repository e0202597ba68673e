// Everything the window needs, made before it opens.
#pragma once

#include <windows.h>

#include <string>

#include "core/assets.hpp"
#include "core/result.hpp"

namespace ambrin::windows {

// The program's icon group.
inline constexpr WORD icon_resource = 32512;

struct AppContext {
  AssetTable assets;
  std::wstring data_folder;  // the web view's profile: %LOCALAPPDATA%\<application id>
  HICON icon;                // at the system's icon size
  HICON small_icon;          // at the system's small icon size
};

Result<AppContext> build_context();

}  // namespace ambrin::windows
