// Handing a frame to a dock window on a real X server: the seven-tile dock's picture at scale
// 1 / 1.5 / 2, sent whole (every frame before the dirty rectangle, and still the first frame and a
// new size), with one tile's rectangle dirty (a hover), and with nothing dirty (a step that changed
// nothing). MIT-SHM where the server has it, as the program does; the time includes the round trip
// that waits for the server to read the segment. Needs $DISPLAY (run under xvfb-run); without one the
// benchmarks report an error and time nothing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_dock_window.h"

namespace {

using velora::ScreenRect;
using velora::platform::x11::DockWindow;
using velora::platform::x11::RootEvents;
using velora::platform::x11::XConnection;

enum class Part { Whole, OneTile, Nothing };

void upload(benchmark::State& state, Part part) {
    const float scale = static_cast<float>(state.range(0)) / 100.0F;
    auto x = XConnection::open(nullptr, RootEvents::Ignore);
    if (x == nullptr) {
        state.SkipWithError("no X display");
        return;
    }
    // The seven-tile dock: 7 tiles of 58 units with their gaps, 74 units high with its shadow.
    const int width = static_cast<int>(std::ceil(470.0F * scale));
    const int height = static_cast<int>(std::ceil(86.0F * scale));
    DockWindow window(*x, 40, 40, static_cast<unsigned>(width), static_cast<unsigned>(height));
    window.show();
    std::vector<std::uint32_t> frames[2] = {
        std::vector<std::uint32_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                   0xFF202830U),
        std::vector<std::uint32_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                   0xFF303840U)};
    const ScreenRect whole{0, 0, width, height};
    const auto unit = [scale](float u) { return static_cast<std::int32_t>(std::lround(u * scale)); };
    const ScreenRect tile{unit(140.0F), unit(6.0F), unit(210.0F), unit(76.0F)};
    window.update(40, 40, width, height, frames[0], whole);
    const std::uint64_t first = window.pixels_put();
    std::size_t i = 0;
    for (auto _ : state) {
        i ^= 1U;
        const ScreenRect dirty = part == Part::Whole ? whole : part == Part::OneTile ? tile : ScreenRect{};
        benchmark::DoNotOptimize(window.update(40, 40, width, height, frames[i], dirty));
    }
    state.counters["pixels_per_frame"] = benchmark::Counter(static_cast<double>(window.pixels_put() - first),
                                                            benchmark::Counter::kAvgIterations);
}

void BM_DockUploadWhole(benchmark::State& state) {
    upload(state, Part::Whole);
}
void BM_DockUploadOneTile(benchmark::State& state) {
    upload(state, Part::OneTile);
}
void BM_DockUploadNothing(benchmark::State& state) {
    upload(state, Part::Nothing);
}

}  // namespace

BENCHMARK(BM_DockUploadWhole)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DockUploadOneTile)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DockUploadNothing)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);
