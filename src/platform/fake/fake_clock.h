// A clock that moves only when a test moves it.
#pragma once

#include <chrono>

#include "platform/clock.h"

namespace velora::platform::fake {

class FakeClock final : public Clock {
  public:
    // Far from the epoch, so that "earlier than now" stays representable in tests.
    FakeClock() : now_(Instant{} + std::chrono::hours(1000)) {}
    Instant now() const override { return now_; }
    void set(Instant t) { now_ = t; }
    void advance(Duration d) { now_ += d; }

  private:
    Instant now_;
};

}  // namespace velora::platform::fake
