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

// Device pixels by their edges: on the virtual screen, as the systems report them (GetWindowRect,
// the monitor and work-area rectangles, _NET_FRAME_EXTENTS around X11 geometry), or within one
// window's picture (the part of a frame that changed); right and bottom are exclusive. Any four
// values may arrive, an inverted one included: readers clamp, never assume.
struct ScreenRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// All of a width x height picture, as a dirty rectangle.
inline constexpr ScreenRect whole_picture(std::int32_t width, std::int32_t height) {
    return ScreenRect{0, 0, width, height};
}

// `dirty` cut to a width x height picture; empty (all zero) when nothing of it lies inside.
inline constexpr ScreenRect clamp_to_picture(ScreenRect dirty, std::int32_t width, std::int32_t height) {
    const std::int32_t left = dirty.left < 0 ? 0 : dirty.left;
    const std::int32_t top = dirty.top < 0 ? 0 : dirty.top;
    const std::int32_t right = dirty.right > width ? width : dirty.right;
    const std::int32_t bottom = dirty.bottom > height ? height : dirty.bottom;
    if (left >= right || top >= bottom) {
        return ScreenRect{};
    }
    return ScreenRect{left, top, right, bottom};
}

inline constexpr bool rect_empty(ScreenRect r) {
    return r.left >= r.right || r.top >= r.bottom;
}

// The smallest rectangle holding both; an empty one adds nothing.
inline constexpr ScreenRect unite(ScreenRect a, ScreenRect b) {
    if (rect_empty(a)) {
        return rect_empty(b) ? ScreenRect{} : b;
    }
    if (rect_empty(b)) {
        return a;
    }
    return ScreenRect{a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
                      a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}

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
