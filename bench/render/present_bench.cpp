// Presenting one seven-tile dock: layout, drawing on the canvas (Cairo on Linux, GDI+ on Windows),
// the opacity pass and the window update. Budgets: 1 ms at scale 1, 3 ms at scale 2 (2 ms at 1.5,
// between the two); the same budgets hold with the tile card or the settings panel open above the
// tiles, and with the card's media row and the tooltip showing a track's cover.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "../budget.h"
#include "bench_canvas.h"
#include "icons/icon_sizes.h"
#include "layout/dock.h"
#include "media/cover_art.h"
#include "platform/fake/fake_desktop.h"
#include "platform/media_session_source.h"
#include "render/present.h"

namespace {

using namespace velora;

struct Scene {
    platform::fake::FakeDesktop desktop;
    Settings settings;
    Dock dock;
    platform::Instant now = platform::Instant{} + std::chrono::seconds(100);

    // covers: every tile is a media session's entry (the card gets its media row) with its own
    // cover, as the monitor hands them out.
    Scene(float scale, bool hovered, float activity, DockPanel panel = DockPanel::none(),
          bool covers = false) {
        desktop.record = false;
        platform::DisplayInfo display;
        display.device_name = "\\\\.\\DISPLAY1";
        display.monitor_rect = {0, 0, 3840, 2160};
        display.work_area = {0, 0, 3840, 2100};
        display.dpi = static_cast<std::uint32_t>(96.0F * scale);
        display.primary = true;
        desktop.displays = {display};
        const auto window = desktop.create_dock_window({});
        dock = make_dock(display, *window, DockAnchor{}, Placement::Bottom, now);
        dock.activity = activity;
        const PlaybackState states[] = {PlaybackState::Audio, PlaybackState::Video, PlaybackState::Paused,
                                        PlaybackState::NonMedia};
        for (int i = 0; i < 7; ++i) {
            MediaItem m;
            m.key = "demo:" + std::to_string(i);
            m.name = "Player " + std::to_string(i);
            m.title = "Track number " + std::to_string(i);
            m.artist = "Artist";
            m.state = states[i % 4];
            if (covers) {
                m.aumid = "Player" + std::to_string(i);
                m.controllable = true;
                m.can_previous = true;
                m.can_next = i != 2;  // the card's entry has one button dimmed
                m.cover = cover_picture(i);
            }
            dock.tiles.push_back(m);
        }
        if (hovered) {
            dock.hovered_tile = 3;
            dock.hover_key = "demo:3";
            dock.tooltip_visible = true;
            dock.tile_effects["demo:3"] = DockTile{1.0F, 1.0F};
        }
        dock.panel = std::move(panel);
        settings.language = Language::English;
    }

