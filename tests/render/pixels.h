// Reading back what the Cairo canvas drew: straight (unpremultiplied) colours at pixel centres,
// colour distance with a tolerance for anti-aliasing, and ink bounds of a region.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/bitmap.h"

namespace velora::test {

// Turns bitmap pixels into channel values that tests can compare and print. A packed pixel goes
// through `straight`, which undoes the alpha multiplication, while a colour constant goes through
// `argb`, which only splits the bytes; both give an Argb for comparison or for a failure message.
// InkBox and `all_transparent` work on the raw pixels instead.
struct Argb {
    int a = 0;
    int r = 0;
    int g = 0;
    int b = 0;
};

// Divides with rounding to nearest: 0x80400000 has alpha 128 and red 64, so red becomes (64 * 255
// + 64) / 128 = 128. Zero alpha returns early with zero channels, which also avoids dividing by
// zero.
inline Argb straight(std::uint32_t p) {
    Argb c;
    c.a = static_cast<int>(p >> 24);
    if (c.a == 0) {
        return c;
    }
    auto un = [&](std::uint32_t v) {
        return static_cast<int>((v * 255U + static_cast<std::uint32_t>(c.a) / 2U) /
                                static_cast<std::uint32_t>(c.a));
    };
    c.r = un((p >> 16) & 0xFFU);
    c.g = un((p >> 8) & 0xFFU);
    c.b = un(p & 0xFFU);
    return c;
}

inline Argb straight_at(const platform::Bitmap& bmp, int x, int y) {
    return straight(bmp.at(x, y));
}

inline Argb argb(std::uint32_t c) {
    return Argb{static_cast<int>(c >> 24), static_cast<int>((c >> 16) & 0xFF),
                static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF)};
}

inline int max_channel_diff(const Argb& x, const Argb& y) {
    int d = std::abs(x.a - y.a);
    d = std::max(d, std::abs(x.r - y.r));
    d = std::max(d, std::abs(x.g - y.g));
    return std::max(d, std::abs(x.b - y.b));
}

inline std::string describe(const Argb& c) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", c.a, c.r, c.g, c.b);
    return buf;
}

// Bounding box of pixels whose alpha reaches `min_alpha` inside [x0, x1) x [y0, y1).
struct InkBox {
    // Starting values lie beyond any real pixel, so the first hit replaces all four, and an
    // untouched box reports itself empty. Edges are inclusive, hence the + 1 in the sizes.
    int left = 1 << 30;
    int top = 1 << 30;
    int right = -1;
    int bottom = -1;
    bool empty() const { return right < left; }
    int height() const { return empty() ? 0 : bottom - top + 1; }
    int width() const { return empty() ? 0 : right - left + 1; }
};

// The region is clipped to the bitmap, so callers may pass bounds outside it. The default
// threshold leaves out faint anti-aliased rims.
inline InkBox ink_box(const platform::Bitmap& bmp, int x0, int y0, int x1, int y1, int min_alpha = 48) {
    InkBox box;
    for (int y = std::max(y0, 0); y < std::min(y1, bmp.height); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, bmp.width); ++x) {
            if (static_cast<int>(bmp.at(x, y) >> 24) >= min_alpha) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

// Compares whole pixels, so leftover colour under zero alpha also counts as drawn.
inline bool all_transparent(const platform::Bitmap& bmp) {
    for (std::uint32_t p : bmp.pixels) {
        if (p != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace velora::test
