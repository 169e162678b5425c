// Start-up on the UI thread: read the command line, load the settings, choose the media source
// (live monitoring or the demonstration entries), build the one AppState, create the docks and the
// tray icon, publish the state to the message handling and run the loop.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "media/activation.h"
#include "media/monitor_thread.h"
#include "platform/canvas.h"
#include "platform/desktop.h"
#include "platform/icon_source.h"
#include "platform/launch_store.h"
#include "platform/system.h"
#include "platform/text_measure.h"

namespace velora {

struct AppState;

// What a backend hands to start-up: its desktop, its system facts, the live sources for the monitor
// and activation threads, the launch-at-sign-in store, app icons and its canvases. How a dock is
// presented is the core's (ui/present_dock.h).
struct NativePlatform {
    platform::Desktop& desktop;
    platform::System& system;
    MonitorPlatformFactory monitor_platform;
    // Fresh sources for one activation thread (each thread gets its own); empty: no activation.
    std::function<ActivationPlatform()> activation_platform;
    // Replaces the drawing of a dock (tests that only watch what start-up presents); empty: the
    // core's present_dock on `canvases`.
    std::function<void(AppState&, std::size_t)> present_dock;
    platform::LaunchStore* launch_store = nullptr;
    platform::IconSource* icon_source = nullptr;
    // The canvases' text measure, so that layout sizes texts as they are drawn.
    platform::TextMeasure* text_measure = nullptr;
    // Gives back what the process holds only for work it is not doing, once the docks are quiet;
    // empty: the system's own trimming is left to do it.
    std::function<void()> release_idle_memory = {};
    // Where docks are drawn; none: docks are not drawn.
    platform::CanvasFactory* canvases = nullptr;
};

// Returns the process's exit status once the loop has ended: 0.
int app_main(const std::vector<std::string>& args, NativePlatform& native);

}  // namespace velora
