// Our own popup menu, for platforms whose menus we draw ourselves (X11): the same card style as the
// dock's panels, one row per entry, separators as thin lines, greyed entries dimmed.
#pragma once

#include <span>
#include <vector>

#include "layout/dock_layout.h"
#include "platform/canvas.h"
#include "platform/desktop.h"

namespace velora {

struct PopupMenuLayout {
    float width = 0.0F;       // layout units
    float height = 0.0F;      // layout units
    std::vector<RectF> rows;  // one per entry, separators included
};

PopupMenuLayout layout_popup_menu(std::span<const platform::MenuEntry> entries);

// `highlighted` is the index of the entry under the pointer, or -1.
void draw_popup_menu(platform::Canvas& canvas, const PopupMenuLayout& layout,
                     std::span<const platform::MenuEntry> entries, int highlighted);

}  // namespace velora
