// Start-up on the UI thread: read the command line, load the settings, choose the media source
// (live monitoring or the demonstration entries), build the one AppState, create the docks and the
// tray icon, publish the state to the message handling and run the loop.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "media/activation.h"
#include "media/monitor_thread.h"
#include "platform/desktop.h"
#include "platform/icon_source.h"
#include "platform/launch_store.h"
#include "platform/system.h"
#include "platform/text_measure.h"

namespace velora {

struct AppState;

// What a backend hands to start-up: its desktop, its system facts, the live sources for the monitor
// and activation threads, the launch-at-sign-in store, app icons, and the program's drawing of a dock.
struct NativePlatform {
    platform::Desktop& desktop;
    platform::System& system;
    MonitorPlatformFactory monitor_platform;
    // Fresh sources for one activation thread (each thread gets its own); empty: no activation.
    std::function<ActivationPlatform()> activation_platform;
    std::function<void(AppState&, std::size_t)> present_dock;
    platform::LaunchStore* launch_store = nullptr;
    platform::IconSource* icon_source = nullptr;
    // The canvases' text measure, so that layout sizes texts as they are drawn.
    platform::TextMeasure* text_measure = nullptr;
};

// Returns the process's exit status once the loop has ended: 0.
int app_main(const std::vector<std::string>& args, NativePlatform& native);

}  // namespace velora
