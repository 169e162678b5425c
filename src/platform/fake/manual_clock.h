// A clock that moves only when told: timed rules are stepped exactly in tests and benchmarks.
#pragma once

#include "platform/clock.h"

namespace velora::platform::fake {

class ManualClock final : public Clock {
  public:
    explicit ManualClock(Instant start = Instant{} + std::chrono::hours(1)) : now_(start) {}

    Instant now() const override { return now_; }
    void set(Instant t) { now_ = t; }
    void advance(Duration d) { now_ += d; }

  private:
    Instant now_;
};

}  // namespace velora::platform::fake
