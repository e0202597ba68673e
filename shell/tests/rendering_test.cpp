// Tests of finding a GPU render node, which decides how the web view draws.
#include <gtest/gtest.h>

#include <vector>

#include "linux/rendering.hpp"
#include "tests/temp_dir.hpp"

namespace ambrin {
namespace {

struct Devices {
  const char* what;
  std::vector<const char*> files;
  bool render_node;
};

TEST(Rendering, RenderNodeFound) {
  const std::vector<Devices> cases = {
      {"no devices at all", {}, false},
      {"a display card only", {"card0"}, false},
      {"a render node", {"card0", "renderD128"}, true},
      {"another render node", {"renderD129"}, true},
      {"a name that only starts alike", {"render"}, false},
  };
  for (const auto& devices : cases) {
    const testing::TempDir dir;
    for (const char* name : devices.files) dir.write(name, "");
    EXPECT_EQ(has_render_node(dir.path().string()), devices.render_node) << devices.what;
  }
  const testing::TempDir dir;
  EXPECT_FALSE(has_render_node((dir.path() / "missing").string())) << "no such folder";
}

}  // namespace
}  // namespace ambrin
