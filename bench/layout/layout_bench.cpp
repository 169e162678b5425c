// Tile rebuilding and dock layout run for every dock in every frame step, so they have to stay
// far below the frame step's budget, and a rebuild that changes nothing must not allocate.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../allocation_counter.h"
#include "../budget.h"
#include "../twenty_items.h"
#include "layout/dock_layout.h"
#include "layout/dock_tiles.h"

namespace velora {
namespace {

using bench::twenty_items;

// Three 1920 x 1080 monitors side by side, the second spanning x from 1920 to 3840. Each work area
// is 40 pixels shorter than its monitor, and only the first is primary.
std::vector<Dock> three_docks() {
    std::vector<Dock> docks;
    for (int i = 0; i < 3; ++i) {
        Dock dock;
        dock.display.monitor_rect = {1920 * i, 0, 1920 * (i + 1), 1080};
        dock.display.work_area = {1920 * i, 0, 1920 * (i + 1), 1040};
        dock.display.primary = i == 0;
        docks.push_back(std::move(dock));
    }
    return docks;
}

// Rebuilds the same docks from unchanged items, once per registered order, and counts the
// allocations along with the time.
void BM_RebuildDockTiles(benchmark::State& state) {
    const auto order = static_cast<IconOrder>(state.range(0));
    const MediaSnapshot items = twenty_items();
    std::vector<Dock> docks = three_docks();
    const IconHueLookup hue = [](const MediaItem& m) -> std::optional<float> {
        return static_cast<float>(m.key.size() * 37 % 360);
    };
    const TileOptions options{false, order};
    TileScratch scratch;
    // One rebuild before the loop, so that filling the docks and the scratch for the first time is
    // neither timed nor counted.
    rebuild_dock_tiles(scratch, docks, items, options, hue, 0, 0);
    long allocations = 0;
    long rebuilds = 0;
    for (auto _ : state) {
        // The counter covers the whole executable, so only the difference across this one call is
        // added; allocations of the harness stay out.
        const long before = bench::allocations();
        rebuild_dock_tiles(scratch, docks, items, options, hue, -1, -1);
        allocations += bench::allocations() - before;
        ++rebuilds;
        benchmark::DoNotOptimize(docks.data());
    }
    state.counters["allocs_per_rebuild"] = static_cast<double>(allocations) / static_cast<double>(rebuilds);
    bench::report_budget(state, 8.0, "8 us, 0 allocs (runs twice in the 20 us idle frame step)");
}
BENCHMARK(BM_RebuildDockTiles)->Arg(0)->Arg(1)->Arg(2)->ArgName("order");

// The same with the lists changing every time, as when a snapshot reorders the apps.
void BM_RebuildDockTilesChanging(benchmark::State& state) {
    const auto order = static_cast<IconOrder>(state.range(0));
    // Two snapshots that differ only in volume, set to 0.25 in every item of b.
    MediaSnapshot a = twenty_items();
    MediaSnapshot b = a;
    for (MediaItem& m : b) {
        m.volume = 0.25F;
    }
    std::vector<Dock> docks = three_docks();
    const IconHueLookup hue = [](const MediaItem& m) -> std::optional<float> {
        return static_cast<float>(m.key.size() * 37 % 360);
    };
    const TileOptions options{false, order};
    bool flip = false;
    TileScratch scratch;
    for (auto _ : state) {
        // Starts with b and alternates, so each rebuild gets a snapshot other than the one before.
        // There is no rebuild ahead of the loop, so the first filling is part of the time.
        rebuild_dock_tiles(scratch, docks, flip ? a : b, options, hue, -1, -1);
        flip = !flip;
        benchmark::DoNotOptimize(docks.data());
    }
    bench::report_budget(state, 20.0, "20 us (only in a frame that took in a new snapshot)");
}
BENCHMARK(BM_RebuildDockTilesChanging)->Arg(0)->Arg(1)->Arg(2)->ArgName("order");

void BM_LayoutDockSevenTiles(benchmark::State& state) {
    const MediaSnapshot items = twenty_items();
    // Copied before the loop, so only the layout is timed. The snapshot must hold at least seven
    // items.
    const std::vector<MediaItem> tiles(items.begin(), items.begin() + 7);
    for (auto _ : state) {
        DockLayout layout = layout_dock(tiles, 0, DockPanel::none(), 1.0F, Side::Above, false);
        benchmark::DoNotOptimize(layout);
    }
    bench::report_budget(state, 5.0, "5 us (a small share of the 20 us idle frame step)");
}
BENCHMARK(BM_LayoutDockSevenTiles);

void BM_PlaceDockWithTooltip(benchmark::State& state) {
    const MediaSnapshot items = twenty_items();
    Dock dock = three_docks()[0];
    dock.tiles.assign(items.begin(), items.begin() + 7);
    // Hover index and key must name the same tile, hence the key is read from tiles[3] after the
    // tiles have been assigned.
    dock.hovered_tile = 3;
    dock.hover_key = dock.tiles[3].key;
    dock.tooltip_visible = true;
    for (auto _ : state) {
        // The tooltip step works on the layout that place_dock has just returned, so the two are
        // timed together and in this order.
        DockLayout layout = place_dock(dock, dock.panel, false);
        layout_tooltip(dock, layout, Language::English, platform::Instant{});
        benchmark::DoNotOptimize(layout);
    }
    bench::report_budget(state, 5.0, "5 us (a small share of the 20 us idle frame step)");
}
BENCHMARK(BM_PlaceDockWithTooltip);

}  // namespace
}  // namespace velora
