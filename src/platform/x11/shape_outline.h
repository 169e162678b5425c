// The outline a dock window is cut to when no compositing manager blends its translucent pixels:
// without one, the server shows a pixel's colour whatever its alpha, so the transparent corners
// around the rounded body would be black squares. The outline is the set of pixels at least half as
// opaque as the window's most opaque one: a dock faded to its idle opacity keeps its outline, and
// the faint anti-aliased fringe, which would show dark, is left out.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace velora::platform::x11 {

struct OutlineRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const OutlineRect&, const OutlineRect&) = default;
};

// `pixels` holds `height` rows of `width` premultiplied 0xAARRGGBB values, `stride` values apart.
// The answer is in the Shape extension's YX-banded order: runs of kept pixels, top to bottom and left
// to right, with equal runs of neighbouring rows joined into one taller rectangle. A window with no
// opaque pixel at all gives no rectangle (nothing shows).
std::vector<OutlineRect> opaque_outline(std::span<const std::uint32_t> pixels, int width, int height,
                                        int stride);

}  // namespace velora::platform::x11
