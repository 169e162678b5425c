// One poll's core logic on a busy desktop: 50 windows, 20 audio sessions of 12 executables and
// 10 media sessions. Budget: 200 us per poll. The fakes answer at once, so what is measured is the
// filtering, grouping, matching, naming, classification and ordering.
#include <benchmark/benchmark.h>

#include <string>

#include "media/monitor.h"
#include "platform/fake/fake_audio_sessions.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_media_sessions.h"
#include "platform/fake/fake_window_source.h"

namespace velora {
namespace {

using platform::MediaPlaybackStatus;
using platform::MediaPlaybackType;

constexpr double kBudgetMicroseconds = 200.0;

struct BusyDesktop {
    BusyDesktop() {
        audio.own_pid = 1;
        windows.own_pid = 1;
        const char* apps[] = {"chrome", "firefox", "msedge", "spotify", "vlc",        "discord",
                              "steam",  "obs64",   "zoom",   "teams",   "foobar2000", "game"};
        for (int i = 0; i < 20; ++i) {
            const std::string exe = apps[i % 12];
            const std::string path = "C:\\Program Files\\" + exe + "\\" + exe + ".exe";
            const auto pid = static_cast<std::uint32_t>(100 + i);
            // half of them sound, so sound-only entries and loudness records are part of the work
            audio.add(pid, path, i % 2 == 0 ? 0.3F : 0.0F, 0.8F);
        }
        for (int w = 0; w < 50; ++w) {
            const std::string exe = w < 36 ? apps[w % 12] : "tool" + std::to_string(w);
            const std::string path = "C:\\Program Files\\" + exe + "\\" + exe + ".exe";
            auto& window = windows.add_app_window(static_cast<WindowHandle>(0x1000 + w),
                                                  static_cast<std::uint32_t>(100 + w), path,
                                                  "Document " + std::to_string(w) + " - " + exe);
            window.minimized = w % 7 == 3;
        }
        const char* ids[] = {"Chrome",
                             "MSEdge",
                             "Spotify.exe",
                             "308046B0AF4A39CB",
                             "vlc",
                             "Discord",
                             "Contoso.Player_8wekyb3d8bbwe!App",
                             "foobar2000",
                             "Chrome",
                             "Zoom"};
        for (int m = 0; m < 10; ++m) {
            media.add(ids[m], m % 3 == 0 ? MediaPlaybackStatus::Paused : MediaPlaybackStatus::Playing,
                      m % 4 == 0 ? MediaPlaybackType::Video : MediaPlaybackType::Music,
                      "Track " + std::to_string(m), "Artist " + std::to_string(m));
        }
    }

    platform::fake::FakeClock clock;
    platform::fake::FakeAudioSessionSource audio;
    platform::fake::FakeWindowSource windows;
    platform::fake::FakeMediaSessionSource media;
};

void BM_Poll(benchmark::State& state) {
    BusyDesktop desktop;
    Monitor monitor(MonitorSources{desktop.audio, desktop.windows, desktop.media, desktop.clock});
    monitor.poll();  // the session manager and the name cache are warm after the first poll
    for (auto _ : state) {
        desktop.clock.advance(std::chrono::milliseconds(900));
        monitor.poll();
        benchmark::DoNotOptimize(monitor.items().data());
    }
    state.counters["entries"] = static_cast<double>(monitor.items().size());
    state.counters["budget_us"] = kBudgetMicroseconds;
    state.SetLabel("budget 200 us per poll");
}
BENCHMARK(BM_Poll)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velora
