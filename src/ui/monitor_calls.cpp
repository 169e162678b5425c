/*
 * Passes requests from the UI to the monitor thread as command messages and collects the snapshots
 * that thread sends back.
 */
#include "ui/monitor_calls.h"

#include <string>
#include <utility>

namespace velora {

SnapshotIntake drain_snapshots(MonitorLink& link) {
    SnapshotIntake intake;
    for (;;) {
        Received<MediaSnapshot> received = link.snapshots.try_receive();
        if (received.status == ReceiveStatus::Received) {
            intake.last = std::move(received.value);
            // Each snapshot overwrites the one before: with A, B and C waiting, C is returned. A
            // last snapshot and the disconnect can be reported together.
            continue;
        }
        intake.disconnected = received.status == ReceiveStatus::Disconnected;
        return intake;
    }
}

void send_set_volume(MonitorLink& link, std::string_view key, float level) {
    // The key is copied into the command, since the viewed string may be gone by the time the
    // monitor thread reads it.
    link.commands.send(SetVolume{std::string(key), level});
}

void send_set_mute(MonitorLink& link, std::string_view key, bool muted) {
    link.commands.send(SetMute{std::string(key), muted});
}

void send_play_pause(MonitorLink& link, std::string_view key, bool play) {
    link.commands.send(PlayPause{std::string(key), play});
}

void send_previous_track(MonitorLink& link, std::string_view key) {
    link.commands.send(PreviousTrack{std::string(key)});
}

void send_next_track(MonitorLink& link, std::string_view key) {
    link.commands.send(NextTrack{std::string(key)});
}

void send_shutdown(MonitorLink& link) {
    link.commands.send(Shutdown{});
}

}  // namespace velora
