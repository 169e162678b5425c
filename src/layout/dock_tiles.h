// Which tiles each dock shows and in what order.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "layout/dock.h"
#include "media/media_item.h"

namespace velora {

// The hue in degrees of the item's icon, loading the icon on demand; none when no icon could be
// obtained (the item then sorts by its fallback hue).
using IconHueLookup = std::function<std::optional<float>(const MediaItem&)>;

struct TileOptions {
    bool screen_only = false;  // each dock shows only apps whose window lies on its display
    IconOrder sort = IconOrder::Playback;
};

// What a rebuild works in, kept by its caller between rebuilds so that one that changes nothing
// allocates nothing (the application state keeps the UI thread's).
struct TileScratch {
    // One taken item with what its order compares, gathered once per dock and rebuild.
    struct Entry {
        const MediaItem* item = nullptr;
        std::string_view sort_name;  // lower-cased name, or the raw name when it is ASCII
        bool fold_ascii = false;     // sort_name still needs A..Z folded while comparing
        int rank = 0;
        std::int32_t hue_key = 0;  // the hue mapped onto a signed integer in IEEE total order
    };
    std::vector<Entry> entries;
    std::vector<std::string> lowered;  // lower-cased non-ASCII names, indexed like entries
    std::vector<const MediaItem*> merged;
    std::vector<std::int32_t> hue_keys;  // per snapshot item
};

// Recomputes every dock's tiles from the shown items and marks the docks whose list changed dirty.
// While the cursor (screen pixels) is over a dock's window, that dock keeps its current order and
// appends newcomers. `icon_hue` is consulted only for the color order and may be empty otherwise.
void rebuild_dock_tiles(TileScratch& scratch, std::vector<Dock>& docks, const MediaSnapshot& items,
                        const TileOptions& options, const IconHueLookup& icon_hue, std::int32_t cursor_x,
                        std::int32_t cursor_y);

// Same length and every pair equal field by field.
bool tiles_equal(std::span<const MediaItem> a, std::span<const MediaItem> b);

// FNV-1a 32 over the untrimmed name's bytes, modulo 6; picks the letter-avatar colours too.
std::uint32_t avatar_index(std::string_view name);
// [246, 199, 160, 20, 262, 175][avatar_index(name)]
float fallback_hue(std::string_view name);

}  // namespace velora
