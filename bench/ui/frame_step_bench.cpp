// The idle frame step: three docks with three tiles each, the pointer away, nothing arriving. It
// should cost little and allocate nothing; the counter below makes any allocation visible.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include "media/channel.h"
#include "platform/fake/fake_desktop.h"
#include "ui/app_state.h"
#include "ui/frame_step.h"

// The replaced operator new below hands out malloc memory, so operator delete frees it: GCC cannot
// see that the two are paired and warns at every inlined new/delete pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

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

    // Drawn once, shrunk to idle, nothing moving.
    void settle() {
        for (int i = 0; i < 400; ++i) {
            desktop.fake_clock.advance(std::chrono::milliseconds(20));
            frame_step(state);
        }
    }

    platform::fake::FakeDesktop desktop;
    AppState state;
};

void BM_IdleFrameStep(benchmark::State& bench) {
    IdleDesktop idle;
    AppState& state = idle.state;
    auto [command_tx, command_rx] = make_channel<MonitorCommand>();
    auto [snapshot_tx, snapshot_rx] = make_channel<MediaSnapshot>();
    state.monitor_link.emplace(MonitorLink{std::move(command_tx), std::move(snapshot_rx)});
    snapshot_tx.send({bench_item("exe:video", PlaybackState::Video),
                      bench_item("exe:audio", PlaybackState::Audio),
                      bench_item("exe:paused", PlaybackState::Paused)});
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
        const long before = g_allocations.load(std::memory_order_relaxed);
        frame_step(state);
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        ++steps;
    }
    bench.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
    bool busy = false;
    for (const Dock& dock : state.docks) {
        busy = busy || dock.dirty || dock.animating;
    }
    bench.counters["busy_docks"] = busy ? 1.0 : 0.0;
}
BENCHMARK(BM_IdleFrameStep);

// A display survey that finds nothing changed: one enumeration and a comparison.
void BM_IdleSurveyStep(benchmark::State& bench) {
    IdleDesktop idle;
    idle.settle();
    for (auto _ : bench) {
        idle.desktop.fake_clock.advance(std::chrono::milliseconds(20));
        idle.state.displays_dirty = true;
        frame_step(idle.state);
    }
}
BENCHMARK(BM_IdleSurveyStep);

}  // namespace
}  // namespace velora
