// Control rectangles of the panels, placed at a panel's top-left corner in window units.
#pragma once

#include "layout/dock_layout.h"

namespace velora {

SettingsBlock settings_block_at(PointF origin);
CardBlock card_block_at(PointF origin, bool media_row = false);
PageBlock page_block_at(PageKind kind, PointF origin);

}  // namespace velora
