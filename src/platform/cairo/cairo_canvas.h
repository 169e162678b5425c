// Canvas over Cairo and Pango: the drawing backend of the Linux build and of the pixel tests. It
// draws straight into the Bitmap's pixels (Cairo's ARGB32 is premultiplied 0xAARRGGBB in native
// byte order, the Bitmap's own layout). Leaves out nothing of the Canvas seam.
#pragma once

#include <memory>

#include "platform/canvas.h"

namespace velora::platform::cairo {

class CairoCanvasFactory final : public CanvasFactory {
  public:
    std::unique_ptr<Canvas> open(Bitmap& target, float scale) noexcept override;
};

// Convenience for callers that hold no factory.
std::unique_ptr<Canvas> open_cairo_canvas(Bitmap& target, float scale) noexcept;

// Writes a premultiplied bitmap as a PNG file; false when the file cannot be written.
bool write_png(const Bitmap& image, const char* path) noexcept;

}  // namespace velora::platform::cairo
