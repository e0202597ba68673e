// How the web view draws its page: composited through the GPU, or painted by the CPU.
#include "linux/rendering.hpp"

#include <dirent.h>
#include <unistd.h>

#include <memory>
#include <string_view>

namespace ambrin {

// A folder that cannot be opened counts as having no render node, so the CPU path is chosen.
bool has_render_node(const std::string& folder) {
  const std::unique_ptr<DIR, int (*)(DIR*)> listing{opendir(folder.c_str()), closedir};
  if (!listing) return false;
  // An entry named renderD counts only if this process may both read and write it; otherwise the
  // search goes on to the next entry.
  while (const dirent* entry = readdir(listing.get())) {
    if (!std::string_view{entry->d_name}.starts_with("renderD")) continue;
    if (access((folder + "/" + entry->d_name).c_str(), R_OK | W_OK) == 0) return true;
  }
  return false;
}

void choose_acceleration(WebKitSettings* settings, const std::string& devices) {
  if (!has_render_node(devices)) {
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
}

bool choose_renderer(const std::string& devices) {
  // A GSK_RENDERER that is already set, even one the user set, is left alone and reported as not
  // chosen here.
  if (has_render_node(devices) || g_getenv(renderer_variable) != nullptr) return false;
  return g_setenv(renderer_variable, "cairo", FALSE) != FALSE;
}

}  // namespace ambrin
