/*
 * Runs the monitor's two jobs on one state: a poll reads sound, windows and sessions into fresh
 * facts and has them classified into that state, and a command is handed, by its type, to the
 * function that applies it to the same state.
 */
#include "media/monitor.h"

#include <type_traits>

#include "media/classification.h"
#include "media/media_commands.h"
#include "media/window_survey.h"

namespace velora {

void poll(MonitorState& state, const MonitorSources& sources) {
    PollFacts facts;
    facts.audio_apps = read_audio_sessions(sources.audio);
    facts.windows = survey_windows(sources.windows);
    // Unlike the two reads above, this one carries memory from poll to poll, such as cached
    // metadata and fetches still running.
    facts.records = read_media_sessions(sources.media, state.media_sessions, sources.clock);
    classify(state, std::move(facts), sources.clock.now(), sources.windows);
}

void Monitor::serve(const MonitorCommand& command) {
    std::visit(
        [this](const auto& c) {
            using C = std::decay_t<decltype(c)>;
            // A type without a branch, like Shutdown, compiles to no action, so a new command
            // needs its own branch here.
            if constexpr (std::is_same_v<C, SetVolume>) {
                apply_set_volume(state_, c.key, c.level);
            } else if constexpr (std::is_same_v<C, SetMute>) {
                apply_set_mute(state_, c.key, c.muted);
            } else if constexpr (std::is_same_v<C, PlayPause>) {
                apply_play_pause(state_, c.key, c.play, sources_.clock);
            } else if constexpr (std::is_same_v<C, PreviousTrack>) {
                apply_skip_track(state_, c.key, TrackSkip::Previous);
            } else if constexpr (std::is_same_v<C, NextTrack>) {
                apply_skip_track(state_, c.key, TrackSkip::Next);
            }
        },
        command);
}

}  // namespace velora
