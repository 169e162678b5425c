// App icons per icon key, built on first use and kept for the rest of the run. Entries that found
// no icon are kept too, so an application without one costs a single lookup, not one per frame.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "media/media_item.h"
#include "platform/bitmap.h"
#include "platform/icon_source.h"

namespace velora {

inline constexpr std::string_view kNameIconKeyPrefix = "name:";
// Icons narrower or lower than this are treated as missing: scaled up they are only a blur, and
// the letter avatar reads better.
inline constexpr int kMinIconSize = 8;

struct AppIcon {
    platform::Bitmap bitmap;               // premultiplied ARGB
    std::vector<platform::Bitmap> copies;  // halved_copies of the bitmap, for drawing it small
    float width = 0.0F;
    float height = 0.0F;
    float hue = 360.0F;  // dominant_hue of the bitmap; 360 when it has no dominant colour
};

struct IconEntry {
    std::optional<AppIcon> icon;  // absent when no usable icon was found
};

// Entries are never removed or refreshed, and std::unordered_map keeps element addresses stable,
// so pointers into the cache stay valid for the life of the cache.
struct IconCache {
    std::unordered_map<std::string, IconEntry> entries;

    const IconEntry* find(std::string_view key) const;
};

// "exe:" + lowercase(exe_path) when the item has a path; otherwise "name:" + lowercase(name)
// when it has no application id; otherwise "aumid:" + lowercase(aumid). Full Unicode lower case.
std::string icon_key(const MediaItem& item);

// The icon stored under `key`, building the entry first when the key is new: the executable's
// icon when a path is given, else (or when that gave nothing) the application id's icon when the
// id is not blank. Returns null when the entry has no icon. The result points into the cache.
const AppIcon* get_icon(IconCache& cache, platform::IconSource& source, std::string_view key,
                        std::optional<std::string_view> exe_path, std::optional<std::string_view> aumid);

}  // namespace velora
