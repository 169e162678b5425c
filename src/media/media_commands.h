// What the monitor thread does with the UI's commands, over the maps of the last poll. Volume and
// mute act on every audio session of the application and record the requested values even when a
// platform call fails, so the snapshot sent right after shows what the user asked for; the next
// poll reads the real values again.
#pragma once

#include <string_view>

#include "media/monitor_state.h"
#include "platform/clock.h"

namespace velora {

// Setting a level above this also unmutes.
inline constexpr float kUnmuteLimit = 0.001F;

void apply_set_volume(MonitorState& state, std::string_view key, float level);
void apply_set_mute(MonitorState& state, std::string_view key, bool muted);

// Plays or pauses the key's session; when the player rejects the request or fails quickly, toggles
// instead. The whole command is bounded by kCommandTimeout: when the first call used it all up, the
// player is not answering, and the toggle is left out, because a late play that still arrives
// would otherwise be undone by it.
void apply_play_pause(MonitorState& state, std::string_view key, bool play, const platform::Clock& clock);

}  // namespace velora
