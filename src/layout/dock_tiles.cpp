/*
 * Decides which media items each dock shows and in what order, and replaces a dock's tile list
 * only when the result differs. The entry point computes hue keys once for the color order, then
 * takes each dock in turn: filter items by display, gather sort data, sort, merge with the current
 * tiles if the cursor holds the order, compare. The docks share one scratch whose entries point
 * into the snapshot, so the snapshot must stay alive and unchanged during the call.
 */
#include "layout/dock_tiles.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string>
#include <unordered_map>

#include "text/case.h"
#include "text/utf.h"

namespace velora {
namespace {

using Entry = TileScratch::Entry;

// Maps a float onto an integer whose signed order is the IEEE 754 total order.
std::int32_t total_order_key(float f) {
    auto bits = std::bit_cast<std::int32_t>(f);
    // Negative floats grow in magnitude as their bits grow, so the 31 bits below the sign are
    // flipped to reverse them: -0.0 becomes -1, just below +0.0 at 0. Integer keys also keep the
    // sort consistent if a hue is NaN.
    return bits < 0 ? static_cast<std::int32_t>(bits ^ 0x7FFFFFFF) : bits;
}

// Folding is decided per entry, so a raw ASCII name compares correctly with one lowered in
// advance. The unsigned result places bytes of 0x80 and above after ASCII even where char is
// signed.
unsigned char folded(const Entry& e, std::size_t i) {
    const char c = e.sort_name[i];
    return static_cast<unsigned char>(e.fold_ascii ? ascii_lower(c) : c);
}

// Lower-cased names as UTF-8 bytes, a proper prefix first.
int compare_names(const Entry& a, const Entry& b) {
    const std::size_t n = std::min(a.sort_name.size(), b.sort_name.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char ca = folded(a, i);
        const unsigned char cb = folded(b, i);
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    if (a.sort_name.size() == b.sort_name.size()) {
        return 0;
    }
    return a.sort_name.size() < b.sort_name.size() ? -1 : 1;
}

bool name_less(const Entry& a, const Entry& b) {
    const int c = compare_names(a, b);
    if (c != 0) {
        return c < 0;
    }
    // Equal names fall back to the key, so the result depends on snapshot order only if the keys
    // match too.
    return a.item->key < b.item->key;
}

bool entry_less(IconOrder order, const Entry& a, const Entry& b) {
    switch (order) {
        case IconOrder::Playback:
            if (a.rank != b.rank) {
                return a.rank < b.rank;
            }
            break;
        case IconOrder::Color:
            if (a.hue_key != b.hue_key) {
                return a.hue_key < b.hue_key;
            }
            break;
        case IconOrder::Name:
            break;
    }
    return name_less(a, b);
}

void stable_order(std::vector<Entry>& entries, IconOrder order) {
    auto less = [order](const Entry& a, const Entry& b) { return entry_less(order, a, b); };
    if (entries.size() > 20) {
        std::stable_sort(entries.begin(), entries.end(), less);
        return;
    }
    // Insertion sort: stable and allocation-free for the short lists docks hold.
    for (std::size_t i = 1; i < entries.size(); ++i) {
        Entry moving = entries[i];
        std::size_t j = i;
        while (j > 0 && less(moving, entries[j - 1])) {
            entries[j] = entries[j - 1];
            --j;
        }
        entries[j] = moving;
    }
}

bool taken_by(const MediaItem& item, const Dock& dock, bool screen_only) {
    if (!screen_only) {
        return true;
    }
    const auto& r = item.window_rect;
    if (!r || r->left < -29999 || r->top < -29999) {
        // No window position, or a minimised window: the primary display speaks for it.
        return dock.display.primary;
    }
    // Widened to 64 bits so the sum of two large coordinates cannot overflow. The window's centre
    // decides, with right and bottom edges excluded: with monitors at 0..1920 and 1920..3840, a
    // window from 1900 to 1940 has centre 1920 and goes to the second.
    const std::int64_t cx = (static_cast<std::int64_t>(r->left) + r->right) / 2;
    const std::int64_t cy = (static_cast<std::int64_t>(r->top) + r->bottom) / 2;
    const auto& m = dock.display.monitor_rect;
    return m.left <= cx && cx < m.right && m.top <= cy && cy < m.bottom;
}

bool cursor_over(const Dock& dock, std::int32_t x, std::int32_t y) {
    const auto& w = dock.window_rect;
    // A dock without tiles has no order to hold, so it takes the configured one.
    if (dock.tiles.empty() || w.width <= 0 || w.height <= 0) {
        return false;
    }
    const std::int64_t right = static_cast<std::int64_t>(w.x) + w.width;
    const std::int64_t bottom = static_cast<std::int64_t>(w.y) + w.height;
    return w.x <= x && x < right && w.y <= y && y < bottom;
}

// Hues per snapshot item, each the hue recorded for its key by the last item carrying that key.
void gather_hues(const MediaSnapshot& items, const IconHueLookup& icon_hue, std::vector<std::int32_t>& out) {
    out.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::optional<float> hue;
        if (icon_hue) {
            hue = icon_hue(items[i]);
        }
        out[i] = total_order_key(hue ? *hue : fallback_hue(items[i].name));
    }
    // Short lists search backwards for the last match, avoiding the map's allocations. Updating in
    // place works because the last item of a key is never changed: keys A, B, A with hues 10, 20,
    // 30 give 30, 20, 30.
    if (items.size() <= 64) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            for (std::size_t j = items.size(); j-- > i + 1;) {
                if (items[j].key == items[i].key) {
                    out[i] = out[j];
                    break;
                }
            }
        }
        return;
    }
    std::unordered_map<std::string_view, std::int32_t> by_key;
    for (std::size_t i = 0; i < items.size(); ++i) {
        by_key[items[i].key] = out[i];
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        out[i] = by_key[items[i].key];
    }
}

