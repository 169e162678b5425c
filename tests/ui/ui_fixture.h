// A UI state on the fake desktop with services that record what the core asks of them: settings
// writes, presented docks and started monitor threads (whose far channel ends the test holds).
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "media/channel.h"
#include "media/media_item.h"
#include "media/monitor_thread.h"
#include "platform/fake/fake_desktop.h"
#include "ui/app_state.h"

namespace velora::test {

// The ends a monitor thread would hold: a test sends snapshots and reads commands through them.
struct MonitorEnds {
    Sender<MediaSnapshot> snapshots;
    Receiver<MonitorCommand> commands;
};

class UiFixture {
  public:
    UiFixture() : state(desktop, services()) {
        // A language is chosen up front, because without one the language page opens by itself and
        // gets in the way of other tests.
        Settings settings;
        settings.language = Language::English;
        adopt_settings(state, settings);
    }

    AppServices services() {
        AppServices s;
        // The lambdas keep a pointer to this fixture, so it must stay in place as long as the
        // state uses them.
        s.start_monitor = [this] { return new_link(); };
        s.save_settings = [this](const Settings& settings) { saved.push_back(settings); };
        s.launch_at_sign_in_enabled = [this] { return autostart_on_disk; };
        s.present_dock = [this](AppState& st, std::size_t index) {
            presented.push_back(index);
            // Presenting a dock clears its mark, so it stays clean until something changes it
            // again.
            st.docks[index].dirty = false;
        };
        return s;
    }

    // Splits two channels crosswise: the caller gets the command sender and the snapshot receiver,
    // and the opposite ends go into the list.
    MonitorLink new_link() {
        auto [command_tx, command_rx] = make_channel<MonitorCommand>();
        auto [snapshot_tx, snapshot_rx] = make_channel<MediaSnapshot>();
        monitors.push_back(MonitorEnds{std::move(snapshot_tx), std::move(command_rx)});
        return MonitorLink{std::move(command_tx), std::move(snapshot_rx)};
    }

    // Connects the state to a fresh monitor and returns the index of its far ends.
    std::size_t connect_monitor() {
        state.monitor_link.emplace(new_link());
        return monitors.size() - 1;
    }

    // Empties the queue, so a second call returns later commands only. The index must belong to a
    // link already made; an empty and a closed channel both end the loop.
    std::vector<MonitorCommand> commands_sent(std::size_t monitor = 0) {
        std::vector<MonitorCommand> out;
        for (;;) {
            Received<MonitorCommand> r = monitors[monitor].commands.try_receive();
            if (r.status != ReceiveStatus::Received) {
                return out;
            }
            out.push_back(std::move(*r.value));
        }
    }

    bool any_dock_dirty() const {
        for (const Dock& dock : state.docks) {
            if (dock.dirty) {
                return true;
            }
        }
        return false;
    }

    platform::fake::FakeDesktop desktop;
    std::vector<Settings> saved;
    std::vector<std::size_t> presented;
    std::vector<MonitorEnds> monitors;
    bool autostart_on_disk = false;
    // Declared last, so the desktop and the lists its services write to are built before it and
    // destroyed after it.
    AppState state;
};

inline MediaItem item(std::string key, PlaybackState state = PlaybackState::Audio, float volume = 0.7F) {
    MediaItem m;
    // The key is copied here first, because the next line moves it into the name.
    m.key = key;
    m.name = std::move(key);
    m.state = state;
    m.volume = volume;
    m.has_volume = true;
    m.controllable = true;
    return m;
}

}  // namespace velora::test
