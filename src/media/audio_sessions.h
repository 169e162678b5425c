// The audio step of a poll: the default output device's sessions tied to executables and grouped
// into one AudioApp per executable image.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio_session_source.h"

namespace velora {

struct VolumeControl {
    std::shared_ptr<platform::AudioVolume> control;
    float volume = 1.0F;  // 0..1, as read or as last set by a command
    float peak = 0.0F;    // 0..1; 0 unless active and not muted
    bool active = false;
    bool muted = false;
};

struct AudioApp {
    std::string path;                     // as reported for the first session of this image
    std::vector<VolumeControl> controls;  // in enumeration order
    float volume = 1.0F;                  // of the representative control
    bool muted = false;                   // of the representative control
    float peak = 0.0F;                    // largest peak of the active, unmuted controls
};

// Keyed by identity key ("exe:" + lowercase path). Ordered, so every walk over it is the same on
// every platform and in every run.
using AudioApps = std::map<std::string, AudioApp>;

// Clamps into 0..1; a value that is not a number gives `if_nan`.
float clamp_unit(float value, float if_nan);

AudioApps read_audio_sessions(platform::AudioSessionSource& source);

}  // namespace velora
