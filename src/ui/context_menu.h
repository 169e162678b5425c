// The popup menu of the tray icon and of a dock's empty area, built fresh in the current language.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "config/settings.h"
#include "platform/desktop.h"
#include "platform/dock_window.h"

namespace velora {

struct AppState;

// Command ids; what each does is the window message handling's command table.
enum MenuCommand : std::int32_t {
    kCommandToggleDocks = 1,
    kCommandToggleOrientation = 2,
    kCommandSettings = 3,
    kCommandExit = 4,
    kCommandLanguage = 5,
    kCommandUserGuide = 6,
    kCommandAbout = 7,
};

struct MenuContext {
    std::optional<Language> language;
    bool docks_hidden = false;
    bool edge_docked = false;  // the owning dock sits on the left or right edge
    bool from_dock = false;
};

std::vector<platform::MenuEntry> context_menu_entries(const MenuContext& context);

// Shows the menu for `window` (a dock, or the tray icon's owner) and posts the chosen command back
// to it.
void show_context_menu(AppState& state, platform::DockWindowId window, bool from_dock);

}  // namespace velora
