// Brotli decoding of a whole body to the size it must come out at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/result.hpp"

namespace ambrin {

// Decodes a whole Brotli stream (RFC 7932). The body must come out at exactly
// `expected_size` bytes: anything longer, shorter or malformed is an error,
// so a damaged table can never serve a truncated or padded file.
Result<std::string> brotli_decode(std::span<const std::uint8_t> compressed, std::size_t expected_size);

}  // namespace ambrin
