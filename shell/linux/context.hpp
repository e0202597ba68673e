// What the window needs before it opens: the icon, the languages and the web context.
#pragma once

#include <gio/gio.h>

#include <string>
#include <vector>

#include "core/assets.hpp"
#include "core/result.hpp"

namespace ambrin {

// The program's window icon at every size it carries, registered with GIO
// for as long as this object lives.
class IconResource {
 public:
  static Result<IconResource> load();
  ~IconResource();
  IconResource(IconResource&& other) noexcept;
  IconResource& operator=(IconResource&& other) noexcept;
  IconResource(const IconResource&) = delete;
  IconResource& operator=(const IconResource&) = delete;

 private:
  IconResource() = default;
  bool registered_ = false;
};

// Where GTK looks for the icon, and the name it is known by.
inline constexpr const char* icon_resource_path = "/net/ambrintesk/AmbrinTesk/icons";
// The sizes the build draws it at (listed once, in the build).
inline constexpr int icon_sizes[] = {AMBRIN_ICON_SIZES};

// Everything the window needs, made before the window opens.
struct AppContext {
  AssetTable assets;
  std::string data_dir;   // the page's persistent storage, owner-only
  std::string cache_dir;  // the engine's cache, owner-only
  std::vector<std::string> languages;
  IconResource icons;
};

Result<AppContext> build_context();

// Makes `path` (and missing parents) a directory only its owner can enter.
Status make_private_dir(const std::string& path);

}  // namespace ambrin
