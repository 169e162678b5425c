/*
 * Applies the user's volume and mute changes at once and keeps them from being undone by monitor
 * snapshots that still carry the old values. A setter changes the matching entry in `state.items`,
 * records an override under its key and sends the command if a monitor link exists. Each later
 * snapshot goes through `apply_snapshot`, which drops finished overrides, lays the rest over the
 * snapshot and replaces `state.items` only if something differs.
 */
#include "ui/snapshot_intake.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "media/media_commands.h"
#include "ui/monitor_calls.h"

namespace velora {

namespace {

bool override_survives(const AudioOverride& o, const MediaItem* item, platform::Instant now) {
    if (item == nullptr) {
        return false;
    }
    // A clock that went backwards counts as no time passed.
    const auto age = now < o.set_at ? platform::Duration::zero() : now - o.set_at;
    // The limit itself is already too old: with 900 ms, an override aged 899 ms survives and one
    // aged 900 ms is dropped.
    if (age >= kOverrideLifetime) {
        return false;
    }
    // Both values must match. An override of 0.44 unmuted is confirmed by 0.436 unmuted, but not
    // by 0.44 muted.
    const bool confirmed =
        std::fabs(item->volume - o.volume) <= kOverrideConfirmTolerance && item->muted == o.muted;
    return !confirmed;
}

void record_override(AppState& state, std::string_view key, float volume, bool muted, platform::Instant now) {
    state.audio_overrides.insert_or_assign(std::string(key), AudioOverride{volume, muted, now});
}

}  // namespace

bool apply_snapshot(AppState& state, MediaSnapshot snapshot, platform::Instant now) {
    // Must run on the snapshot as received: once overrides are laid over it, each of them would
    // look confirmed and be dropped too early.
    std::erase_if(state.audio_overrides, [&](const auto& entry) {
        return !override_survives(entry.second, find_item(snapshot, entry.first), now);
    });
    if (!state.audio_overrides.empty()) {
        for (MediaItem& item : snapshot) {
            if (!item.has_volume) {
                continue;
            }
            const auto it = state.audio_overrides.find(item.key);
            if (it != state.audio_overrides.end()) {
                item.volume = it->second.volume;
                item.muted = it->second.muted;
            }
        }
    }
    // Compared after the overlay, so a snapshot that differs only by the old volume of a pending
    // override counts as no change.
    if (snapshot == state.items) {
        return false;
    }
    state.items = std::move(snapshot);
    return true;
}

void set_volume(AppState& state, std::string_view key, float level, platform::Instant now) {
    // NaN becomes 0 rather than travelling to the audio session.
    const float clamped =
        std::isnan(level) ? 0.0F : std::round(std::clamp(level, 0.0F, 1.0F) * 100.0F) / 100.0F;
    MediaItem* item = find_item(state.items, key);
    if (item == nullptr || !item->has_volume) {
        return;
    }
    const bool muted = clamped > kUnmuteLimit ? false : item->muted;
    const bool unchanged = std::fabs(item->volume - clamped) <= 0.0005F && item->muted == muted;
    item->volume = clamped;
    item->muted = muted;
    // Recorded even when the level is unchanged, which restarts the override's lifetime; only the
    // command to the monitor is skipped.
    record_override(state, key, clamped, muted, now);
    if (unchanged || !state.monitor_link.has_value()) {
        return;
    }
    send_set_volume(*state.monitor_link, key, clamped);
}

void set_mute(AppState& state, std::string_view key, bool muted, platform::Instant now) {
    MediaItem* item = find_item(state.items, key);
    if (item == nullptr || !item->has_volume || item->muted == muted) {
        return;
    }
    item->muted = muted;
    // An override holds both values, so the current volume goes along with the new mute state.
    record_override(state, key, item->volume, muted, now);
    if (state.monitor_link.has_value()) {
        send_set_mute(*state.monitor_link, key, muted);
    }
}

}  // namespace velora
