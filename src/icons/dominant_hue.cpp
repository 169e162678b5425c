#include "icons/dominant_hue.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace velora {
namespace {

constexpr std::uint32_t kMinAlpha = 96;
constexpr float kMinChroma = 0.08F;
constexpr float kMinTotalWeight = 2.0F;
constexpr float kRadiansPerDegree = 0.017453292F;
constexpr float kDegreesPerRadian = 57.29578F;

// Samples are judged by their straight colour, as reading a pixel back from a premultiplied
// bitmap gives it; premultiplied values would make half-transparent pixels look greyer.
float straight_channel(std::uint32_t premultiplied, std::uint32_t alpha) {
    const std::uint32_t straight = std::min<std::uint32_t>(255, (premultiplied * 255 + alpha / 2) / alpha);
    return static_cast<float>(straight) / 255.0F;
}

}  // namespace

float dominant_hue(const platform::Bitmap& bitmap) {
    const int w = bitmap.width;
    const int h = bitmap.height;
    if (w <= 0 || h <= 0 ||
        bitmap.pixels.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {
        return kNoHue;
    }
    const int step_x = std::max(w / 24, 1);
    const int step_y = std::max(h / 24, 1);
    float x_sum = 0.0F;
    float y_sum = 0.0F;
    float total = 0.0F;
    for (int y = step_y / 2; y < h; y += step_y) {
        for (int x = step_x / 2; x < w; x += step_x) {
            const std::uint32_t argb = bitmap.at(x, y);
            const std::uint32_t alpha = platform::pixel_alpha(argb);
            if (alpha < kMinAlpha) {
                continue;
            }
            const float r = straight_channel(platform::pixel_red(argb), alpha);
            const float g = straight_channel(platform::pixel_green(argb), alpha);
            const float b = straight_channel(platform::pixel_blue(argb), alpha);
            const float max = std::max({r, g, b});
            const float min = std::min({r, g, b});
            const float chroma = max - min;
            if (chroma < kMinChroma) {
                continue;
            }
            // Only the angle's cosine and sine count, so a negative sector (magenta's -1 for 300
            // degrees) needs no wrapping.
            float sector = 0.0F;
            if (max == r) {
                sector = (g - b) / chroma;
            } else if (max == g) {
                sector = (b - r) / chroma + 2.0F;
            } else {
                sector = (r - g) / chroma + 4.0F;
            }
            const float angle = sector * 60.0F * kRadiansPerDegree;
            const float weight = static_cast<float>(alpha) / 255.0F * chroma;
            x_sum += std::cos(angle) * weight;
            y_sum += std::sin(angle) * weight;
            total += weight;
        }
    }
    if (total < kMinTotalWeight) {
        return kNoHue;
    }
    float hue = std::atan2(y_sum, x_sum) * kDegreesPerRadian;
    if (hue < 0.0F) {
        hue += 360.0F;
        // A hue a hair below zero rounds up to 360 in single precision, which would read as
        // "no dominant colour"; it is red.
        if (hue >= 360.0F) {
            hue = 0.0F;
        }
    }
    return hue;
}

}  // namespace velora
