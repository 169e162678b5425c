// The window half of a poll, which the monitor runs every 900 ms: one survey of 50 windows (over the
// fake source, so this measures the core's part) and the window matches of 30 entries, 20 by
// executable and 10 by application id.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../budget.h"
#include "media/title_matching.h"
#include "media/window_survey.h"
#include "platform/fake/fake_window_source.h"

namespace velora {
namespace {

// Both the fake desktop and the lookups build their paths here, so a lookup for app n carries
// exactly the path its windows were given.
std::string exe_of(int app) {
    return "C:\\Program Files\\Vendor " + std::to_string(app) + "\\App" + std::to_string(app) + ".exe";
}

void fill_desktop(platform::fake::FakeWindowSource& source) {
    for (int i = 0; i < 50; ++i) {
        // Two windows per app, 25 apart: app 7 owns windows 7 and 32.
        const int app = i % 25;
        // Held by reference, since the fields set below must land in the source's own window, not
        // in a copy.
        auto& w =
            source.add_app_window(static_cast<WindowHandle>(1000 + i), static_cast<std::uint32_t>(100 + app),
                                  exe_of(app), "Document " + std::to_string(i) + " - Ünïcode Tïtle - App");
        // The two windows of an app differ in parity, so exactly one has an id: for app 7, window
        // 32 gets Vendor.App7 and window 7 gets none.
        w.app_id = i % 2 == 0 ? "Vendor.App" + std::to_string(app) : "";
        w.minimized = i % 7 == 0;
    }
    source.foreground = 1003;
}

void match_entries(const std::vector<WindowInfo>& windows) {
    for (int app = 0; app < 20; ++app) {
        // Only window 7 has this title, so the other 19 executables are looked up with a title
        // none of their windows carries.
        benchmark::DoNotOptimize(match_window_by_exe(windows, exe_of(app), "Document 7", "Artist"));
    }
    for (int app = 0; app < 10; ++app) {
        // The id is in lower case while the desktop holds Vendor.App, so the two are equal only if
        // case is ignored. Every window title contains the searched word, so it singles out none.
        benchmark::DoNotOptimize(
            match_window_by_aumid(windows, "vendor.app" + std::to_string(app), "Ünïcode", ""));
    }
}

void BM_Survey(benchmark::State& state) {
    platform::fake::FakeWindowSource source;
    fill_desktop(source);
    for (auto _ : state) {
        benchmark::DoNotOptimize(survey_windows(source));
        state.PauseTiming();
        source.path_queries.clear();  // the fake's record would otherwise grow without end
        state.ResumeTiming();
    }
    bench::report_budget(state, 50.0, "50 us (a quarter of the 200 us poll)");
}
BENCHMARK(BM_Survey)->Unit(benchmark::kMicrosecond);

void BM_MatchEntries(benchmark::State& state) {
    platform::fake::FakeWindowSource source;
    fill_desktop(source);
    // Surveyed once, ahead of the loop, so that the timing covers matching alone.
    const std::vector<WindowInfo> windows = survey_windows(source);
    for (auto _ : state) {
        match_entries(windows);
    }
    bench::report_budget(state, 100.0, "100 us (half of the 200 us poll)");
}
BENCHMARK(BM_MatchEntries)->Unit(benchmark::kMicrosecond);

void BM_TabLevel(benchmark::State& state) {
    // The title is followed by extra words, a site name and a non-ASCII memory figure; the artist
    // passed below appears nowhere in it.
    const std::string name = "Interstellar Trailer (Official) - YouTube - 内存用量: 120 MB";
    for (auto _ : state) {
        benchmark::DoNotOptimize(tab_level(name, "Interstellar Trailer", "Hans Zimmer"));
    }
    bench::report_budget(state, 5.0, "5 us per window title (a tab search reads every one)");
}
BENCHMARK(BM_TabLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velora
