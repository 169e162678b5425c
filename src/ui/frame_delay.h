// How long the UI thread's frame timer waits before the next frame step. Idle docks tick on a slow
// fixed cadence; while a dock is dirty or animating the tick lands a little before the display's
// next vertical blank, so that a freshly drawn dock makes the very next refresh.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/event_source.h"

namespace velora {

inline constexpr std::chrono::nanoseconds kIdleFrameDelay = std::chrono::milliseconds(20);
inline constexpr std::chrono::nanoseconds kUnsyncedFrameDelay = std::chrono::milliseconds(16);
inline constexpr std::chrono::nanoseconds kShortestSyncedDelay = std::chrono::microseconds(300);
inline constexpr std::chrono::nanoseconds kLongestSyncedDelay = std::chrono::milliseconds(100);

// `now` and `frequency` are performance-counter ticks and ticks per second (frequency > 0);
// `timing` is none when the compositor gave no timing; `busy` is true when any dock is dirty or
// animating.
std::chrono::nanoseconds next_frame_delay(std::int64_t now, std::int64_t frequency,
                                          const std::optional<platform::CompositionTiming>& timing,
                                          bool busy);

}  // namespace velora
