/*
 * Builds the callback through which the renderer asks for an item's icon at a given pixel size.
 */
#include "ui/tile_icons.h"

#include "icons/icon_cache.h"
#include "icons/icon_sizes.h"

namespace velora {

TileIconLookup tile_icon_lookup(AppState& state) {
    // The state is captured by reference, so the lookup must not outlive it. The icon source is
    // checked on each call, not when the lookup is made.
    return [&state](const MediaItem& item, float device_px) -> const platform::Bitmap* {
        if (state.services.icon_source == nullptr) {
            return nullptr;
        }
        const AppIcon* icon = get_icon(state.icon_cache, *state.services.icon_source, icon_key(item),
                                       item.exe_path, item.aumid);
        return icon != nullptr ? &bitmap_for_size(icon->bitmap, icon->copies, device_px) : nullptr;
    };
}

}  // namespace velora
