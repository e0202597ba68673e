// The GTK application context: icon resources, languages and the web context.
#include "linux/context.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <utility>

#include "core/languages.hpp"
#include "core/settings.hpp"
#include "linux/folders.hpp"
#include "linux/glib_ptr.hpp"

// Made by glib-compile-resources from the page's icon art.
extern "C" {
void ambrin_icons_register_resource(void);
void ambrin_icons_unregister_resource(void);
GResource* ambrin_icons_get_resource(void);
}

namespace ambrin {
namespace {

std::string os_error(const std::string& what, int code) {
  return what + ": " + std::strerror(code) + " (os error " + std::to_string(code) + ")";
}

// The page's languages from this process's locale, as GLib lists it.
std::vector<std::string> languages_of_this_locale() {
  std::vector<std::string_view> names;
  for (const gchar* const* name = g_get_language_names(); *name != nullptr; ++name) names.emplace_back(*name);
  return page_languages(names);
}

}  // namespace

Result<IconResource> IconResource::load() {
  IconResource icons;
  ambrin_icons_register_resource();
  icons.registered_ = true;
  GResource* resource = ambrin_icons_get_resource();
  if (resource == nullptr) return Error{"icon: the icon resource is missing"};
  const std::string name = std::string{settings::application_id} + ".png";
  for (const int size : icon_sizes) {
    const std::string dimension = std::to_string(size) + "x" + std::to_string(size);
    const GCharPtr path{g_build_path("/", icon_resource_path, dimension.c_str(), "apps", name.c_str(), nullptr)};
    if (!g_resource_get_info(resource, path.get(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr, nullptr, nullptr)) {
      return Error{std::string{"icon: no "} + path.get() + " in the icon resource"};
    }
  }
  return icons;
}

IconResource::~IconResource() {
  if (registered_) ambrin_icons_unregister_resource();
}

IconResource::IconResource(IconResource&& other) noexcept : registered_(std::exchange(other.registered_, false)) {}

IconResource& IconResource::operator=(IconResource&& other) noexcept {
  if (this != &other) {
    IconResource old{std::move(*this)};
    registered_ = std::exchange(other.registered_, false);
  }
  return *this;
}

Status make_private_dir(const std::string& path) {
  if (g_mkdir_with_parents(path.c_str(), 0700) != 0) return Error{os_error("cannot make " + path, errno)};
  struct stat info {};
  // A folder the player moved elsewhere and linked back is still theirs.
  if (stat(path.c_str(), &info) != 0) return Error{os_error("cannot inspect " + path, errno)};
  if (!S_ISDIR(info.st_mode)) return Error{path + " is not a directory"};
  if (info.st_uid != geteuid()) return Error{path + " belongs to another user"};
  // A folder left open to others by an older run or by hand is closed to
  // them again; what its owner may do stays as it is.
  if ((info.st_mode & 077) != 0 && chmod(path.c_str(), info.st_mode & 0700) != 0) {
    return Error{os_error("cannot make " + path + " private", errno)};
  }
  return done();
}

Result<AppContext> build_context() {
  AssetTable assets = packed_assets();
  if (find_asset(assets, settings::start_path) == nullptr) {
    return Error{"assets: the program carries no " + std::string{settings::start_path}};
  }
  auto icons = IconResource::load();
  if (!icons) return icons.error();

  const auto environment = folders::of_this_process();
  std::string data_dir = folders::data(environment);
  std::string cache_dir = folders::cache(environment);
  for (const std::string* dir : {&data_dir, &cache_dir}) {
    if (auto made = make_private_dir(*dir); !made) return Error{"storage: " + made.error().message};
  }
  // The page still opens and tells the player that nothing is kept; the
  // folder, and the garden in it, stay as they are.
  if (const auto writable = folders::check_writable(data_dir); !writable) {
    std::cerr << "storage: the data folder " << writable.error().message << "; the garden may not be kept" << std::endl;
  }
  return AppContext{assets, std::move(data_dir), std::move(cache_dir), languages_of_this_locale(),
                    std::move(icons).value()};
}

}  // namespace ambrin
