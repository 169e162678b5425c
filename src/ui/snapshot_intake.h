// Media items as the dock shows them: the monitor's newest snapshot with the volume and mute values
// the user just set laid over it until a snapshot confirms them or they expire.
#pragma once

#include <chrono>
#include <string_view>

#include "media/media_item.h"
#include "platform/clock.h"
#include "ui/app_state.h"

namespace velora {

inline constexpr std::chrono::milliseconds kOverrideLifetime{900};
inline constexpr float kOverrideConfirmTolerance = 0.005F;

// Expires and applies overrides, then replaces `items` when the result differs. True when it did.
bool apply_snapshot(AppState& state, MediaSnapshot snapshot, platform::Instant now);

// Level clamped to 0..1 and rounded to a whole percent; a level above 0.001 also unmutes.
void set_volume(AppState& state, std::string_view key, float level, platform::Instant now);
void set_mute(AppState& state, std::string_view key, bool muted, platform::Instant now);

}  // namespace velora
