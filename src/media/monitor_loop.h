// The monitor thread's loop: a poll every 900 ms after the previous sending, commands served in
// between with no single wait longer than 120 ms, an immediate re-send after a volume or mute
// change, and a poll 160 ms after a play, pause or track skip so the new state shows quickly.
//
// The clock, the command wait and the work itself come in from outside, so the same loop runs on
// the real thread and, driven by a fake clock, in tests.
#pragma once

#include <chrono>
#include <functional>

#include "media/channel.h"
#include "media/media_item.h"
#include "media/monitor_command.h"
#include "platform/clock.h"

namespace velora {

inline constexpr platform::Duration kPollPeriod = std::chrono::milliseconds(900);
inline constexpr platform::Duration kLongestCommandWait = std::chrono::milliseconds(120);
inline constexpr platform::Duration kPollDelayAfterPlayPause = std::chrono::milliseconds(160);

// What the loop drives: a poll, the serving of one command, and the entries to send.
class MonitorWork {
  public:
    virtual ~MonitorWork() = default;
    virtual void poll() = 0;
    // Any command but Shutdown, which the loop handles itself.
    virtual void serve(const MonitorCommand& command) = 0;
    virtual const MediaSnapshot& items() const = 0;
};

// Waits for one command until the deadline (on the loop's clock).
using ReceiveCommand = std::function<Received<MonitorCommand>(platform::Instant deadline)>;
// Hands one snapshot to the UI; false when the UI's receiver is gone.
using SendSnapshot = std::function<bool(MediaSnapshot)>;

// Runs until Shutdown, a disconnected command channel, or a failed send.
void run_monitor_loop(MonitorWork& work, const platform::Clock& clock, const ReceiveCommand& receive,
                      const SendSnapshot& send);

}  // namespace velora
