// One dock per display: the survey of the displays and bringing the docks in line with it.
#pragma once

#include <vector>

#include "platform/desktop.h"
#include "platform/display.h"
#include "ui/app_state.h"

namespace velora {

// The desktop's displays ordered by left edge, then top edge (stable), DPI raised to at least 72.
std::vector<platform::DisplayInfo> survey_displays(platform::Desktop& desktop);

// Same displays as the docks have, position by position, in name, rectangles and DPI (the primary
// flag and the handle do not count).
bool docks_match_displays(const std::vector<Dock>& docks, const std::vector<platform::DisplayInfo>& displays);

// Rebuilds every dock when the displays no longer match them; an empty survey changes nothing.
void sync_docks(AppState& state);

// Index of the first dock on the primary display; the first dock when none is; none without docks.
std::optional<std::size_t> primary_dock_index(const std::vector<Dock>& docks);

// The cursor in screen pixels; (0, 0) when it cannot be read.
platform::Point read_cursor(platform::Desktop& desktop);

// rebuild_dock_tiles with the state's items and settings; icon hues (loading icons on demand) only for the
// colour order.
void rebuild_tiles(AppState& state, platform::Point cursor);

}  // namespace velora
