// Versions of the WebView2 runtime ("131.0.2903.40") and their order.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace ambrin::windows {

// Four numbers, most significant first.
using RuntimeVersion = std::array<unsigned, 4>;

// Nothing for anything but four dot-separated decimal numbers.
std::optional<RuntimeVersion> parse_runtime_version(std::string_view text);

}  // namespace ambrin::windows
