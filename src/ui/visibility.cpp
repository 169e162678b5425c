/*
 * Switches all docks between hidden and shown and places panels on them. `docks_hidden` is the
 * shared switch: toggling reads it to choose a direction, and opening a panel first shows the
 * docks if it is set. Docks that are shown or given a panel state are marked dirty.
 */
#include "ui/visibility.h"

#include "ui/dock_sync.h"

namespace velora {

void show_docks(AppState& state) {
    state.docks_hidden = false;
    for (Dock& dock : state.docks) {
        reset_interaction(dock);
        dock.dirty = true;
        state.desktop.show_dock_window(dock.window);
        state.desktop.raise_topmost(dock.window);
    }
}

void toggle_docks(AppState& state) {
    if (state.docks_hidden) {
        show_docks(state);
        return;
    }
    state.docks_hidden = true;
    for (Dock& dock : state.docks) {
        reset_interaction(dock);
        state.desktop.hide_dock_window(dock.window);
    }
}

void open_panel(AppState& state, const DockPanel& panel) {
    // Until a language is chosen this also ignores a request to close all panels, so the language
    // page cannot be dismissed this way.
    if (!state.settings.language.has_value() && panel.kind != DockPanelKind::LanguagePage) {
        return;
    }
    if (state.docks_hidden) {
        show_docks(state);
    }
    const std::optional<std::size_t> target = primary_dock_index(state.docks);
    if (!target.has_value()) {
        return;
    }
    const platform::Instant now = state.desktop.clock().now();
    for (std::size_t i = 0; i < state.docks.size(); ++i) {
        Dock& dock = state.docks[i];
        reset_interaction(dock);
        // Each dock's panel is overwritten, so at most the primary one ends up with a panel.
        dock.panel = i == *target ? panel : DockPanel::none();
        dock.activity = 1.0F;
        dock.last_active = now;
        dock.dirty = true;
    }
    if (panel.kind == DockPanelKind::Settings) {
        // The answer is asked for anew each time the settings open; without the service the
        // previous value stays. An error from an earlier attempt is cleared either way.
        if (state.services.launch_at_sign_in_enabled) {
            state.autostart_enabled = state.services.launch_at_sign_in_enabled();
        }
        state.autostart_error.reset();
    }
}

}  // namespace velora
