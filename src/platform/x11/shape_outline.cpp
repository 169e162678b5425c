#include "platform/x11/shape_outline.h"

#include <algorithm>
#include <cstddef>

namespace velora::platform::x11 {
namespace {

struct Run {
    int left = 0;
    int right = 0;  // one past the last kept pixel
    friend bool operator==(const Run&, const Run&) = default;
};

void runs_of_row(const std::uint32_t* row, int width, std::uint32_t threshold, std::vector<Run>& out) {
    out.clear();
    int x = 0;
    while (x < width) {
        while (x < width && (row[x] >> 24) < threshold) {
            ++x;
        }
        const int left = x;
        while (x < width && (row[x] >> 24) >= threshold) {
            ++x;
        }
        if (x > left) {
            out.push_back({left, x});
        }
    }
}

}  // namespace

std::vector<OutlineRect> opaque_outline(std::span<const std::uint32_t> pixels, int width, int height,
                                        int stride) {
    std::vector<OutlineRect> rects;
    if (width <= 0 || height <= 0 || stride < width ||
        pixels.size() < static_cast<std::size_t>(height - 1) * static_cast<std::size_t>(stride) +
                            static_cast<std::size_t>(width)) {
        return rects;
    }
    auto row_at = [&](int y) { return pixels.data() + static_cast<std::ptrdiff_t>(y) * stride; };
    std::uint32_t max_alpha = 0;
    for (int y = 0; y < height && max_alpha < 255; ++y) {
        const std::uint32_t* row = row_at(y);
        for (int x = 0; x < width; ++x) {
            max_alpha = std::max(max_alpha, row[x] >> 24);
        }
    }
    if (max_alpha == 0) {
        return rects;
    }
    const std::uint32_t threshold = (max_alpha + 1) / 2;
    // A band is the rows since `band_top` whose runs are all equal to `band`.
    std::vector<Run> band;
    std::vector<Run> current;
    int band_top = 0;
    auto close_band = [&](int bottom) {
        for (const Run& r : band) {
            rects.push_back({r.left, band_top, r.right - r.left, bottom - band_top});
        }
    };
    for (int y = 0; y < height; ++y) {
        runs_of_row(row_at(y), width, threshold, current);
        if (y == 0 || current != band) {
            if (y > 0) {
                close_band(y);
            }
            band.swap(current);
            band_top = y;
        }
    }
    close_band(height);
    return rects;
}

}  // namespace velora::platform::x11
