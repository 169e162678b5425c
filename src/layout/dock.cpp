/*
 * Builds the dock record for a display and resets its interaction state, changing only fields of
 * the record in hand.
 */
#include "layout/dock.h"

#include <algorithm>
#include <utility>

namespace velora {

float dock_scale(std::uint32_t dpi) {
    // The floor of 0.5 keeps the scale above zero even for dpi 0; dpi 144 gives 1.5.
    return std::max(static_cast<float>(dpi) / 96.0F, 0.5F);
}

Dock make_dock(platform::DisplayInfo display, platform::DockWindowId window, DockAnchor anchor,
               Placement placement, platform::Instant now) {
    Dock dock;
    dock.scale = dock_scale(display.dpi);
    dock.display = std::move(display);
    dock.window = window;
    dock.anchor = anchor;
    dock.placement = placement;
    dock.last_frame = now;
    dock.last_active = now;
    return dock;
}

// Leaves dirty as it was, unlike close_panel, so calling this does not request a redraw.
void reset_interaction(Dock& dock) {
    dock.panel = DockPanel::none();
    dock.panel_close_at.reset();
    dock.pointer_capture = PointerCapture::none();
    dock.hot = HotControl{};
    dock.hovered_tile.reset();
    dock.cursor_shape = platform::CursorShape::Arrow;
}

void close_panel(Dock& dock) {
    dock.panel = DockPanel::none();
    dock.panel_close_at.reset();
    dock.pointer_capture = PointerCapture::none();
    dock.dirty = true;
}

}  // namespace velora
