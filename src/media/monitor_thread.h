// Starting the monitor thread: it owns every audio, media-session and window-source object and
// talks to the UI only through two channels.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

#include "media/channel.h"
#include "media/media_item.h"
#include "media/monitor_command.h"
#include "platform/audio_session_source.h"
#include "platform/media_session_source.h"
#include "platform/window_source.h"

namespace velora {

inline constexpr const char* kMonitorThreadName = "velora-media-control";
inline constexpr std::size_t kMonitorThreadStack = 2 * 1024 * 1024;

// How long the exit waits for a monitor thread to finish its poll and release what it holds.
inline constexpr std::chrono::milliseconds kMonitorExitWait{500};

// The UI's ends of the two channels.
struct MonitorLink {
    Sender<MonitorCommand> commands;
    Receiver<MediaSnapshot> snapshots;
    // The snapshot channel disconnects only once the thread has released every session object and
    // source, so the exit can wait for that (start_monitor sets it; a test's ends need not).
    bool wait_at_exit = false;
};

// The platform objects one monitor thread polls. Made on that thread, so a backend can join the
// thread's apartment (or open its bus connection) there and leave it when they are destroyed,
// after the monitor's state has released every session object.
struct MonitorPlatform {
    std::unique_ptr<platform::AudioSessionSource> audio;
    std::unique_ptr<platform::WindowSource> windows;
    std::unique_ptr<platform::MediaSessionSource> media;
};
using MonitorPlatformFactory = std::function<MonitorPlatform()>;

// Creates both channels and starts the thread with its ends. If the thread cannot be started, its
// ends are dropped at once, so the returned ends report disconnection. A factory that leaves a
// source empty ends the thread the same way.
MonitorLink start_monitor(MonitorPlatformFactory make_platform);

}  // namespace velora