    // A decoded cover of the largest drawn size, with a gradient so no copy is a flat colour.
    static CoverRef cover_picture(int n) {
        const int edge = platform::kCoverEdgePixels;
        platform::Bitmap b = platform::blank_bitmap(edge, edge);
        for (int y = 0; y < edge; ++y) {
            for (int x = 0; x < edge; ++x) {
                b.pixels[static_cast<std::size_t>(y * edge + x)] =
                    0xFF000000U | (static_cast<std::uint32_t>(n * 30) << 16) |
                    (static_cast<std::uint32_t>(x * 3) << 8) | static_cast<std::uint32_t>(y * 3);
            }
        }
        return make_cover_art("bench:" + std::to_string(n), b);
    }
};

double budget_us(float scale) {
    return scale <= 1.0F ? 1000.0 : scale <= 1.5F ? 2000.0 : 3000.0;
}

const char* budget_label(float scale) {
    return scale <= 1.0F   ? "1 ms at scale 1"
           : scale <= 1.5F ? "2 ms at scale 1.5 (between 1 ms at 1 and 3 ms at 2)"
                           : "3 ms at scale 2";
}

// The same frame again and again, as while the pointer rests on a dock or a panel stays open. The
// first two frames are drawn before the timing (the second makes the layer pictures): they are the
// first-frame rows below, and under Wine one of them costs more than a whole short run.
void run(benchmark::State& state, bool hovered, float activity, DockPanel panel = DockPanel::none(),
         bool covers = false) {
    const float scale = static_cast<float>(state.range(0)) / 100.0F;
    Scene scene(scale, hovered, activity, std::move(panel), covers);
    bench::CanvasFactory canvases;
    const PresentSettings present{&scene.settings, false, std::nullopt};
    for (int i = 0; i < 2; ++i) {
        present_dock(scene.dock, present, scene.desktop, canvases, {}, scene.now);
    }
    for (auto _ : state) {
        present_dock(scene.dock, present, scene.desktop, canvases, {}, scene.now);
        benchmark::ClobberMemory();
    }
    velora::bench::report_budget(state, budget_us(scale), budget_label(scale));
}

void BM_PresentSevenTiles(benchmark::State& state) {
    run(state, false, 1.0F);
}
void BM_PresentSevenTilesHovered(benchmark::State& state) {
    run(state, true, 1.0F);
}
void BM_PresentSevenTilesIdleFaded(benchmark::State& state) {
    run(state, false, 0.0F);
}

// The hovered dock as the program presents it: with the window's last frame kept, so that each frame
// also works out its dirty rectangle against the last (empty here: the same frame again).
void BM_PresentSevenTilesHoveredDirtyRect(benchmark::State& state) {
    const float scale = static_cast<float>(state.range(0)) / 100.0F;
    Scene scene(scale, true, 1.0F);
    bench::CanvasFactory canvases;
    ShownFrames shown;
    const PresentSettings present{&scene.settings, false, std::nullopt};
    for (int i = 0; i < 3; ++i) {
        present_dock(scene.dock, present, scene.desktop, canvases, {}, scene.now, &shown);
    }
    for (auto _ : state) {
        present_dock(scene.dock, present, scene.desktop, canvases, {}, scene.now, &shown);
        benchmark::ClobberMemory();
    }
    const ScreenRect dirty = scene.desktop.windows.at(scene.dock.window).dirty;
    state.counters["dirty_pixels"] =
        static_cast<double>(std::max(0, dirty.right - dirty.left) * std::max(0, dirty.bottom - dirty.top));
    velora::bench::report_budget(state, budget_us(scale), budget_label(scale));
}

// A dock shrinking as the pointer leaves: activity steps from 1 to 0 over sixty frames and starts
// again, so every frame lays out and draws at a new size, as during the real animation.
void BM_PresentAnimating(benchmark::State& state) {
    const float scale = static_cast<float>(state.range(0)) / 100.0F;
    Scene scene(scale, false, 1.0F);
    scene.dock.placement = Placement::Bottom;
    bench::CanvasFactory canvases;
    const PresentSettings present{&scene.settings, false, std::nullopt};
    int frame = 0;
    for (auto _ : state) {
        scene.dock.activity = 1.0F - static_cast<float>(frame % 60) / 59.0F;
        ++frame;
        present_dock(scene.dock, present, scene.desktop, canvases, {}, scene.now);
        benchmark::ClobberMemory();
    }
    velora::bench::report_budget(state, budget_us(scale), budget_label(scale));
}

// Seven distinct 128 px icons, as the icon cache hands them out (premultiplied, opaque disc on
// transparent corners), for the tiles that show an app's icon instead of its avatar.
const std::vector<platform::Bitmap>& seven_icons() {
    static const std::vector<platform::Bitmap> icons = [] {
        std::vector<platform::Bitmap> out;
        for (std::uint32_t i = 0; i < 7; ++i) {
            platform::Bitmap b = platform::blank_bitmap(128, 128);
            for (int y = 0; y < 128; ++y) {
                for (int x = 0; x < 128; ++x) {
                    const int dx = x - 64;
                    const int dy = y - 64;
                    if (dx * dx + dy * dy < 60 * 60) {
                        b.pixels[static_cast<std::size_t>(y) * 128 + static_cast<std::size_t>(x)] =
                            0xFF000000U | ((i * 36U) << 16) | (static_cast<std::uint32_t>(x) << 8) |
                            static_cast<std::uint32_t>(y);
                    }
                }
            }
            out.push_back(std::move(b));
        }
        return out;
    }();
    return icons;
}

// The smaller copies the icon cache makes of each, as the program keeps them.
const std::vector<std::vector<platform::Bitmap>>& seven_icon_copies() {
    static const std::vector<std::vector<platform::Bitmap>> copies = [] {
        std::vector<std::vector<platform::Bitmap>> out;
        for (const platform::Bitmap& icon : seven_icons()) {
            out.push_back(halved_copies(icon));
        }
        return out;
    }();
    return copies;
}

TileIconLookup icon_lookup() {
    return [](const MediaItem& item, float device_px) -> const platform::Bitmap* {
        const std::size_t n = static_cast<std::size_t>(item.key.back() - '0');
        return n < seven_icons().size()
                   ? &bitmap_for_size(seven_icons()[n], seven_icon_copies()[n], device_px)
                   : nullptr;
    };
}

void BM_PresentSevenIcons(benchmark::State& state) {
    const float scale = static_cast<float>(state.range(0)) / 100.0F;
    Scene scene(scale, false, 1.0F);
    bench::CanvasFactory canvases;
    const PresentSettings present{&scene.settings, false, std::nullopt};
    const TileIconLookup icons = icon_lookup();
    for (int i = 0; i < 2; ++i) {
        present_dock(scene.dock, present, scene.desktop, canvases, icons, scene.now);
    }
    for (auto _ : state) {
        present_dock(scene.dock, present, scene.desktop, canvases, icons, scene.now);
        benchmark::ClobberMemory();
    }
    velora::bench::report_budget(state, budget_us(scale), budget_label(scale));
}

void BM_PresentAnimatingIcons(benchmark::State& state) {
    const float scale = static_cast<float>(state.range(0)) / 100.0F;
    Scene scene(scale, false, 1.0F);
    bench::CanvasFactory canvases;
    const PresentSettings present{&scene.settings, false, std::nullopt};
    const TileIconLookup icons = icon_lookup();
    int frame = 0;
    for (auto _ : state) {
        scene.dock.activity = 1.0F - static_cast<float>(frame % 60) / 59.0F;
        ++frame;
        present_dock(scene.dock, present, scene.desktop, canvases, icons, scene.now);
        benchmark::ClobberMemory();
    }
    velora::bench::report_budget(state, budget_us(scale), budget_label(scale));
}

void BM_PresentWithTileCard(benchmark::State& state) {
    run(state, false, 1.0F, DockPanel::tile_card("demo:2"));
}
// The card of a media session's entry: its media row with the cover, the texts and the three
// buttons (next dimmed); and the tooltip with the hovered track's cover.
void BM_PresentWithTileCardCover(benchmark::State& state) {
    run(state, false, 1.0F, DockPanel::tile_card("demo:2"), true);
}
void BM_PresentHoveredTooltipCover(benchmark::State& state) {
    run(state, true, 1.0F, DockPanel::none(), true);
}
void BM_PresentWithSettingsPanel(benchmark::State& state) {
    run(state, false, 1.0F, DockPanel::of(DockPanelKind::Settings));
}

// The first frame of a dock whose every layer is new (a panel just opened, a tooltip just shown):
// no kept picture fits, every call is drawn. The texts were shaped before (a fresh factory over the
// program's text cache), as every text of a panel is once the panel has been shown in the session;
// the Cold rows below keep nothing at all, not even shaped texts.
void run_first_frame(benchmark::State& state, bool hovered, DockPanel panel, bool cold = false,
                     bool covers = false) {
    const float scale = static_cast<float>(state.range(0)) / 100.0F;
    Scene scene(scale, hovered, 1.0F, std::move(panel), covers);
    const PresentSettings present{&scene.settings, false, std::nullopt};
    bench::FreshCanvases fresh(cold);
    present_dock(scene.dock, present, scene.desktop, fresh.next(), {}, scene.now);
    for (auto _ : state) {
        present_dock(scene.dock, present, scene.desktop, fresh.next(), {}, scene.now);
        benchmark::ClobberMemory();
    }
    velora::bench::report_budget(state, budget_us(scale), budget_label(scale));
}

void BM_FirstFrameSevenTilesHovered(benchmark::State& state) {
    run_first_frame(state, true, DockPanel::none());
}
void BM_FirstFrameWithTileCard(benchmark::State& state) {
    run_first_frame(state, false, DockPanel::tile_card("demo:2"));
}
void BM_FirstFrameWithSettingsPanel(benchmark::State& state) {
    run_first_frame(state, false, DockPanel::of(DockPanelKind::Settings));
}
void BM_FirstFrameLanguagePage(benchmark::State& state) {
    run_first_frame(state, false, DockPanel::of(DockPanelKind::LanguagePage));
}
void BM_FirstFrameAboutPage(benchmark::State& state) {
    run_first_frame(state, false, DockPanel::of(DockPanelKind::AboutPage));
}
void BM_FirstFrameUserGuidePage(benchmark::State& state) {
    run_first_frame(state, false, DockPanel::of(DockPanelKind::UserGuidePage));
}
void BM_FirstFrameWithTileCardCover(benchmark::State& state) {
    run_first_frame(state, false, DockPanel::tile_card("demo:2"), false, true);
}
void BM_FirstFrameTooltipCover(benchmark::State& state) {
    run_first_frame(state, true, DockPanel::none(), false, true);
}
void BM_ColdFrameSevenTilesHovered(benchmark::State& state) {
    run_first_frame(state, true, DockPanel::none(), true);
}
void BM_ColdFrameWithTileCard(benchmark::State& state) {
    run_first_frame(state, false, DockPanel::tile_card("demo:2"), true);
}
void BM_ColdFrameWithSettingsPanel(benchmark::State& state) {
    run_first_frame(state, false, DockPanel::of(DockPanelKind::Settings), true);
}
void BM_ColdFrameUserGuidePage(benchmark::State& state) {
    run_first_frame(state, false, DockPanel::of(DockPanelKind::UserGuidePage), true);
}

// The frame in which a panel opens or the tooltip appears over a dock shown before: the tiles and
// the body are kept (they move down the window by whole units when a panel opens above them), the
// new part is drawn.
void run_opening(benchmark::State& state, bool hovered, DockPanel panel, bool covers = false) {
    const float scale = static_cast<float>(state.range(0)) / 100.0F;
    Scene scene(scale, false, 1.0F, DockPanel::none(), covers);
    const PresentSettings present{&scene.settings, false, std::nullopt};
    Scene opened(scale, hovered, 1.0F, std::move(panel), covers);
    for (auto _ : state) {
        state.PauseTiming();
        bench::CanvasFactory canvases;
        present_dock(scene.dock, present, scene.desktop, canvases, {}, scene.now);
        present_dock(scene.dock, present, scene.desktop, canvases, {}, scene.now);
        state.ResumeTiming();
        present_dock(opened.dock, present, opened.desktop, canvases, {}, opened.now);
        benchmark::ClobberMemory();
    }
    velora::bench::report_budget(state, budget_us(scale), budget_label(scale));
}

void BM_ShowingTooltip(benchmark::State& state) {
    run_opening(state, true, DockPanel::none());
}
void BM_OpeningTileCard(benchmark::State& state) {
    run_opening(state, false, DockPanel::tile_card("demo:2"));
}
void BM_ShowingTooltipCover(benchmark::State& state) {
    run_opening(state, true, DockPanel::none(), true);
}
void BM_OpeningTileCardCover(benchmark::State& state) {
    run_opening(state, false, DockPanel::tile_card("demo:2"), true);
}
void BM_OpeningSettingsPanel(benchmark::State& state) {
    run_opening(state, false, DockPanel::of(DockPanelKind::Settings));
}

// Dragging a slider: one control of the open panel shows a new value every frame.
void BM_PresentTileCardDraggingVolume(benchmark::State& state) {
    const float scale = static_cast<float>(state.range(0)) / 100.0F;
    Scene scene(scale, false, 1.0F, DockPanel::tile_card("demo:2"));
    scene.dock.tiles[2].has_volume = true;
    scene.dock.hot = HotControl{HotKind::Volume, 0, 0};
    bench::CanvasFactory canvases;
    const PresentSettings present{&scene.settings, false, std::nullopt};
    for (int i = 0; i < 2; ++i) {
        present_dock(scene.dock, present, scene.desktop, canvases, {}, scene.now);
    }
    int frame = 0;
    for (auto _ : state) {
        scene.dock.tiles[2].volume = static_cast<float>(frame % 1000) / 1000.0F;
        ++frame;
        present_dock(scene.dock, present, scene.desktop, canvases, {}, scene.now);
        benchmark::ClobberMemory();
    }
    velora::bench::report_budget(state, budget_us(scale), budget_label(scale));
}

void BM_PresentSettingsDraggingOpacity(benchmark::State& state) {
    const float scale = static_cast<float>(state.range(0)) / 100.0F;
    Scene scene(scale, false, 1.0F, DockPanel::of(DockPanelKind::Settings));
    scene.dock.hot = HotControl{HotKind::Opacity, 0, 0};
    bench::CanvasFactory canvases;
    const PresentSettings present{&scene.settings, false, std::nullopt};
    for (int i = 0; i < 2; ++i) {
        present_dock(scene.dock, present, scene.desktop, canvases, {}, scene.now);
    }
    int frame = 0;
    for (auto _ : state) {
        // Back and forth over the whole range, 30 to 100 %.
        const int step = frame % 140;
        scene.settings.opacity = static_cast<std::uint8_t>(30 + (step < 70 ? step : 140 - step));
        ++frame;
        present_dock(scene.dock, present, scene.desktop, canvases, {}, scene.now);
        benchmark::ClobberMemory();
    }
    velora::bench::report_budget(state, budget_us(scale), budget_label(scale));
}

BENCHMARK(BM_PresentSevenTiles)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentSevenTilesHovered)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentSevenTilesHoveredDirtyRect)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentSevenTilesIdleFaded)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentAnimating)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentSevenIcons)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentAnimatingIcons)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentWithTileCard)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentWithTileCardCover)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentHoveredTooltipCover)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentWithSettingsPanel)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstFrameSevenTilesHovered)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstFrameWithTileCard)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstFrameWithTileCardCover)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstFrameTooltipCover)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstFrameWithSettingsPanel)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstFrameLanguagePage)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstFrameAboutPage)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstFrameUserGuidePage)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColdFrameSevenTilesHovered)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColdFrameWithTileCard)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColdFrameWithSettingsPanel)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColdFrameUserGuidePage)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShowingTooltip)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpeningTileCard)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShowingTooltipCover)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpeningTileCardCover)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpeningSettingsPanel)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentTileCardDraggingVolume)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentSettingsDraggingOpacity)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
