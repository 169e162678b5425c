// Our own popup menu, for platforms whose menus we draw ourselves (X11): the same card style as the
// dock's panels, one row per entry, separators as thin lines, greyed entries dimmed.
#pragma once

#include <span>
#include <utility>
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

// The menu drawn at `scale` into premultiplied pixels, with each entry's rows in pixels (top,
// bottom) for the backend's hit testing.
struct PaintedMenu {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::vector<std::pair<int, int>> row_spans;
};
PaintedMenu paint_popup_menu(platform::CanvasFactory& canvases, std::span<const platform::MenuEntry> entries,
                             int highlighted, float scale);

}  // namespace velora
