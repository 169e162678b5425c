// What the monitor thread does with the UI's commands, over the maps of the last poll. Volume and
// mute act on every audio session of the application and record the requested values even when a
// platform call fails, so the snapshot sent right after shows what the user asked for; the next
// poll reads the real values again.
#pragma once

#include <cstdint>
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

enum class TrackSkip : std::uint8_t { Previous, Next };

// Skips the key's session one track back or forward, bounded by kCommandTimeout; nothing when the
// last poll found no session under the key or the session did not offer the skip (a player asked
// anyway may stop or restart the track instead). The session's metadata is fetched again by the
// next poll, so the new track's title and cover show with it rather than up to a cache period later.
void apply_skip_track(MonitorState& state, std::string_view key, TrackSkip skip);

}  // namespace velora
