// The XDG base and user directory rules, read from the environment and user-dirs.dirs.
#include "linux/folders.hpp"

#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "core/settings.hpp"

namespace ambrin::folders {
namespace {

// An unset variable and an empty one are both absent, so XDG_DATA_HOME= falls back just as no
// XDG_DATA_HOME does.
std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string{value};
}

// Adds a slash only when the folder lacks one: "/home/a" and "x" give "/home/a/x", while "/" and
// "x" give "/x".
std::string joined(const std::string& folder, std::string_view below) {
  std::string path = folder;
  if (!path.ends_with('/')) path += '/';
  return path += below;
}

std::optional<std::string> absolute(const std::optional<std::string>& path) {
  if (path && path->starts_with('/')) return path;
  return std::nullopt;
}

// The value of `KEY="..."` with its backslash escapes undone.
std::optional<std::string> quoted_value(std::string_view line, std::string_view key) {
  // The key must be followed at once by `="`. Text after the closing quote is ignored, and a line
  // whose quote never closes gives nothing. `A="x\"y"` gives `x"y`.
  if (!line.starts_with(key) || !line.substr(key.size()).starts_with("=\"")) return std::nullopt;
  std::string value;
  for (std::size_t index = key.size() + 2; index < line.size(); ++index) {
    if (line[index] == '"') return value;
    if (line[index] == '\\' && index + 1 < line.size()) ++index;
    value += line[index];
  }
  return std::nullopt;
}

}  // namespace

Environment of_this_process() {
  return Environment{g_get_home_dir(), variable("XDG_DATA_HOME"), variable("XDG_CACHE_HOME"),
                     variable("XDG_CONFIG_HOME"), variable("XDG_DOWNLOAD_DIR")};
}

std::string base(const std::optional<std::string>& value, const std::string& home, std::string_view fallback) {
  if (const auto path = absolute(value)) return *path;
  return joined(home, fallback);
}

std::string data(const Environment& environment) {
  return joined(base(environment.data_home, environment.home, ".local/share"), settings::application_id);
}

std::string cache(const Environment& environment) {
  return joined(base(environment.cache_home, environment.home, ".cache"), settings::application_id);
}

std::optional<std::string> download_in_user_dirs(std::string_view text, const std::string& home) {
  std::optional<std::string> found;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line with no newline is taken whole and empties the text, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    // Comment lines and lines for other keys fail here and are skipped.
    const auto value = quoted_value(line, "XDG_DOWNLOAD_DIR");
    if (!value) continue;
    // The last line that names it wins, as in a shell.
    if (*value == "$HOME") {
      found = home;
    } else if (value->starts_with("$HOME/")) {
      found = joined(home, std::string_view{*value}.substr(6));
    } else if (value->starts_with('/')) {
      // Only an absolute value is taken as it stands; a relative one, or one naming another
      // variable, leaves the earlier find unchanged.
      found = *value;
    }
  }
  return found;
}

std::string downloads(const Environment& environment) {
  if (const auto path = absolute(environment.download_dir)) return *path;
  const std::string config = base(environment.config_home, environment.home, ".config");
  std::ifstream file{joined(config, "user-dirs.dirs")};
  // A missing or unreadable file falls through to ~/Downloads, as does a file that names no usable
  // folder.
  if (file) {
    const std::string text{std::istreambuf_iterator<char>{file}, std::istreambuf_iterator<char>{}};
    if (auto named = download_in_user_dirs(text, environment.home)) return *named;
  }
  return joined(environment.home, "Downloads");
}

Status check_writable(const std::string& folder) {
  // Both write and search permission are needed to make a file in a folder; errno from access
  // gives the reason.
  if (access(folder.c_str(), W_OK | X_OK) != 0) return Error{folder + " cannot be written: " + std::strerror(errno)};
  return done();
}

}  // namespace ambrin::folders
