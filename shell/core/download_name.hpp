// The name a file the page saves gets in the download folder.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/result.hpp"

// The name a file the page saves gets in the player's download folder.
namespace ambrin::download_name {

// Used when the page's name leaves nothing usable.
inline constexpr std::string_view fallback = "download";

// The most a name may take, in bytes, leaving room for " (999)" within the
// 255 that file systems allow.
inline constexpr std::size_t most_bytes = 240;

// The page's name made safe to put in a folder: one plain name, never a
// path (no "/" or "\"), never hidden or a folder reference (no leading
// dots), no control characters, not over most_bytes.
std::string safe(std::string_view suggested);

// The n-th name of a file: "rose-2026-12-13.json", then
// "rose-2026-12-13 (2).json", "rose-2026-12-13 (3).json", ...
std::string numbered(std::string_view name, int n);

// The first numbered form of `name` that `taken` says is free, so a second
// save never replaces the first.
Result<std::string> first_free(std::string_view name, const std::function<bool(const std::string&)>& taken);

}  // namespace ambrin::download_name
