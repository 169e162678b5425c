/*
 * Builds the UI thread's state record, looks docks up by window and installs loaded settings.
 */
#include "ui/app_state.h"

#include <algorithm>
#include <utility>

namespace velora {

AppState::AppState(platform::Desktop& desktop_in, AppServices services_in)
    : desktop(desktop_in), services(std::move(services_in)) {}

Dock* find_dock(AppState& state, platform::DockWindowId window) {
    const auto it = std::find_if(state.docks.begin(), state.docks.end(),
                                 [window](const Dock& dock) { return dock.window == window; });
    // The pointer goes into the docks vector, so adding or removing docks can invalidate it.
    return it == state.docks.end() ? nullptr : &*it;
}

void adopt_settings(AppState& state, Settings settings) {
    // Clamped before the copy, so both records start with the same opacity.
    settings.opacity = std::clamp(settings.opacity, kMinOpacity, kMaxOpacity);
    state.saved_settings = settings;
    state.settings = std::move(settings);
}

}  // namespace velora
