// Start-up on the UI thread: read the command line, load the settings, choose the media source
// (live monitoring or the demonstration entries), build the one AppState, create the docks and the
// tray icon, publish the state to the message handling and run the loop.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "media/monitor_thread.h"
#include "platform/desktop.h"
#include "platform/icon_source.h"
#include "platform/system.h"

namespace velora {

struct AppState;

// What a backend hands to start-up: its desktop, its system facts, the live sources for the monitor
// thread, and the program's drawing of a dock.
struct NativePlatform {
    platform::Desktop& desktop;
    platform::System& system;
    MonitorPlatformFactory monitor_platform;
    std::function<void(AppState&, std::size_t)> present_dock;
    std::function<bool()> launch_at_sign_in_enabled;
    platform::IconSource* icon_source = nullptr;
};

// Returns the process's exit status once the loop has ended: 0.
int app_main(const std::vector<std::string>& args, NativePlatform& native);

}  // namespace velora
