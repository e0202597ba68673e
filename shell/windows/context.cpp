// Everything the window needs, made before it opens.
#include "windows/context.hpp"

#include <shlobj.h>

#include "core/settings.hpp"
#include "windows/text.hpp"

namespace ambrin::windows {
namespace {

// The system's size for an icon, taken as 32 when it reports less than 1.
int icon_size(int metric) {
  const int size = GetSystemMetrics(metric);
  // GetSystemMetrics returns 0 when it fails, so the size falls back to 32.
  return size < 1 ? 32 : size;
}

Result<HICON> load_icon(int width_metric, int height_metric) {
  // Shared: the system keeps it for the program's life.
  const auto icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(icon_resource),
                                                  IMAGE_ICON, icon_size(width_metric), icon_size(height_metric),
                                                  LR_DEFAULTCOLOR | LR_SHARED));
  // GetLastError is read at once, before any other call can overwrite it.
  if (icon == nullptr) return Error{"the program's icon cannot be read: " + describe(GetLastError())};
  return icon;
}

Result<std::wstring> data_folder() {
  PWSTR local = nullptr;
  // KF_FLAG_CREATE makes the known folder if it does not exist yet.
  const HRESULT found = SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &local);
  if (FAILED(found)) {
    // The returned buffer is freed on failure too; CoTaskMemFree does nothing with null.
    CoTaskMemFree(local);
    return Error{"storage: no per-user application data folder: " + describe_hresult(found)};
  }
  // For example, <local app data>\net.ambrintesk.AmbrinTesk.
  std::wstring folder = std::wstring{local} + L"\\" + wide(settings::application_id);
  CoTaskMemFree(local);
  // A folder that already exists is accepted, so every start reuses the same profile.
  if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    return Error{"storage: cannot make " + narrow(folder) + ": " + describe(GetLastError())};
  }
  return folder;
}

}  // namespace

// The folder comes first, then the large icon, then the small one. The first failure is returned
// and the later steps are not tried.
Result<AppContext> build_context() {
  auto folder = data_folder();
  if (!folder) return folder.error();
  const auto icon = load_icon(SM_CXICON, SM_CYICON);
  if (!icon) return icon.error();
  const auto small_icon = load_icon(SM_CXSMICON, SM_CYSMICON);
  if (!small_icon) return small_icon.error();
  return AppContext{packed_assets(), std::move(folder).value(), icon.value(), small_icon.value()};
}

}  // namespace ambrin::windows
