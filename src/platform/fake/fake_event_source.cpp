/*
 * Plays back a scripted loop: wait() hands out queued wake reasons, drain_messages() feeds posted
 * messages to the sink, and both share the quit flag.
 */
#include "platform/fake/fake_event_source.h"

namespace velora::platform::fake {

bool FakeEventSource::create_timer() {
    timer_created = timer_available;
    return timer_available;
}

bool FakeEventSource::arm_timer(std::chrono::nanoseconds delay) {
    armed.push_back(delay);
    return arm_succeeds;
}

WakeReason FakeEventSource::wait() {
    ++waits;
    if (on_wait) {
        on_wait();
    }
    // Only drain_messages() reports the quit flag, so an exhausted script answers Message rather
    // than ending the loop here.
    if (wakes.empty()) {
        quit_ = true;
        return WakeReason::Message;
    }
    const WakeReason reason = wakes.front();
    wakes.pop_front();
    return reason;
}

DrainResult FakeEventSource::drain_messages() {
    ++drains;
    // Messages posted while dispatching are delivered in the same drain, as a real queue would.
    while (!queue_.empty()) {
        // Copied out before the pop, because the handler may post and so change the queue while it
        // runs.
        auto [window, message] = queue_.front();
        queue_.pop_front();
        if (sink_ != nullptr) {
            sink_->handle_window_message(window, message);
        }
    }
    if (quit_) {
        quit_ = false;
        return DrainResult::Quit;
    }
    return DrainResult::Drained;
}

void FakeEventSource::sleep_for(std::chrono::milliseconds delay) {
    sleeps.push_back(delay);
    if (on_wait) {
        on_wait();
    }
    if (wakes.empty()) {
        quit_ = true;
    } else {
        // A sleep uses up one scripted wake, just as a wait does.
        wakes.pop_front();
    }
}

}  // namespace velora::platform::fake
