// The UI's side of the two channels to the monitor thread, in one place.
#pragma once

#include <optional>
#include <string_view>

#include "media/media_item.h"
#include "media/monitor_thread.h"

namespace velora {

struct SnapshotIntake {
    std::optional<MediaSnapshot> last;  // the newest snapshot; older ones are dropped unseen
    bool disconnected = false;          // the monitor thread has ended
};

// Takes everything waiting without blocking, keeping only the newest snapshot.
SnapshotIntake drain_snapshots(MonitorLink& link);

// Each send ignores a disconnected channel: the frame step notices the ended thread by itself.
void send_set_volume(MonitorLink& link, std::string_view key, float level);
void send_set_mute(MonitorLink& link, std::string_view key, bool muted);
void send_play_pause(MonitorLink& link, std::string_view key, bool play);
void send_previous_track(MonitorLink& link, std::string_view key);
void send_next_track(MonitorLink& link, std::string_view key);
void send_shutdown(MonitorLink& link);

}  // namespace velora
