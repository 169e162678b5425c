// Cutting a window to an outline (X Shape extension), for the windows the program draws with
// per-pixel alpha when no compositing manager blends them. The server must have the extension.
#pragma once

#include <vector>

#include "platform/x11/shape_outline.h"
#include "platform/x11/x11_xlib.h"

namespace velora::platform::x11 {

// The window shows only `outline` (window coordinates; nothing at all when it is empty).
void cut_window_to(Display* d, ::Window w, const std::vector<OutlineRect>& outline);
// The whole rectangle shows again.
void uncut_window(Display* d, ::Window w);

}  // namespace velora::platform::x11
