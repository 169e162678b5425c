// The program's own icon, drawn at any size: the tray icon on Linux and the source of the Windows
// icon resource (tools/make_app_icon). One drawing, so every platform shows the same artwork.
#pragma once

#include "platform/canvas.h"

namespace velora {

// Draws the icon into a square of `size` layout units at the origin.
void draw_app_icon(platform::Canvas& canvas, float size);

}  // namespace velora
