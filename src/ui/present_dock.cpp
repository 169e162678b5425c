#include "ui/present_dock.h"

#include <algorithm>

#include "ui/tile_icons.h"

namespace velora {

void present_dock(AppState& state, std::size_t index, platform::CanvasFactory& canvases) {
    if (index >= state.docks.size()) {
        return;
    }
    // Windows that are gone take their records along (a new window may reuse an old one's id).
    std::erase_if(state.shown_frames, [&](const auto& entry) {
        return std::none_of(state.docks.begin(), state.docks.end(),
                            [&](const Dock& dock) { return dock.window == entry.first; });
    });
    const PresentSettings present{&state.settings, state.autostart_enabled, state.autostart_error};
    const TileIconLookup icons = tile_icon_lookup(state);
    present_dock(state.docks[index], present, state.desktop, canvases, icons, state.desktop.clock().now(),
                 &state.shown_frames);
}

}  // namespace velora
