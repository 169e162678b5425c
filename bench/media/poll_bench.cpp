// One poll's core logic on a busy desktop: 50 windows, 20 audio sessions of 12 executables and
// 10 media sessions. Budget: 200 us per poll. The fakes answer at once, so what is measured is the
// filtering, grouping, matching, naming, classification and ordering. The same desktop two, four
// and ten times over (with as many more executables) shows how the cost grows: linearly, since the
// survey and the audio map are indexed once per poll instead of walked for every entry.
// BM_PollWithCovers: the same desktop with a cover for every media session, one of which changes
// track every tenth poll; its counters show that a picture is fetched once per change of it.
#include <benchmark/benchmark.h>

#include <string>

#include "../budget.h"
#include "media/cover_art.h"
#include "media/monitor.h"
#include "platform/bitmap.h"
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
    // `scale` 1 is the desktop of the budget; larger ones repeat it with numbered executables.
    explicit BusyDesktop(int scale) {
        audio.own_pid = 1;
        windows.own_pid = 1;
        const char* apps[] = {"chrome", "firefox", "msedge", "spotify", "vlc",        "discord",
                              "steam",  "obs64",   "zoom",   "teams",   "foobar2000", "game"};
        const int app_count = 12 * scale;
        const auto app = [&](int i) {
            const int k = i % app_count;
            return std::string(apps[k % 12]) + (k < 12 ? "" : std::to_string(k / 12));
        };
        for (int i = 0; i < 20 * scale; ++i) {
            const std::string exe = app(i);
            const std::string path = "C:\\Program Files\\" + exe + "\\" + exe + ".exe";
            const auto pid = static_cast<std::uint32_t>(100 + i);
            // half of them sound, so sound-only entries and loudness records are part of the work
            audio.add(pid, path, i % 2 == 0 ? 0.3F : 0.0F, 0.8F);
        }
        for (int w = 0; w < 50 * scale; ++w) {
            const std::string exe = w % 50 < 36 ? app(w) : "tool" + std::to_string(w);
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
        for (int m = 0; m < 10 * scale; ++m) {
            const std::string id = m < 10 ? std::string(ids[m]) : ids[m % 10] + std::to_string(m / 10);
            media.add(id, m % 3 == 0 ? MediaPlaybackStatus::Paused : MediaPlaybackStatus::Playing,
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
    const int scale = static_cast<int>(state.range(0));
    BusyDesktop desktop(scale);
    Monitor monitor(MonitorSources{desktop.audio, desktop.windows, desktop.media, desktop.clock});
    monitor.poll();  // the session manager and the name cache are warm after the first poll
    for (auto _ : state) {
        desktop.clock.advance(std::chrono::milliseconds(900));
        monitor.poll();
        benchmark::DoNotOptimize(monitor.items().data());
    }
    state.counters["entries"] = static_cast<double>(monitor.items().size());
    state.counters["windows"] = 50.0 * scale;
    if (scale == 1) {
        bench::report_budget(state, kBudgetMicroseconds, "200 us per poll (50 windows, 20 audio, 10 media)");
    } else {
        // Linear in the desktop, with room for the larger hash tables' cache misses.
        bench::report_budget(state, kBudgetMicroseconds * 1.5 * scale, "200 us x 1.5 x scale (linear)");
    }
}
BENCHMARK(BM_Poll)->Arg(1)->Arg(2)->Arg(4)->Arg(10)->ArgName("scale")->Unit(benchmark::kMicrosecond);

void BM_PollWithCovers(benchmark::State& state) {
    BusyDesktop desktop(1);
    platform::Bitmap picture;
    picture.width = platform::kCoverEdgePixels;
    picture.height = platform::kCoverEdgePixels;
    picture.pixels.assign(static_cast<std::size_t>(picture.width * picture.height), 0xFF336699U);
    int n = 0;
    for (const auto& session : desktop.media.sessions) {
        session->metadata->cover_source = "file:/covers/" + std::to_string(n++) + ".jpg";
        session->cover = picture;
    }
    Monitor monitor(MonitorSources{desktop.audio, desktop.windows, desktop.media, desktop.clock});
    monitor.poll();
    int polls = 0;
    int changes = static_cast<int>(desktop.media.sessions.size());  // the first pictures
    for (auto _ : state) {
        if (++polls % 10 == 0) {
            desktop.media.sessions[0]->metadata->cover_source =
                "file:/covers/track" + std::to_string(polls) + ".jpg";
            ++changes;
        }
        desktop.clock.advance(std::chrono::milliseconds(900));
        monitor.poll();
        benchmark::DoNotOptimize(monitor.items().data());
    }
    int fetches = 0;
    for (const auto& session : desktop.media.sessions) {
        fetches += session->cover_fetches;
    }
    // A change seen by a poll is fetched once; one made in the last polls may still wait for its
    // session's metadata period.
    state.counters["picture_changes"] = static_cast<double>(changes);
    state.counters["cover_fetches"] = static_cast<double>(fetches);
    bench::report_budget(state, kBudgetMicroseconds, "200 us per poll (50 windows, 20 audio, 10 media)");
}
BENCHMARK(BM_PollWithCovers)->Unit(benchmark::kMicrosecond);

// What a new picture costs the poll once it is decoded: its four drawn copies.
void BM_MakeCoverArt(benchmark::State& state) {
    platform::Bitmap picture;
    picture.width = platform::kCoverEdgePixels;
    picture.height = platform::kCoverEdgePixels;
    picture.pixels.assign(static_cast<std::size_t>(picture.width * picture.height), 0xFF336699U);
    for (auto _ : state) {
        benchmark::DoNotOptimize(make_cover_art("file:/covers/a.jpg", picture));
    }
}
BENCHMARK(BM_MakeCoverArt)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velora
