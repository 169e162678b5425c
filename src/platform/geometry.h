// Points and rectangles shared by the core and the backends: one float rectangle in layout units
// (the layout, the renderer and the canvas seam use it, so a rectangle laid out once is drawn and
// hit-tested as it stands), one integer rectangle in device pixels on the virtual screen (displays,
// work areas, other programs' windows), and the position and size of a window of our own.
#pragma once

#include <cstdint>

namespace velora {

struct PointF {
    float x = 0.0F;
    float y = 0.0F;
    friend bool operator==(const PointF&, const PointF&) = default;
};

struct RectF {
    float x = 0.0F;
    float y = 0.0F;
    float width = 0.0F;
    float height = 0.0F;

    float right() const { return x + width; }
    float bottom() const { return y + height; }
    PointF centre() const { return {x + width / 2.0F, y + height / 2.0F}; }
    // Inclusive on both ends, as every hit test is.
    bool contains(PointF p) const { return x <= p.x && p.x <= x + width && y <= p.y && p.y <= y + height; }
    friend bool operator==(const RectF&, const RectF&) = default;
};

// Virtual-screen device pixels by their edges, as the systems report them (GetWindowRect, the
// monitor and work-area rectangles, _NET_FRAME_EXTENTS around X11 geometry); right and bottom are
// exclusive. Any four values may arrive, an inverted one included: readers clamp, never assume.
struct ScreenRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// A dock window's position and size in device pixels: what we ask the system for, so the size is
// kept as computed (at least 1) even where the position lies at the end of the coordinate range.
struct WindowBounds {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const WindowBounds&, const WindowBounds&) = default;
};

}  // namespace velora
