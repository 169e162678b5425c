// Reading and writing the settings file with a hundred remembered places (a user who has plugged
// in many displays over the years). Start-up reads it once and every placement change writes it,
// so both stay far below a frame.
#include <benchmark/benchmark.h>

#include <string>

#include "../budget.h"
#include "config/settings.h"

namespace velora {
namespace {

std::string hundred_places_text() {
    Settings settings;
    settings.language = Language::English;
    settings.sort = IconOrder::Color;
    const Placement placements[] = {Placement::None, Placement::Left, Placement::Right, Placement::Top,
                                    Placement::Bottom};
    for (int i = 0; i < 100; ++i) {
        const std::int32_t x = i % 3 == 0 ? kCenterCoordinate : -1920 + 37 * i;
        const std::int32_t y = i % 4 == 0 ? kCenterCoordinate : 13 * i;
        upsert_place(settings.places,
                     "\\\\.\\DISPLAY" + std::to_string(i + 1) + "#monitor-" + std::to_string(i), x, y,
                     placements[i % 5]);
    }
    return settings_text(settings);
}

void BM_ParseSettings(benchmark::State& state) {
    const std::string text = hundred_places_text();
    std::size_t places = 0;
    for (auto _ : state) {
        Settings settings = parse_settings(text);
        places = settings.places.size();
        benchmark::DoNotOptimize(settings);
    }
    state.counters["places"] = static_cast<double>(places);
    state.counters["bytes"] = static_cast<double>(text.size());
    bench::report_budget(state, 1000.0, "1 ms (once at start-up, under one frame)");
}
BENCHMARK(BM_ParseSettings)->Unit(benchmark::kMicrosecond);

void BM_SettingsText(benchmark::State& state) {
    const Settings settings = parse_settings(hundred_places_text());
    for (auto _ : state) {
        benchmark::DoNotOptimize(settings_text(settings));
    }
    bench::report_budget(state, 1000.0, "1 ms (after a placement changes, under one frame)");
}
BENCHMARK(BM_SettingsText)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velora
