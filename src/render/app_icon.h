// The program's own icon, drawn at any size: the tray icon on Linux and the source of the Windows
// icon resource (tools/make_app_icon). One drawing, so every platform shows the same artwork.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas.h"

namespace velora {

// Draws the icon into a square of `size` layout units at the origin.
void draw_app_icon(platform::Canvas& canvas, float size);

// The icon as a premultiplied bitmap of size x size pixels (blank when the canvas cannot open).
platform::Bitmap app_icon_bitmap(platform::CanvasFactory& canvases, int size);

// A premultiplied bitmap's pixels in straight alpha (what tray protocols take), rounded to nearest.
std::vector<std::uint32_t> straight_alpha(const platform::Bitmap& bitmap);

}  // namespace velora
