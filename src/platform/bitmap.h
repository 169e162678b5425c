// A 32-bit image with premultiplied alpha, the form app icons take once loaded and the form the
// canvas draws. Each pixel is 0xAARRGGBB with R, G and B already multiplied by A / 255, rows top
// first, no padding between rows (pixels.size() == width * height).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velora::platform {

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    bool empty() const { return width <= 0 || height <= 0; }
    // The pixel at column x, row y; both must lie inside the image.
    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    friend bool operator==(const Bitmap&, const Bitmap&) = default;
};

inline constexpr std::uint32_t pixel_alpha(std::uint32_t argb) {
    return argb >> 24;
}
inline constexpr std::uint32_t pixel_red(std::uint32_t argb) {
    return (argb >> 16) & 0xFF;
}
inline constexpr std::uint32_t pixel_green(std::uint32_t argb) {
    return (argb >> 8) & 0xFF;
}
inline constexpr std::uint32_t pixel_blue(std::uint32_t argb) {
    return argb & 0xFF;
}

}  // namespace velora::platform
