// How the web view draws its page: composited through the GPU, or painted by the CPU.
#pragma once

#include <webkit/webkit.h>

#include <string>

namespace ambrin {

// The kernel's folder of graphics devices.
inline constexpr const char* graphics_devices = "/dev/dri";

// True when FOLDER holds a GPU render node ("renderD128", ...) that this
// process may open for reading and writing.
bool has_render_node(const std::string& folder);

// The engine composites every frame through GL. Without a render node that
// GL is Mesa's software rasteriser (a machine or virtual machine without a
// GPU, a virtual X display): the first frame then waits for shaders compiled
// on the CPU and each frame is drawn and copied twice, which made the
// window's first paint about 1.5 s late in about half of the starts. There
// the CPU paints the page directly; with a GPU the engine's default stays.
void choose_acceleration(WebKitSettings* settings, const std::string& devices = graphics_devices);

}  // namespace ambrin
