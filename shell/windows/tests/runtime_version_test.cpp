// Reading the WebView2 runtime's versions and putting them in order.
#include "windows/runtime_version.hpp"

#include <gtest/gtest.h>

namespace ambrin::windows {
namespace {

TEST(RuntimeVersion, ReadsFourNumbers) {
  EXPECT_EQ(parse_runtime_version("131.0.2903.40"), (RuntimeVersion{131, 0, 2903, 40}));
  EXPECT_EQ(parse_runtime_version("0.0.0.0"), (RuntimeVersion{0, 0, 0, 0}));
  // Each of these breaks one rule: no text, too few or too many parts, an empty part, a leading or
  // trailing dot, a letter, a surrounding space, a number beyond 32 bits, or a sign.
  for (const char* text : {"", "131", "131.0.2903", "131.0.2903.40.1", "131..2903.40", ".1.2.3", "1.2.3.", "1.2.3.x",
                           " 1.2.3.4", "1.2.3.4 ", "99999999999.0.0.0", "-1.0.0.0"}) {
    EXPECT_FALSE(parse_runtime_version(text)) << '"' << text << '"';
  }
}

TEST(RuntimeVersion, OrdersByEachNumberInTurn) {
  // The first number that differs decides, whatever follows. 130 loses to 131 despite larger later
  // parts, and 2904 beats 2903 even though 0 is less than 40.
  const auto minimum = *parse_runtime_version("131.0.2903.40");
  EXPECT_LT(*parse_runtime_version("130.9.9999.99"), minimum);
  EXPECT_LT(*parse_runtime_version("131.0.2903.39"), minimum);
  EXPECT_FALSE(*parse_runtime_version("131.0.2903.40") < minimum);
  EXPECT_FALSE(*parse_runtime_version("131.0.2904.0") < minimum);
  // Numbers, not text: 1000 comes after 999.
  EXPECT_LT(*parse_runtime_version("999.0.0.0"), *parse_runtime_version("1000.0.0.0"));
}

}  // namespace
}  // namespace ambrin::windows
