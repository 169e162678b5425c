/*
 * Alternates polls and commands on one thread, with next_poll as the whole schedule. Since it
 * starts at the current time, a first snapshot goes out before any command is served.
 */
#include "media/monitor_loop.h"

#include <algorithm>
#include <variant>

namespace velora {

void run_monitor_loop(MonitorWork& work, const platform::Clock& clock, const ReceiveCommand& receive,
                      const SendSnapshot& send) {
    platform::Instant next_poll = clock.now();
    for (;;) {
        if (clock.now() >= next_poll) {
            work.poll();
            if (!send(work.items())) {
                return;
            }
            // Counted from after the send: a poll that takes 300 ms starts the next one 1200 ms
            // after its own start.
            next_poll = clock.now() + kPollPeriod;
        }
        const platform::Instant now = clock.now();
        const platform::Duration until_poll = std::max(next_poll - now, platform::Duration::zero());
        // With 500 ms left this waits 120 ms, with 50 ms left only 50.
        Received<MonitorCommand> got = receive(now + std::min(kLongestCommandWait, until_poll));
        if (got.status == ReceiveStatus::Disconnected) {
            return;
        }
        if (got.status != ReceiveStatus::Received || !got.value) {
            continue;
        }
        const MonitorCommand& command = *got.value;
        if (std::holds_alternative<Shutdown>(command)) {
            return;
        }
        work.serve(command);
        if (brings_poll_forward(command)) {
            // Replaces the schedule even when a poll was due sooner: 40 ms left becomes 160.
            next_poll = clock.now() + kPollDelayAfterPlayPause;
        } else if (!send(work.items())) {
            return;
        }
    }
}

}  // namespace velora
