// Our own popup menu on X11, for the dock's right-click and the XEmbed tray: an override-redirect
// ARGB window drawn by the program's painter, opened with its bottom edge at the pointer, modal
// while open (pointer and keyboard grabbed), dismissed by Escape or a click outside. Separators and
// greyed items cannot be chosen.
#pragma once

#include <cstdint>
#include <span>

#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_desktop.h"

namespace velora::platform::x11 {

// Returns the chosen id, or 0 when dismissed or when the menu could not be shown. When `stop_fd`
// (a termination signal's descriptor) becomes readable the menu closes with nothing chosen and
// leaves the signal queued, so the program's loop can still end in order. `cut_to_outline`: the
// window shows only its opaque pixels (no compositing manager blends it; see shape_outline.h).
std::int32_t run_popup_menu(XConnection& x, const MenuPainter& painter, std::span<const MenuEntry> entries,
                            Point at, float scale, int stop_fd = -1, bool cut_to_outline = false);

// The entry under a y coordinate of the menu picture, or -1; separators and greyed entries never.
int menu_row_at(const MenuPicture& picture, std::span<const MenuEntry> entries, int y);

}  // namespace velora::platform::x11
