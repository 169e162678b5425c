// Which streams hold a peak meter this poll. A meter is a record stream on the sound server, and
// the server does real-time work for each one, so only a bounded number exist at once and only a
// few are opened per poll (a server that comes back with hundreds of streams gets no burst).
// When more streams can sound than there are meters, the meters rotate: a stream keeps its meter
// for at least `min_hold_polls` polls and until the meter has delivered (a new meter's first samples
// come with the sink's next mixing block, up to a couple of seconds later), then the stream that has
// waited longest takes it over. A meter that delivers nothing for `max_silent_polls` is handed on
// anyway, so one stuck stream cannot hold a meter for good.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace velora::platform::pulse {

struct MeterLimits {
    std::size_t max_meters = 32;
    std::size_t opens_per_poll = 16;
    std::uint64_t min_hold_polls = 2;
    std::uint64_t max_silent_polls = 8;
};

// One stream that can sound (playing, not muted), in the server's listing order.
struct MeterCandidate {
    std::uint32_t input = 0;
    std::optional<std::uint64_t> opened_poll;  // when its meter was opened; none without a meter
    std::uint64_t waiting_since = 0;           // poll its last meter closed, or it was first seen
    bool delivered = false;                    // its meter has handed over samples
};

struct MeterPlan {
    std::vector<std::uint32_t> close;  // meters handed over, oldest first
    std::vector<std::uint32_t> open;   // longest waiting first
    friend bool operator==(const MeterPlan&, const MeterPlan&) = default;
};

MeterPlan plan_meters(std::span<const MeterCandidate> candidates, std::uint64_t poll,
                      const MeterLimits& limits);

}  // namespace velora::platform::pulse
