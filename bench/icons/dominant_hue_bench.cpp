#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

#include "../budget.h"
#include "icons/dominant_hue.h"
#include "platform/bitmap.h"

namespace {

// A 256-pixel jumbo icon with a colour wheel-like gradient, so every sample takes the full path.
velora::platform::Bitmap gradient_icon(int size) {
    velora::platform::Bitmap b;
    b.width = size;
    b.height = size;
    b.pixels.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const auto r = static_cast<std::uint32_t>(x * 255 / (size - 1));
            const auto g = static_cast<std::uint32_t>(y * 255 / (size - 1));
            const auto blue = static_cast<std::uint32_t>(255 - r / 2);
            b.pixels[static_cast<std::size_t>(y * size + x)] = 0xFF000000u | (r << 16) | (g << 8) | blue;
        }
    }
    return b;
}

void BM_DominantHue(benchmark::State& state) {
    const auto icon = gradient_icon(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(velora::dominant_hue(icon));
    }
    // Once per new icon, inside the frame step that first shows it.
    velora::bench::report_budget(state, 100.0, "100 us (once per new icon, within one frame's slack)");
}
BENCHMARK(BM_DominantHue)->Arg(48)->Arg(256)->Unit(benchmark::kMicrosecond);

}  // namespace
