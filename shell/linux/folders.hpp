// Where the program keeps the player's things: the data and download folders.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"

// Where the program keeps the player's things, by the XDG base and user
// directory rules.
namespace ambrin::folders {

// What the rules read from the process's environment.
struct Environment {
  std::string home;
  std::optional<std::string> data_home;     // XDG_DATA_HOME
  std::optional<std::string> cache_home;    // XDG_CACHE_HOME
  std::optional<std::string> config_home;   // XDG_CONFIG_HOME
  std::optional<std::string> download_dir;  // XDG_DOWNLOAD_DIR
};

Environment of_this_process();

// An XDG base folder: the variable when it holds an absolute path, else
// `fallback` under the home folder. A relative value is invalid by the XDG
// rules, and would make the garden depend on where the game was started.
std::string base(const std::optional<std::string>& variable, const std::string& home, std::string_view fallback);

// The page's storage and the engine's cache, each in a folder of the
// program's own under its base.
std::string data(const Environment& environment);
std::string cache(const Environment& environment);

// The download folder named in a user-dirs.dirs text (XDG_DOWNLOAD_DIR,
// "$HOME/..." or an absolute path), if it names one.
std::optional<std::string> download_in_user_dirs(std::string_view text, const std::string& home);

// The player's download folder: XDG_DOWNLOAD_DIR when absolute, else the
// one named in the user-dirs.dirs file of the config folder, else
// ~/Downloads.
std::string downloads(const Environment& environment);

// Whether the program can make files in `folder`; the reason when not.
Status check_writable(const std::string& folder);

}  // namespace ambrin::folders
