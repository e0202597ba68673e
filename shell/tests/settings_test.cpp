// Tests of the program's fixed settings.
#include "core/settings.hpp"

#include <gtest/gtest.h>

namespace ambrin {
namespace {

TEST(Settings, NameAndIdentifier) {
  EXPECT_EQ(settings::product_name, "Ambrin Tesk");
  // Changing it would lose every player's garden.
  EXPECT_EQ(settings::application_id, "net.ambrintesk.AmbrinTesk");
  EXPECT_EQ(settings::start_page, "index.html");
  EXPECT_EQ(settings::start_path, "/index.html");
}

TEST(Settings, Window) {
  const auto& window = settings::main_window;
  EXPECT_EQ(window.label, "main");
  EXPECT_EQ(window.title, "Ambrin Tesk");
  EXPECT_EQ(window.width, 480);
  EXPECT_EQ(window.height, 800);
  EXPECT_EQ(window.min_width, 320);
  EXPECT_EQ(window.min_height, 480);
  EXPECT_TRUE(window.resizable);
  EXPECT_TRUE(window.decorated);
  EXPECT_FALSE(window.developer_tools);
}

}  // namespace
}  // namespace ambrin
