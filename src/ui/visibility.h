// Hiding and showing all docks, and opening one of the program's panels. Each resets the docks'
// transient interaction so that a dock never comes back mid-drag or with a stale hover.
#pragma once

#include "layout/dock.h"
#include "ui/app_state.h"

namespace velora {

void show_docks(AppState& state);
void toggle_docks(AppState& state);
// Opens `panel` on the primary display's dock and closes every other panel; "none" closes all.
// Before a language is chosen only the language page can open.
void open_panel(AppState& state, const DockPanel& panel);

}  // namespace velora
