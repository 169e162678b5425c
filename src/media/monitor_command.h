// What the UI asks of the monitor thread. The tags are fixed numbers.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace velora {

struct SetVolume {
    std::string key;
    float level = 0.0F;
    friend bool operator==(const SetVolume&, const SetVolume&) = default;
};

struct SetMute {
    std::string key;
    bool muted = false;
    friend bool operator==(const SetMute&, const SetMute&) = default;
};

struct PlayPause {
    std::string key;
    bool play = false;  // true to play, false to pause
    friend bool operator==(const PlayPause&, const PlayPause&) = default;
};

struct Shutdown {
    friend bool operator==(const Shutdown&, const Shutdown&) = default;
};

// The variant index is the tag: 0 SetVolume, 1 SetMute, 2 PlayPause, 3 Shutdown.
using MonitorCommand = std::variant<SetVolume, SetMute, PlayPause, Shutdown>;

}  // namespace velora
