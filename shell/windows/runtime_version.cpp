// Versions of the WebView2 runtime ("131.0.2903.40") and their order.
#include "windows/runtime_version.hpp"

namespace ambrin::windows {

std::optional<RuntimeVersion> parse_runtime_version(std::string_view text) {
  RuntimeVersion version{};
  std::size_t part = 0;
  bool digits = false;
  unsigned long long value = 0;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + static_cast<unsigned>(c - '0');
      // The check runs after every digit, so the value never goes past 32 bits by more than one
      // digit and cannot overflow. 4294967296 is refused.
      if (value > 0xFFFFFFFFull) return std::nullopt;
      digits = true;
    } else if (c == '.' && digits && part < 3) {
      version[part++] = static_cast<unsigned>(value);
      value = 0;
      digits = false;
    } else {
      return std::nullopt;
    }
  }
  if (!digits || part != 3) return std::nullopt;
  version[3] = static_cast<unsigned>(value);
  return version;
}

}  // namespace ambrin::windows
