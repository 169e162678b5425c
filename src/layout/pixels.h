// Unit-to-pixel conversions shared by placement, window rectangles and the tooltip fit.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace velora::pixels {

inline std::int32_t saturate(double v) {
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    if (std::isnan(v)) {
        return 0;
    }
    if (v <= lo) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (v >= hi) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(v);
}

// Halves away from zero.
inline std::int32_t round_px(float units, float scale) {
    return saturate(std::round(static_cast<double>(units * scale)));
}

inline std::int32_t ceil_px(float units, float scale) {
    return saturate(std::ceil(static_cast<double>(units * scale)));
}

// A size in pixels that is never empty.
inline std::int32_t round_size_px(float units, float scale) {
    const std::int32_t v = round_px(units, scale);
    return v < 1 ? 1 : v;
}

inline std::int32_t ceil_size_px(float units, float scale) {
    const std::int32_t v = ceil_px(units, scale);
    return v < 1 ? 1 : v;
}

}  // namespace velora::pixels
