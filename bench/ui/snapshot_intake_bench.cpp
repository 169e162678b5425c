// Taking in a snapshot on the UI thread: the monitor sends one after every poll, changed or not, so
// the common case is a comparison that finds nothing new and keeps the old list. The other cases:
// one title changed (the list is replaced), and volume overrides pending from a drag on the card.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../budget.h"
#include "../twenty_items.h"
#include "platform/fake/fake_desktop.h"
#include "ui/app_state.h"
#include "ui/snapshot_intake.h"

namespace velora {
namespace {

enum class Change { None, Title, Overrides };

using bench::twenty_items;

void BM_ApplySnapshot(benchmark::State& bench) {
    const auto change = static_cast<Change>(bench.range(0));
    platform::fake::FakeDesktop desktop;
    desktop.record = false;
    AppState state(desktop, AppServices{});
    const platform::Instant now = desktop.clock().now();
    const MediaSnapshot current = twenty_items();
    MediaSnapshot incoming = current;
    if (change == Change::Title) {
        incoming[7].title = "Another title, also longer than the small-string buffer";
    }
    state.items = current;
    // Copies are made outside the timing: on the real path the channel hands over the monitor's.
    std::vector<MediaSnapshot> batch;
    for (auto _ : bench) {
        bench.PauseTiming();
        if (batch.empty()) {
            batch.assign(256, incoming);
        }
        MediaSnapshot next = std::move(batch.back());
        batch.pop_back();
        if (change == Change::Title) {
            state.items = current;
        }
        if (change == Change::Overrides) {
            state.audio_overrides.clear();
            state.audio_overrides.emplace(current[3].key, AudioOverride{0.25F, false, now});
            state.audio_overrides.emplace(current[11].key, AudioOverride{0.75F, false, now});
        }
        bench.ResumeTiming();
        benchmark::DoNotOptimize(apply_snapshot(state, std::move(next), now));
    }
    bench::report_budget(bench, 10.0, "10 us (once per poll, inside one frame step's 20 us)");
}
BENCHMARK(BM_ApplySnapshot)
    ->Arg(static_cast<int>(Change::None))
    ->Arg(static_cast<int>(Change::Title))
    ->Arg(static_cast<int>(Change::Overrides))
    ->ArgName("change")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velora
