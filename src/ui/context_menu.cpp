/*
 * Builds the popup menu's entries and runs the menu for a window. show_context_menu gathers the
 * language, visibility and edge from the state, and context_menu_entries turns them into a list
 * without touching the state. The choice is not carried out here but posted to the window as a
 * command.
 */
#include "ui/context_menu.h"

#include <string>

#include "config/ui_text.h"
#include "ui/app_state.h"
#include "ui/dock_sync.h"

namespace velora {

namespace {

platform::MenuEntry item(std::int32_t id, std::string_view text, bool enabled = true) {
    return platform::MenuEntry{id, std::string(text), enabled};
}

platform::MenuEntry separator() {
    // Separators carry id 0, which no command uses.
    return platform::MenuEntry{0, {}, true};
}

}  // namespace

std::vector<platform::MenuEntry> context_menu_entries(const MenuContext& context) {
    const UiText& t = ui_text(context.language);
    std::vector<platform::MenuEntry> entries;
    if (!context.from_dock) {
        entries.push_back(
            item(kCommandToggleDocks, context.docks_hidden ? t.menu_show_dock : t.menu_hide_dock));
        entries.push_back(separator());
    }
    // Disabled on a left or right edge, where the body is always vertical and the setting would
    // show no effect.
    entries.push_back(item(kCommandToggleOrientation, t.menu_toggle_orientation, !context.edge_docked));
    entries.push_back(item(kCommandSettings, t.menu_settings));
    entries.push_back(item(kCommandLanguage, t.menu_language));
    entries.push_back(item(kCommandUserGuide, t.menu_user_guide));
    entries.push_back(item(kCommandAbout, t.menu_about));
    entries.push_back(separator());
    // Both labels carry the same exit command.
    entries.push_back(item(kCommandExit, context.from_dock ? t.menu_close : t.menu_exit));
    return entries;
}

void show_context_menu(AppState& state, platform::DockWindowId window, bool from_dock) {
    MenuContext context;
    context.language = state.settings.language;
    context.docks_hidden = state.docks_hidden;
    context.from_dock = from_dock;
    if (const Dock* dock = find_dock(state, window)) {
        context.edge_docked = dock->placement == Placement::Left || dock->placement == Placement::Right;
    }
    const std::vector<platform::MenuEntry> entries = context_menu_entries(context);
    platform::Desktop& desktop = state.desktop;
    const std::int32_t chosen = desktop.track_popup_menu(window, entries, read_cursor(desktop));
    // With a Win32 popup menu, a harmless message posted afterwards makes the menu's task switch
    // complete, so the next menu does not vanish at once.
    desktop.post_message(window, platform::WindowMessage{platform::MessageKind::Null});
    // Zero means nothing was chosen; command ids start at 1.
    if (chosen != 0) {
        platform::WindowMessage command{platform::MessageKind::Command};
        command.command_id = chosen;
        desktop.post_message(window, command);
    }
}

}  // namespace velora
