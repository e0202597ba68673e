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

// The variable GTK reads for the renderer that draws its windows.
inline constexpr const char* renderer_variable = "GSK_RENDERER";

// GTK draws the window through GL as well, and without a render node its
// set-up is software GL's again, before the window's first frame. There
// cairo draws the window's one picture, the page, on the CPU at once. Sets
// the variable before GTK starts, unless it is set already; true when it
// was set here, so programs started from the window can be spared it.
bool choose_renderer(const std::string& devices = graphics_devices);

}  // namespace ambrin
