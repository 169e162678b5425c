// Sustained sound: an application's sound shows only once it was loud in two polls with no gap of
// more than 2.5 s between them, and keeps showing until 2.5 s after its last loud poll. A single
// short chime therefore never shows.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "media/audio_sessions.h"
#include "platform/clock.h"

namespace velora {

inline constexpr float kLoudThreshold = 0.001F;
inline constexpr platform::Duration kLoudHoldTime = std::chrono::milliseconds(2500);
inline constexpr std::uint32_t kSustainedCount = 2;

struct LoudnessRecord {
    platform::Instant last_loud;
    std::uint32_t loud_polls = 0;  // saturating
    friend bool operator==(const LoudnessRecord&, const LoudnessRecord&) = default;
};

using LoudnessHistory = std::unordered_map<std::string, LoudnessRecord>;
using KeySet = std::unordered_set<std::string>;

// True for a peak at or above the threshold; a peak that is not a number is not loud.
bool is_loud(float peak);

// Rebuilds `history` from this poll's applications and returns the keys with sustained sound.
// Applications a playing session accounts for, and applications without an audio session in this
// poll, lose their record.
KeySet update_loudness(LoudnessHistory& history, const AudioApps& apps, const KeySet& playing_keys,
                       platform::Instant now);

}  // namespace velora
