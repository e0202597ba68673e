// Tests of how the window and its web view draw: with a GPU or on the CPU.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "linux/rendering.hpp"
#include "tests/temp_dir.hpp"

namespace ambrin {
namespace {

// One case: a label, the names of empty files to create in a temporary folder that is given as the
// device folder, and whether has_render_node should report a render node there.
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
    // Each case gets a fresh folder. The table shows that "card0" alone and a bare "render" are
    // not enough, while "renderD128" or "renderD129" is.
    EXPECT_EQ(has_render_node(dir.path().string()), devices.render_node) << devices.what;
  }
  const testing::TempDir dir;
  // A folder that does not exist reports no render node rather than failing.
  EXPECT_FALSE(has_render_node((dir.path() / "missing").string())) << "no such folder";
}

TEST(Rendering, CairoDrawsTheWindowOnlyWithoutAGpuAndUnlessAsked) {
  // Fields: render_node says whether to create renderD128. already is the renderer variable before
  // the call, or null to unset it. chosen is choose_renderer's expected result. after is the
  // variable's expected value afterwards, with null meaning unset.
  struct Case {
    const char* what;
    bool render_node;
    const char* already;  // the variable before, or none
    bool chosen;
    const char* after;
  };
  const std::vector<Case> cases = {
      {"no GPU", false, nullptr, true, "cairo"},
      {"a GPU", true, nullptr, false, nullptr},
      {"no GPU, the player's own choice", false, "ngl", false, "ngl"},
  };
  for (const auto& each : cases) {
    const testing::TempDir devices;
    if (each.render_node) devices.write("renderD128", "");
    if (each.already) {
      // The last argument, TRUE, overwrites any value left by an earlier case.
      g_setenv(renderer_variable, each.already, TRUE);
    } else {
      g_unsetenv(renderer_variable);
    }
    EXPECT_EQ(choose_renderer(devices.path().string()), each.chosen) << each.what;
    const char* after = g_getenv(renderer_variable);
    // An unset variable is mapped to "none" on both sides, so a null and a string can be compared
    // and printed.
    EXPECT_EQ(after ? std::string{after} : "none", each.after ? std::string{each.after} : "none") << each.what;
  }
  // Unsets the variable at the end, so later tests do not inherit the last case's value.
  g_unsetenv(renderer_variable);
}

}  // namespace
}  // namespace ambrin
