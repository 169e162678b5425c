// The outline a dock window is cut to without a compositing manager, worked out on every frame
// that changes the picture: a dock with its tile card open (a rounded body and a rounded card
// above it, an anti-aliased edge, a faint shadow) at scale 1, 1.5 and 2.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/x11/shape_outline.h"

namespace {

struct RoundRect {
    float left, top, right, bottom, radius;
};

// Coverage of a pixel centre by a rounded rectangle, with a one-pixel soft edge.
float coverage(const RoundRect& r, float x, float y) {
    const float cx = std::clamp(x, r.left + r.radius, r.right - r.radius);
    const float cy = std::clamp(y, r.top + r.radius, r.bottom - r.radius);
    const float d = std::hypot(x - cx, y - cy) - r.radius;
    return std::clamp(0.5F - d, 0.0F, 1.0F);
}

std::vector<std::uint32_t> dock_with_card(int width, int height, float scale) {
    const RoundRect card{8 * scale, 8 * scale, 242 * scale, 104 * scale, 12 * scale};
    const RoundRect body{(250 - 58) / 2.0F * scale, 112 * scale, (250 + 58) / 2.0F * scale, 170 * scale,
                         14 * scale};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float fx = static_cast<float>(x) + 0.5F;
            const float fy = static_cast<float>(y) + 0.5F;
            float a = std::max(coverage(card, fx, fy), coverage(body, fx, fy)) * 0.92F;
            // A faint shadow around both.
            const RoundRect shadow_card{card.left - 4 * scale, card.top - 2 * scale, card.right + 4 * scale,
                                        card.bottom + 6 * scale, card.radius + 4 * scale};
            a = std::max(a, coverage(shadow_card, fx, fy) * 0.12F);
            const auto alpha = static_cast<std::uint32_t>(a * 255.0F + 0.5F);
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)] =
                alpha << 24 | (alpha / 8) << 16 | (alpha / 7) << 8 | (alpha / 5);
        }
    }
    return pixels;
}

void BM_OpaqueOutlineDockWithCard(benchmark::State& state) {
    const float scale = static_cast<float>(state.range(0)) / 2.0F;
    const int width = static_cast<int>(250 * scale);
    const int height = static_cast<int>(178 * scale);
    const std::vector<std::uint32_t> pixels = dock_with_card(width, height, scale);
    std::size_t rects = 0;
    for (auto _ : state) {
        auto outline = velora::platform::x11::opaque_outline(pixels, width, height, width);
        rects = outline.size();
        benchmark::DoNotOptimize(outline.data());
    }
    state.counters["rects"] = static_cast<double>(rects);
    state.counters["pixels"] = static_cast<double>(width) * height;
}

// Arguments: twice the scale.
BENCHMARK(BM_OpaqueOutlineDockWithCard)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
