// Tests of Brotli decoding and its exact-size rule.
#include "core/brotli.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "pack/pack.hpp"

namespace ambrin {
namespace {

// Runs the real packer at the given quality and returns only its compressed bytes. A packing error
// becomes an exception, so a test fails loudly instead of going on with no input.
std::vector<std::uint8_t> packed(const std::string& body, int quality = ship_quality) {
  auto file = pack_file("/x.js", body, quality);
  if (!file) throw std::runtime_error(file.error().message);
  return file.value().compressed;
}

// The fixed seed 7 gives the same bytes on every run. Each char keeps only the low byte of a
// 32-bit draw, so the text barely compresses.
std::string noise(std::size_t size) {
  std::mt19937 random{7};
  std::string text(size, '\0');
  for (char& c : text) c = static_cast<char>(random());
  return text;
}

TEST(Brotli, RoundTripsBodiesOfEverySize) {
  // The bodies cover the edge sizes and kinds: empty, one byte, a long run of one letter,
  // incompressible noise, and multi-byte UTF-8.
  const std::string bodies[] = {"", "a", std::string(100000, 'x'), noise(70000),
                                "<!doctype html>\n<p>Ambrin Tesk \xe2\x80\x99 rose</p>\n"};
  for (const std::string& body : bodies) {
    for (const int quality : {1, 5, ship_quality}) {
      const auto decoded = brotli_decode(packed(body, quality), body.size());
      ASSERT_TRUE(decoded.ok()) << decoded.error().message;
      EXPECT_EQ(decoded.value(), body);
    }
  }
}

// The size passed to brotli_decode must equal the real body size exactly; any guess above or below
// it is refused.
TEST(Brotli, RefusesAWrongSize) {
  const std::string body(5000, 'q');
  const auto bytes = packed(body);
  // A limit two below reports only that the body exceeds 4998, while a limit one below (4999)
  // reports the real 5000. The two cases take different messages.
  const auto longer = brotli_decode(bytes, body.size() - 2);
  ASSERT_FALSE(longer.ok());
  EXPECT_EQ(longer.error().message, "brotli: the body is longer than 4998 bytes");
  const auto one_longer = brotli_decode(bytes, body.size() - 1);
  ASSERT_FALSE(one_longer.ok());
  EXPECT_EQ(one_longer.error().message, "brotli: the body is 5000 bytes, not 4999");
  const auto shorter = brotli_decode(bytes, body.size() + 10);
  ASSERT_FALSE(shorter.ok());
  EXPECT_EQ(shorter.error().message, "brotli: the body is 5000 bytes, not 5010");
  const auto by_one = brotli_decode(bytes, body.size() + 1);
  // One byte over is refused too; only the outcome is checked here, not the message.
  EXPECT_FALSE(by_one.ok());
}

TEST(Brotli, RefusesDamagedStreams) {
  const std::string body = noise(3000);
  auto bytes = packed(body);

  // Dropping the final byte leaves a stream that stops before its end marker.
  const std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 1);
  const auto truncated = brotli_decode(cut, body.size());
  ASSERT_FALSE(truncated.ok());
  EXPECT_EQ(truncated.error().message, "brotli: the stream ends early");

  auto trailing = bytes;
  // A single byte after a complete stream counts as damage, not padding.
  trailing.push_back(0);
  const auto extra = brotli_decode(trailing, body.size());
  ASSERT_FALSE(extra.ok());
  EXPECT_EQ(extra.error().message, "brotli: bytes follow the end of the stream");

  // The exact error depends on where decoding gives up on the filler, so only the "brotli: "
  // prefix is required.
  const std::vector<std::uint8_t> garbage(64, 0xff);
  const auto nonsense = brotli_decode(garbage, 100);
  ASSERT_FALSE(nonsense.ok());
  EXPECT_TRUE(nonsense.error().message.starts_with("brotli: ")) << nonsense.error().message;

  // Zero input bytes are refused even when zero output is expected, because the packer gives an
  // empty body a non-empty stream (see the "" case above).
  EXPECT_FALSE(brotli_decode({}, 0).ok());
}

}  // namespace
}  // namespace ambrin
