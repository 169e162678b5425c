// A monitor over fake sources and a fake clock, for tests that run whole polls and commands.
#pragma once

#include <chrono>
#include <string>

#include "media/monitor.h"
#include "platform/fake/fake_audio_sessions.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_media_sessions.h"
#include "platform/fake/fake_window_source.h"

namespace velora::testing {

class PollFixture {
  public:
    PollFixture() {
        media.elapse = [this](platform::Duration d) { clock.advance(d); };
        audio.own_pid = 1;
        windows.own_pid = 1;
    }

    // Runs one poll at `at` after the fixture's start and returns its entries.
    const MediaSnapshot& poll_at(std::chrono::milliseconds at) {
        clock.set(start + at);
        monitor.poll();
        return monitor.items();
    }

    const MediaItem* item(const std::string& key) const {
        for (const auto& i : monitor.items()) {
            if (i.key == key) {
                return &i;
            }
        }
        return nullptr;
    }

    platform::fake::FakeClock clock;
    const platform::Instant start = clock.now();
    platform::fake::FakeAudioSessionSource audio;
    platform::fake::FakeWindowSource windows;
    platform::fake::FakeMediaSessionSource media;
    Monitor monitor{MonitorSources{audio, windows, media, clock}};
};

}  // namespace velora::testing
