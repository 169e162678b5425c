// One monitor: its state and the sources it polls, with the two things the loop asks of it, a poll
// and the serving of one command.
#pragma once

#include "media/monitor_command.h"
#include "media/monitor_loop.h"
#include "media/monitor_state.h"
#include "platform/audio_session_source.h"
#include "platform/clock.h"
#include "platform/media_session_source.h"
#include "platform/window_source.h"

namespace velora {

struct MonitorSources {
    platform::AudioSessionSource& audio;
    platform::WindowSource& windows;
    platform::MediaSessionSource& media;
    const platform::Clock& clock;
};

// Audio step, window survey, session step, then identity, names and classification; the result
// replaces `state.items` and the per-poll maps.
void poll(MonitorState& state, const MonitorSources& sources);

class Monitor final : public MonitorWork {
  public:
    explicit Monitor(const MonitorSources& sources) : sources_(sources) {}

    void poll() override { velora::poll(state_, sources_); }
    // SetVolume, SetMute and PlayPause act on the last poll's objects; Shutdown does nothing here.
    void serve(const MonitorCommand& command) override;
    const MediaSnapshot& items() const override { return state_.items; }

    const MonitorState& state() const { return state_; }

  private:
    MonitorSources sources_;
    MonitorState state_;
};

}  // namespace velora
