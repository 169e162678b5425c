#include "ui/frame_delay.h"

#include <algorithm>

namespace velora {

namespace {

// Counter values and products of them with 1e9 leave the 64-bit range on long-running machines.
__extension__ typedef __int128 Wide;

}  // namespace

std::chrono::nanoseconds next_frame_delay(std::int64_t now, std::int64_t frequency,
                                          const std::optional<platform::CompositionTiming>& timing,
                                          bool busy) {
    if (!busy) {
        return kIdleFrameDelay;
    }
    if (!timing.has_value() || frequency <= 0) {
        return kUnsyncedFrameDelay;
    }
    const std::int64_t period = timing->refresh_period;
    const std::int64_t vblank = timing->last_vblank;
    // A refresh faster than 1 kHz or slower than 10 Hz is not a real display: do not trust it.
    if (period <= 0 || vblank <= 0 || period < frequency / 1000 || period > frequency / 10) {
        return kUnsyncedFrameDelay;
    }

    std::int64_t lead = period / 8;
    if (lead == 0) {
        lead = 1;
    }
    lead = std::min(lead, std::max<std::int64_t>(frequency / 400, 1));
    lead = std::min(lead, period - 1);

    Wide target = static_cast<Wide>(vblank) - lead;
    const Wide current = now;
    if (current >= target) {
        // Whole periods forward, so that the target lies strictly after now.
        target += ((current - target) / period + 1) * period;
    }
    const Wide ticks = std::max<Wide>(target - current, 1);
    const Wide ns = ticks * 1'000'000'000 / frequency;
    const Wide clamped = std::clamp<Wide>(ns, kShortestSyncedDelay.count(), kLongestSyncedDelay.count());
    return std::chrono::nanoseconds(static_cast<std::int64_t>(clamped));
}

}  // namespace velora
