/*
 * Reads the default device's audio sessions and groups the usable ones by executable. A first pass
 * filters the sessions and files a VolumeControl for each under its executable's key; a second
 * derives each application's volume, mute state and peak from its collected controls. No sessions
 * to read gives an empty map.
 */
#include "media/audio_sessions.h"

#include <algorithm>
#include <cmath>

#include "media/media_item.h"
#include "media/title_matching.h"

namespace velora {
namespace {

// The audio engine's own process is never an application.
constexpr std::string_view kAudioEngineImage = "audiodg.exe";

// Prefers the first active control, else the first of all. `controls` must not be empty;
// read_audio_sessions adds a control to each entry it creates.
const VolumeControl& representative(const AudioApp& app) {
    auto active = std::find_if(app.controls.begin(), app.controls.end(),
                               [](const VolumeControl& c) { return c.active; });
    return active != app.controls.end() ? *active : app.controls.front();
}

}  // namespace

float clamp_unit(float value, float if_nan) {
    // Tested first because std::clamp's comparisons are false for NaN and would let it through.
    if (std::isnan(value)) {
        return if_nan;
    }
    return std::clamp(value, 0.0F, 1.0F);
}

AudioApps read_audio_sessions(platform::AudioSessionSource& source) {
    AudioApps apps;
    auto sessions = source.default_device_sessions();
    if (!sessions) {
        return apps;
    }
    const std::uint32_t own_pid = source.current_process_id();
    for (const auto& session : *sessions) {
        if (!session) {
            continue;
        }
        auto state = session->state();
        if (!state || *state == platform::AudioSessionState::Expired) {
            continue;
        }
        auto pid = session->process_id();
        if (!pid || *pid == 0 || *pid == own_pid) {
            continue;
        }
        auto path = source.process_image_path(*pid);
        if (!path || path->empty() || lowercase_path_file_name(*path) == kAudioEngineImage) {
            continue;
        }
        auto volume = session->volume();
        if (!volume) {
            continue;
        }
        VolumeControl control;
        // `volume` is empty after this move, so the reads below go through control.control.
        control.control = std::move(volume);
        control.active = *state == platform::AudioSessionState::Active;
        // An unreadable volume shows as full volume; an unreadable or NaN peak as silence.
        control.volume = clamp_unit(control.control->master_volume().value_or(1.0F), 1.0F);
        control.muted = control.control->mute().value_or(false);
        if (control.active && !control.muted) {
            control.peak = clamp_unit(session->peak().value_or(0.0F), 0.0F);
        }

        auto [it, created] = apps.try_emplace(exe_key(*path));
        if (created) {
            it->second.path = *path;
            it->second.volume = control.volume;
            it->second.muted = control.muted;
        }
        it->second.controls.push_back(std::move(control));
    }

    // Waits until all controls are in, since a later session may be the active one: an inactive
    // control at 0.3 followed by an active one at 0.8 makes the application's volume 0.8.
    for (auto& [key, app] : apps) {
        const VolumeControl& rep = representative(app);
        app.volume = rep.volume;
        app.muted = rep.muted;
        app.peak = 0.0F;
        for (const auto& c : app.controls) {
            if (c.active && !c.muted && !std::isnan(c.peak)) {
                app.peak = std::max(app.peak, c.peak);
            }
        }
    }
    return apps;
}

}  // namespace velora
