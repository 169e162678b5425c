/*
 * Carries out volume, mute, play/pause and skip requests by looking the key up in what the last
 * poll left in the monitor state. Volume and mute go to the platform controls, the audio
 * application's record and the published item, so the stored values agree until the next poll.
 * Playback commands go to the key's media session and leave the item's state as it was.
 */
#include "media/media_commands.h"

#include <string>

#include "media/media_sessions.h"

namespace velora {
namespace {

AudioApp* find_app(MonitorState& state, std::string_view key) {
    auto it = state.audio_apps.find(std::string(key));
    return it == state.audio_apps.end() ? nullptr : &it->second;
}

}  // namespace

void apply_set_volume(MonitorState& state, std::string_view key, float level) {
    level = clamp_unit(level, 0.0F);
    // At 0.001 or below the mute flag stays as it was, so a level of zero neither mutes nor
    // unmutes.
    const bool unmute = level > kUnmuteLimit;
    if (AudioApp* app = find_app(state, key)) {
        for (auto& control : app->controls) {
            if (control.control) {
                control.control->set_master_volume(level);
                if (unmute) {
                    control.control->set_mute(false);
                }
            }
            if (unmute) {
                control.muted = false;
            }
            control.volume = level;
        }
        app->volume = level;
        if (unmute) {
            app->muted = false;
        }
    }
    // Done even when no audio application has the key; an item without volume keeps its values.
    if (MediaItem* item = find_item(state.items, key); item && item->has_volume) {
        item->volume = level;
        if (unmute) {
            item->muted = false;
        }
    }
}

void apply_set_mute(MonitorState& state, std::string_view key, bool muted) {
    if (AudioApp* app = find_app(state, key)) {
        for (auto& control : app->controls) {
            if (control.control) {
                control.control->set_mute(muted);
            }
            control.muted = muted;
        }
        app->muted = muted;
    }
    if (MediaItem* item = find_item(state.items, key); item && item->has_volume) {
        item->muted = muted;
    }
}

void apply_play_pause(MonitorState& state, std::string_view key, bool play, const platform::Clock& clock) {
    auto it = state.session_by_key.find(std::string(key));
    if (it == state.session_by_key.end() || !it->second) {
        return;
    }
    platform::MediaSession& session = *it->second;
    // Taken before the first call, so the time that call uses is subtracted from what the toggle
    // may take.
    const platform::Instant deadline = clock.now() + kCommandTimeout;
    std::optional<bool> accepted =
        play ? session.try_play(kCommandTimeout) : session.try_pause(kCommandTimeout);
    // Both false and an empty result fall through to the toggle.
    if (accepted == true) {
        return;
    }
    const platform::Duration left = deadline - clock.now();
    if (left > platform::Duration::zero()) {
        session.try_toggle_play_pause(left);
    }
}

void apply_skip_track(MonitorState& state, std::string_view key, TrackSkip skip) {
    const MediaItem* item = find_item(state.items, key);
    auto it = state.session_by_key.find(std::string(key));
    if (item == nullptr || it == state.session_by_key.end() || !it->second) {
        return;
    }
    const bool offered = skip == TrackSkip::Previous ? item->can_previous : item->can_next;
    if (!offered) {
        return;
    }
    if (skip == TrackSkip::Previous) {
        it->second->try_skip_previous(kCommandTimeout);
    } else {
        it->second->try_skip_next(kCommandTimeout);
    }
    // Runs whatever the skip returned. It marks cached entries stale and drops running fetches,
    // which could still deliver the old track's title; the old metadata stays shown until a new
    // fetch ends.
    if (item->aumid) {
        forget_metadata(state.media_sessions, *item->aumid);
    }
}

}  // namespace velora
