// Smoothed levels of a dock: its activity and each tile's glow and mark. Levels only advance
// when a frame is processed, by the time measured since the dock's previous frame.
#pragma once

#include <cstdint>

#include "layout/dock.h"
#include "layout/dock_layout.h"
#include "platform/clock.h"

namespace velora {

inline constexpr float kMaxFrameDt = 0.25F;  // a late frame never jumps further than this
inline constexpr float kActivityRise = 0.055F;
inline constexpr float kActivityFall = 0.34F;
inline constexpr float kTileRise = 0.05F;
inline constexpr float kTileFall = 0.11F;
inline constexpr float kCardGlow = 0.6F;  // glow of the tile whose card is open, when not hovered

// One exponential step of `value` toward `target`, snapping once within 0.002.
float step_level(float value, float target, float dt, float tau_rise, float tau_fall);

// Seconds since `last_frame`, 0 when the clock reads earlier, at most kMaxFrameDt.
float frame_dt(platform::Instant last_frame, platform::Instant now);

// frame_dt and then last_frame = now.
float advance_dock_clock(Dock& dock, platform::Instant now);

// Drops a toast whose expiry has come; true (and dirty) when one was dropped.
bool expire_toast(Dock& dock, platform::Instant now);

// The cursor within the placed body grown by ceil(4 * scale) pixels, a capture, an open panel or
// a showing toast.
bool dock_is_active(const Dock& dock, const DockLayout& placed, std::int32_t cursor_x, std::int32_t cursor_y,
                    platform::Instant now);
bool dock_is_active(const Dock& dock, const BodyPlacement& body, std::int32_t cursor_x, std::int32_t cursor_y,
                    platform::Instant now);

// Moves activity toward 1 (active; last_active = now) or 0. Sets dirty when it moved and assigns
// animating = (activity has not reached its target), so call it before advance_tile_levels.
void advance_activity(Dock& dock, bool active, float dt, platform::Instant now);

// Drops effects of vanished tiles, then steps every tile's glow and mark toward its target from
// hovered_tile and the open card. Sets dirty and animating when a level moved; returns whether one did.
bool advance_tile_levels(Dock& dock, float dt);

}  // namespace velora
