// Brotli decoding of whole bodies to an exact size, over the system's libbrotli.
#include "core/brotli.hpp"

#include <brotli/decode.h>

#include <memory>

namespace ambrin {
namespace {

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};
using Decoder = std::unique_ptr<BrotliDecoderState, DecoderDeleter>;

}  // namespace

Result<std::string> brotli_decode(std::span<const std::uint8_t> compressed, std::size_t expected_size) {
  const Decoder decoder{BrotliDecoderCreateInstance(nullptr, nullptr, nullptr)};
  if (!decoder) return Error{"brotli: out of memory for the decoder"};

  // One spare byte lets an over-long stream show itself instead of being
  // cut off silently at the expected size.
  std::string body(expected_size + 1, '\0');
  std::size_t available_in = compressed.size();
  const std::uint8_t* next_in = compressed.data();
  std::size_t available_out = body.size();
  auto* next_out = reinterpret_cast<std::uint8_t*>(body.data());

  const auto outcome =
      BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
  const std::size_t written = body.size() - available_out;

  switch (outcome) {
    case BROTLI_DECODER_RESULT_SUCCESS:
      break;
    case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
      return Error{"brotli: the stream ends early"};
    case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
      return Error{"brotli: the body is longer than " + std::to_string(expected_size) + " bytes"};
    default:
      return Error{std::string{"brotli: "} + BrotliDecoderErrorString(BrotliDecoderGetErrorCode(decoder.get()))};
  }
  if (available_in != 0) return Error{"brotli: bytes follow the end of the stream"};
  if (written != expected_size) {
    return Error{"brotli: the body is " + std::to_string(written) + " bytes, not " + std::to_string(expected_size)};
  }
  body.resize(written);
  return body;
}

}  // namespace ambrin
