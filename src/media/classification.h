// The heart of a poll: which applications get an entry and in which state. A playing session shows
// as Audio or Video, a paused one as Paused, and sound no playing session accounts for as NonMedia
// once it is sustained. A session and the audio sessions of its executable meet under one key.
#pragma once

#include <vector>

#include "media/audio_sessions.h"
#include "media/media_sessions.h"
#include "media/monitor_state.h"
#include "media/window_info.h"
#include "platform/clock.h"
#include "platform/window_source.h"

namespace velora {

// What the audio step, the window survey and the session step found in this poll.
struct PollFacts {
    AudioApps audio_apps;
    std::vector<WindowInfo> windows;
    std::vector<SessionRecord> records;
};

// Builds the ordered entries and stores them with this poll's maps into `state`. `shell` answers
// the display names of executables not yet in the name cache.
void classify(MonitorState& state, PollFacts facts, platform::Instant now, platform::WindowSource& shell);

}  // namespace velora
