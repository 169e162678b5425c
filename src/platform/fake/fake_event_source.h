// A scriptable loop source: a settable counter, a timer that records how it was armed, a message
// queue delivered to the desktop's sink on drain, and optional compositor timing.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/dock_window.h"
#include "platform/event_source.h"
#include "platform/window_message.h"

namespace velora::platform::fake {

class FakeEventSource final : public EventSource {
  public:
    // Script -----------------------------------------------------------------------------------
    std::optional<std::int64_t> frequency = 10'000'000;
    std::int64_t counter = 0;
    bool timer_available = true;
    bool arm_succeeds = true;
    std::optional<CompositionTiming> timing;
    // Answers of wait(), in order. When the script runs out, wait() posts a quit request so that a
    // loop under test always ends.
    std::deque<WakeReason> wakes;
    // Runs at every wait() before the script is read (a test advances its clocks here).
    std::function<void()> on_wait;

    // Record -----------------------------------------------------------------------------------
    std::vector<std::chrono::nanoseconds> armed;
    std::vector<std::chrono::milliseconds> sleeps;
    int waits = 0;
    int drains = 0;
    bool timer_created = false;
    bool timer_closed = false;

    // Messages ---------------------------------------------------------------------------------
    void set_sink(WindowMessageSink* sink) { sink_ = sink; }
    void post(DockWindowId window, const WindowMessage& message) { queue_.emplace_back(window, message); }
    std::size_t pending_messages() const { return queue_.size(); }
    bool quit_posted() const { return quit_; }

    // EventSource ------------------------------------------------------------------------------
    std::optional<std::int64_t> counter_frequency() override { return frequency; }
    std::int64_t counter_now() override { return counter; }
    bool create_timer() override;
    bool arm_timer(std::chrono::nanoseconds delay) override;
    void close_timer() override { timer_closed = true; }
    WakeReason wait() override;
    DrainResult drain_messages() override;
    void post_quit() override { quit_ = true; }
    void sleep_for(std::chrono::milliseconds delay) override;
    std::optional<CompositionTiming> composition_timing() override { return timing; }

  private:
    WindowMessageSink* sink_ = nullptr;
    std::deque<std::pair<DockWindowId, WindowMessage>> queue_;
    bool quit_ = false;
};

}  // namespace velora::platform::fake
