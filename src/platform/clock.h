// Time as a value: every timed rule takes "now" from a Clock, so tests step time exactly.
#pragma once

#include <chrono>

namespace velora::platform {

using Instant = std::chrono::steady_clock::time_point;
using Duration = std::chrono::steady_clock::duration;

class Clock {
  public:
    virtual ~Clock() = default;
    virtual Instant now() const = 0;
};

// The process's monotonic clock.
class SteadyClock final : public Clock {
  public:
    Instant now() const override { return std::chrono::steady_clock::now(); }
};

}  // namespace velora::platform
