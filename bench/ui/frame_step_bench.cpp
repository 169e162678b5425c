// The idle frame step: three docks with three tiles each, the pointer away, nothing arriving. It
// should cost little and allocate nothing; the counter below makes any allocation visible.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>

#include "../allocation_counter.h"
#include "../budget.h"
#include "media/channel.h"
#include "platform/fake/fake_desktop.h"
#include "ui/app_state.h"
#include "ui/frame_step.h"

namespace velora {
namespace {

MediaItem bench_item(const char* key, PlaybackState state) {
    MediaItem m;
    m.key = key;
    m.name = key;
    m.title = "A title long enough to leave the small-string buffer";
    m.state = state;
    m.volume = 0.5F;
    m.has_volume = true;
    return m;
}

struct IdleDesktop {
    IdleDesktop() : state(desktop, services()) {
        desktop.record = false;
        Settings settings;
        settings.language = Language::English;
        adopt_settings(state, settings);
    }

    static AppServices services() {
        AppServices s;
        s.save_settings = [](const Settings&) {};
        s.present_dock = [](AppState& st, std::size_t i) { st.docks[i].dirty = false; };
        return s;
    }

    // A monitor link that delivered the items (every dock shows them all) and stays connected: its
    // other ends are kept here. Three items, or twenty sorted by name, the costliest order.
    void link_items(int count) {
        auto [command_tx, command_rx] = make_channel<MonitorCommand>();
        auto [snapshot_tx, snapshot_rx] = make_channel<MediaSnapshot>();
        state.monitor_link.emplace(MonitorLink{std::move(command_tx), std::move(snapshot_rx)});
        MediaSnapshot items{bench_item("exe:video", PlaybackState::Video),
                            bench_item("exe:audio", PlaybackState::Audio),
                            bench_item("exe:paused", PlaybackState::Paused)};
        for (int i = 3; i < count; ++i) {
            MediaItem m = bench_item("exe:app", static_cast<PlaybackState>(i % 4));
            m.key += std::to_string(i);
            m.name = (i % 3 == 0 ? "Media Player " : "browser ") + std::to_string((i * 7) % 20);
            items.push_back(std::move(m));
        }
        if (count > 3) {
            Settings settings = state.settings;
            settings.sort = IconOrder::Name;
            adopt_settings(state, settings);
        }
        snapshot_tx.send(std::move(items));
        monitor_commands.emplace(std::move(command_rx));
        monitor_snapshots.emplace(std::move(snapshot_tx));
    }

    // Drawn once, shrunk to idle, nothing moving.
    void settle() {
        for (int i = 0; i < 400; ++i) {
            desktop.fake_clock.advance(std::chrono::milliseconds(20));
            frame_step(state);
        }
    }

    platform::fake::FakeDesktop desktop;
    AppState state;
    std::optional<Receiver<MonitorCommand>> monitor_commands;
    std::optional<Sender<MediaSnapshot>> monitor_snapshots;
};

// The timed idle step alone, so that an instruction count can single it out:
// valgrind --tool=callgrind --toggle-collect='*idle_frame_step*' bench_ui --benchmark_filter=IdleFrameStep
[[gnu::noinline]] void idle_frame_step(AppState& state) {
    frame_step(state);
}

void BM_IdleFrameStep(benchmark::State& bench) {
    IdleDesktop idle;
    AppState& state = idle.state;
    idle.link_items(static_cast<int>(bench.range(0)));
    idle.settle();

    long allocations = 0;
    long steps = 0;
    for (auto _ : bench) {
        idle.desktop.fake_clock.advance(std::chrono::milliseconds(20));
        // Only the plain idle path is timed here; the periodic steps have their own benchmark.
        const std::uint64_t next = state.frame_count + 1;
        if (next % kTopmostInterval == 0 || next % kDisplaySurveyInterval == 0) {
            ++state.frame_count;
        }
        const long before = bench::allocations();
        idle_frame_step(state);
        allocations += bench::allocations() - before;
        ++steps;
    }
    bench.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
    bool busy = false;
    for (const Dock& dock : state.docks) {
        busy = busy || dock.dirty || dock.animating;
    }
    bench.counters["busy_docks"] = busy ? 1.0 : 0.0;
    bench::report_budget(bench, 20.0, "20 us, 0 allocs per step (3 docks, nothing moves)");
}
BENCHMARK(BM_IdleFrameStep)->Arg(3)->Arg(20)->ArgName("items")->Unit(benchmark::kMicrosecond);

// A display survey that finds nothing changed: one enumeration and a comparison.
void BM_IdleSurveyStep(benchmark::State& bench) {
    IdleDesktop idle;
    idle.settle();
    for (auto _ : bench) {
        idle.desktop.fake_clock.advance(std::chrono::milliseconds(20));
        idle.state.displays_dirty = true;
        frame_step(idle.state);
    }
    bench::report_budget(bench, 20.0, "20 us (an idle step, once per 45)");
}
BENCHMARK(BM_IdleSurveyStep)->Unit(benchmark::kMicrosecond);

// Frames while something moves: the pointer enters the first dock and leaves it again every 30
// frames at the 16 ms cadence, so the dock grows and shrinks, its tiles light up and fade and the
// other two docks stay idle. Drawing is stubbed here (present_dock has its own benchmarks); what
// is measured is the core's share of an animating frame, which must leave the frame to drawing.
void BM_AnimatingFrameStep(benchmark::State& bench) {
    IdleDesktop idle;
    AppState& state = idle.state;
    idle.link_items(3);
    idle.settle();
    const WindowBounds r = state.docks.front().window_rect;
    const platform::Point inside{r.x + r.width / 2, r.y + r.height / 2};
    const platform::Point away{-100000, -100000};

    long frames = 0;
    long animating = 0;
    long allocations = 0;
    for (auto _ : bench) {
        if (frames % 30 == 0) {
            idle.desktop.cursor = (frames / 30) % 2 == 0 ? inside : away;
        }
        idle.desktop.fake_clock.advance(std::chrono::milliseconds(16));
        const long before = bench::allocations();
        frame_step(state);
        allocations += bench::allocations() - before;
        ++frames;
        animating += state.docks.front().animating ? 1 : 0;
    }
    bench.counters["animating_share"] = static_cast<double>(animating) / static_cast<double>(frames);
    bench.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(frames);
    bench::report_budget(bench, 100.0, "100 us core share of a 16 ms frame (drawing budgeted apart)");
}
BENCHMARK(BM_AnimatingFrameStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velora
