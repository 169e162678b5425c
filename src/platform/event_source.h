// What the UI thread's loop waits on: a high-resolution performance counter, a one-shot timer, the
// window message queue and, where the compositor reports it, the display's refresh timing. Each
// call reports failure as a value so the loop can fall back to a plain cadence.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace velora::platform {

enum class WakeReason : std::uint8_t {
    Timer,    // the frame timer fired
    Message,  // a window message arrived (the timer is still pending)
    Failed,   // the wait itself failed
};

enum class DrainResult : std::uint8_t {
    Drained,  // the queue is empty now; every message was dispatched
    Quit,     // a quit request was taken from the queue
};

// Refresh timing of the desktop compositor, in performance-counter ticks.
struct CompositionTiming {
    std::int64_t refresh_period = 0;
    std::int64_t last_vblank = 0;
};

class EventSource {
  public:
    virtual ~EventSource() = default;

    // Ticks per second of the performance counter; none when there is no usable counter.
    virtual std::optional<std::int64_t> counter_frequency() = 0;
    virtual std::int64_t counter_now() = 0;

    // Creates the frame timer; false when the platform has none (the loop then uses fixed sleeps).
    virtual bool create_timer() = 0;
    // Arms the timer once, relative to now; false when arming failed.
    virtual bool arm_timer(std::chrono::nanoseconds delay) = 0;
    virtual void close_timer() = 0;

    // Blocks until the timer fires or a message is waiting.
    virtual WakeReason wait() = 0;
    // Dispatches every queued message (each reaches the WindowMessageSink); stops at a quit request.
    virtual DrainResult drain_messages() = 0;
    // Asks the loop to end: the next drain reports Quit.
    virtual void post_quit() = 0;
    // The fixed cadence of the fallback loop.
    virtual void sleep_for(std::chrono::milliseconds delay) = 0;

    // None when the platform has no compositor timing or the query failed.
    virtual std::optional<CompositionTiming> composition_timing() = 0;
};

}  // namespace velora::platform