template <typename List>
bool same_items(const std::vector<MediaItem>& tiles, const List& next) {
    if (tiles.size() != next.size()) {
        return false;
    }
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        if (!(tiles[i] == *next[i])) {
            return false;
        }
    }
    return true;
}

void rebuild_one(TileScratch& s, Dock& dock, const MediaSnapshot& items, const TileOptions& options,
                 const std::vector<std::int32_t>& hue_keys, bool frozen) {
    s.entries.clear();
    // Sized before the loop because sort_name views point into these strings, and growing the
    // vector midway could move them. Slots follow the snapshot index, not the position in entries.
    if (s.lowered.size() < items.size()) {
        s.lowered.resize(items.size());
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MediaItem& item = items[i];
        if (!taken_by(item, dock, options.screen_only)) {
            continue;
        }
        Entry e;
        e.item = &item;
        e.rank = snapshot_rank(item.state);
        // hue_keys is filled only for the color order; otherwise it may be empty or left from an
        // earlier rebuild, so it is not read.
        e.hue_key = options.sort == IconOrder::Color ? hue_keys[i] : 0;
        if (is_ascii(item.name)) {
            e.sort_name = item.name;
            e.fold_ascii = true;
        } else {
            s.lowered[i] = to_lower(item.name);
            e.sort_name = s.lowered[i];
        }
        s.entries.push_back(e);
    }
    stable_order(s.entries, options.sort);

    s.merged.clear();
    if (frozen) {
        // Old tiles keep their places; newcomers follow in the configured order.
        for (const MediaItem& old : dock.tiles) {
            // Matching by key takes the item's current data while keeping its old place, and a
            // tile with no match drops out. Tiles B, A with sorted entries A, B, C become B, A, C.
            for (const Entry& e : s.entries) {
                if (e.item->key == old.key) {
                    s.merged.push_back(e.item);
                    break;
                }
            }
        }
        for (const Entry& e : s.entries) {
            const bool listed = std::any_of(s.merged.begin(), s.merged.end(),
                                            [&](const MediaItem* m) { return m->key == e.item->key; });
            if (!listed) {
                s.merged.push_back(e.item);
            }
        }
    } else {
        for (const Entry& e : s.entries) {
            s.merged.push_back(e.item);
        }
    }

    // An unchanged list returns here, before any tile is copied or dirty is set.
    if (same_items(dock.tiles, s.merged)) {
        return;
    }
    std::vector<MediaItem> next;
    next.reserve(s.merged.size());
    for (const MediaItem* m : s.merged) {
        next.push_back(*m);
    }
    dock.tiles = std::move(next);
    dock.dirty = true;
}

}  // namespace

void rebuild_dock_tiles(TileScratch& s, std::vector<Dock>& docks, const MediaSnapshot& items,
                        const TileOptions& options, const IconHueLookup& icon_hue, std::int32_t cursor_x,
                        std::int32_t cursor_y) {
    if (options.sort == IconOrder::Color) {
        gather_hues(items, icon_hue, s.hue_keys);
    }
    for (Dock& dock : docks) {
        rebuild_one(s, dock, items, options, s.hue_keys, cursor_over(dock, cursor_x, cursor_y));
    }
}

bool tiles_equal(std::span<const MediaItem> a, std::span<const MediaItem> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

std::uint32_t avatar_index(std::string_view name) {
    std::uint32_t hash = 2166136261U;
    for (char c : name) {
        // Without the cast, a signed char holding 0x80 or above would sign-extend and alter the
        // upper hash bits.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619U;
    }
    return hash % 6U;
}

float fallback_hue(std::string_view name) {
    static constexpr std::array<float, 6> kHues{246.0F, 199.0F, 160.0F, 20.0F, 262.0F, 175.0F};
    // The index is below 6, matching the array's size, so the modulus and the table must change
    // together.
    return kHues[avatar_index(name)];
}

}  // namespace velora
