/*
 * Wires a native backend into the callbacks of AppServices, builds the AppState on them and runs
 * the loop until it ends. Several callbacks keep references or raw pointers into the backend, so
 * its objects have to outlive the state. Settings, media source and the sign-in flag are set
 * before sync_docks, and the message sink and APP_STATE_CELL before run_loop.
 */
#include "main/app_main.h"

#include "config/launch_at_sign_in.h"
#include "config/settings.h"
#include "main/command_line.h"
#include "media/demo_sessions.h"
#include "ui/app_state.h"
#include "ui/dock_sync.h"
#include "ui/main_loop.h"
#include "ui/present_dock.h"
#include "ui/window_messages.h"

namespace velora {

int app_main(const std::vector<std::string>& args, NativePlatform& native) {
    const CommandLine command_line = parse_command_line(args);
    platform::System& system = native.system;

    AppServices services;
    services.start_monitor = [factory = native.monitor_platform] { return start_monitor(factory); };
    services.save_settings = [&system](const Settings& settings) { (void)save_settings(system, settings); };
    platform::LaunchStore* store = native.launch_store;
    services.launch_at_sign_in_enabled = [&system, store] {
        return store != nullptr && launch_at_sign_in_enabled(system, *store);
    };
    services.switch_launch_at_sign_in = [&system, store](AppState& state) {
        if (store == nullptr) {
            return;
        }
        LaunchSwitchResult result = switch_launch_at_sign_in(state.autostart_enabled, system, *store);
        state.autostart_enabled = result.enabled;
        state.autostart_error = std::move(result.error);
    };
    services.start_activation = [factory = native.activation_platform](const MediaItem& item) {
        // Calling an empty std::function throws, so the factory is tested first; without one, no
        // activation starts.
        return factory && start_activation(item, factory());
    };
    services.present_dock = native.present_dock;
    // The backend's own present_dock takes precedence. With neither that nor canvases, the service
    // stays empty.
    if (!services.present_dock && native.canvases != nullptr) {
        services.present_dock = [canvases = native.canvases](AppState& state, std::size_t index) {
            present_dock(state, index, *canvases);
        };
    }
    services.release_idle_memory = native.release_idle_memory;
    services.icon_source = native.icon_source;
    services.text_measure = native.text_measure;

    // services is moved from here, so later code goes through state.services.
    AppState state(native.desktop, std::move(services));
    adopt_settings(state, load_settings(system));

    if (command_line.demo) {
        // No monitor thread in demo mode: nothing replaces these entries and no command leaves.
        state.items = demo_sessions(system);
    } else {
        state.monitor_link = state.services.start_monitor();
    }
    state.autostart_enabled = state.services.launch_at_sign_in_enabled();

    sync_docks(state);

    AppMessageSink sink;
    native.desktop.set_message_sink(&sink);
    APP_STATE_CELL = &state;
    run_loop(state);
    // sink is a local variable, so the desktop has to drop its address before this function
    // returns.
    native.desktop.set_message_sink(nullptr);
    return 0;
}

}  // namespace velora
