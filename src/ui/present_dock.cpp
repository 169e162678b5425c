#include "ui/present_dock.h"

#include "ui/tile_icons.h"

namespace velora {

void present_dock(AppState& state, std::size_t index, platform::CanvasFactory& canvases) {
    if (index >= state.docks.size()) {
        return;
    }
    const PresentSettings present{&state.settings, state.autostart_enabled, state.autostart_error};
    const TileIconLookup icons = tile_icon_lookup(state);
    present_dock(state.docks[index], present, state.desktop, canvases, icons, state.desktop.clock().now());
}

}  // namespace velora
