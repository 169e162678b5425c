// Drawing the panels on the canvas (Cairo on Linux, GDI+ on Windows) at the scales docks run at: the settings
// panel (the densest panel: texts, slider, switches, segments, legend) and, for comparison, the User Guide
// page with its wrapped paragraphs. Drawing only; the bitmap is cleared outside the timing.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "../budget.h"
#include "bench_canvas.h"
#include "layout/panel_blocks.h"
#include "render/frame_inputs.h"
#include "render/panels.h"

namespace {

using namespace velora;

constexpr PointF kOrigin{8.0F, 8.0F};

FrameInputs settings_inputs(Language language) {
    FrameInputs in;
    in.panel = DockPanel::of(DockPanelKind::Settings);
    in.layout.settings = settings_block_at(kOrigin);
    in.language = language;
    in.icon_order = IconOrder::Name;
    in.launch_at_startup = true;
    in.hot = HotControl{HotKind::OrderSegment, 2, 0};
    return in;
}

platform::Bitmap bitmap_for(SizeF size, float scale) {
    return platform::blank_bitmap(static_cast<int>((size.width + 16.0F) * scale) + 1,
                                  static_cast<int>((size.height + 16.0F) * scale) + 1);
}

template <typename Draw>
void run(benchmark::State& state, const FrameInputs& in, SizeF size, Draw draw) {
    const float scale = static_cast<float>(state.range(0)) / 100.0F;
    platform::Bitmap bmp = bitmap_for(size, scale);
    bench::DirectCanvases canvases;
    for (auto _ : state) {
        state.PauseTiming();
        std::fill(bmp.pixels.begin(), bmp.pixels.end(), 0U);
        state.ResumeTiming();
        auto canvas = canvases.open(bmp, scale);
        draw(*canvas, in);
        canvas->flush();
        benchmark::DoNotOptimize(bmp.pixels.data());
    }
    // Drawing only: the panel's part of presenting its dock.
    velora::bench::report_budget(state,
                                 scale <= 1.0F   ? 1000.0
                                 : scale <= 1.5F ? 2000.0
                                                 : 3000.0,
                                 "the dock's present budget (1 / 2 / 3 ms at scale 1 / 1.5 / 2)");
}

void BM_SettingsPanelEnglish(benchmark::State& state) {
    run(state, settings_inputs(Language::English), kSettingsPanelSize, draw_settings_panel);
}

void BM_SettingsPanelChinese(benchmark::State& state) {
    run(state, settings_inputs(Language::Chinese), kSettingsPanelSize, draw_settings_panel);
}

void BM_SettingsPanelWithError(benchmark::State& state) {
    FrameInputs in = settings_inputs(Language::Chinese);
    in.settings_error = "写入开机启动项失败 (错误 5)";
    run(state, in, kSettingsPanelSize, draw_settings_panel);
}

void BM_UserGuidePage(benchmark::State& state) {
    FrameInputs in;
    in.layout.page = page_block_at(PageKind::UserGuide, kOrigin);
    in.layout.page_kind = PageKind::UserGuide;
    in.language = Language::English;
    run(state, in, kUserGuidePageSize, draw_page);
}

// Scales in percent: 1, 1.5 and 2.
BENCHMARK(BM_SettingsPanelEnglish)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SettingsPanelChinese)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SettingsPanelWithError)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UserGuidePage)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
