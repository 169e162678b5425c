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

// Skips the key's session to the previous or next track, when the session offers that.
struct PreviousTrack {
    std::string key;
    friend bool operator==(const PreviousTrack&, const PreviousTrack&) = default;
};

struct NextTrack {
    std::string key;
    friend bool operator==(const NextTrack&, const NextTrack&) = default;
};

struct Shutdown {
    friend bool operator==(const Shutdown&, const Shutdown&) = default;
};

// The variant index is the tag: 0 SetVolume, 1 SetMute, 2 PlayPause, 3 Shutdown, 4 PreviousTrack,
// 5 NextTrack. The track commands came later and go last, so the older tags keep their numbers.
using MonitorCommand = std::variant<SetVolume, SetMute, PlayPause, Shutdown, PreviousTrack, NextTrack>;

// Commands after which the next poll comes early, so that the player's new state shows quickly.
inline bool brings_poll_forward(const MonitorCommand& command) {
    return std::holds_alternative<PlayPause>(command) || std::holds_alternative<PreviousTrack>(command) ||
           std::holds_alternative<NextTrack>(command);
}

}  // namespace velora
