/*
 * Turns single peak readings into a set of steadily sounding applications by carrying a loud count
 * and a last loud time per key from poll to poll.
 */
#include "media/loudness.h"

#include <limits>

namespace velora {

bool is_loud(float peak) {
    return peak >= kLoudThreshold;  // false for NaN
}

KeySet update_loudness(LoudnessHistory& history, const AudioApps& apps, const KeySet& playing_keys,
                       platform::Instant now) {
    LoudnessHistory next;
    KeySet sustained;
    for (const auto& [key, app] : apps) {
        auto old = history.find(key);
        std::optional<LoudnessRecord> record;
        if (old != history.end()) {
            record = old->second;
            history.erase(old);
        }
        if (playing_keys.contains(key)) {
            continue;
        }
        const bool loud = is_loud(app.peak);
        if (!record) {
            if (!loud) {
                continue;
            }
            // Starting at 0 lets the branch below count this poll: the gap is zero, so the count
            // becomes 1.
            record = LoudnessRecord{now, 0};
        }
        // Loud at 0 s and 2 s gives a count of 2, sustained; quiet at 4.5 s still holds, while at
        // 4.6 s the record is dropped.
        if (now - record->last_loud <= kLoudHoldTime) {
            if (loud) {
                if (record->loud_polls < std::numeric_limits<std::uint32_t>::max()) {
                    ++record->loud_polls;
                }
                record->last_loud = now;
            }
            if (record->loud_polls >= kSustainedCount) {
                sustained.insert(key);
            }
        } else {
            record->loud_polls = 1;
            if (!loud) {
                continue;
            }
            record->last_loud = now;
        }
        next.emplace(key, *record);
    }
    history = std::move(next);
    return sustained;
}

}  // namespace velora
