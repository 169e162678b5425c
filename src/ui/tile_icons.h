// The app icons the docks draw: from the program's icon cache, loaded on first use through the
// icon source, in the kept size that suits the size drawn.
#pragma once

#include "render/dock_render.h"
#include "ui/app_state.h"

namespace velora {

// Null for every item while no icon source is wired (tests, a platform without icons).
TileIconLookup tile_icon_lookup(AppState& state);

}  // namespace velora
