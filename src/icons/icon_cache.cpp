/*
 * Finds or builds the icon for a key, at most once per key. On a miss get_icon has build_entry ask
 * the icon source, check the bitmap and work out its hue and smaller copies, so later calls only
 * read the map. The key is not compared with the path and id passed beside it, so the first call
 * for a key settles what is stored.
 */
#include "icons/icon_cache.h"

#include <cstddef>
#include <utility>

#include "icons/dominant_hue.h"
#include "icons/icon_sizes.h"
#include "text/case.h"
#include "text/classes.h"

namespace velora {
namespace {

// The prefix keeps the kinds of key apart, so a name and an application id with the same text get
// separate entries.
std::string prefixed_lower(std::string_view prefix, std::string_view text) {
    std::string key(prefix);
    key += to_lower(text);
    return key;
}

// A bitmap too small to be worth drawing, or one whose pixel buffer does not match its size
// (a backend fault that would make drawing read out of bounds), counts as no icon.
bool usable(const platform::Bitmap& b) {
    return b.width >= kMinIconSize && b.height >= kMinIconSize &&
           b.pixels.size() == static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height);
}

IconEntry build_entry(platform::IconSource& source, std::optional<std::string_view> exe_path,
                      std::optional<std::string_view> aumid) {
    std::optional<platform::Bitmap> bitmap;
    if (exe_path) {
        bitmap = source.icon_for_executable(*exe_path);
    }
    // The id is tried only if no bitmap came back at all; usable then judges whichever one was
    // found.
    if (!bitmap && aumid && !trim(*aumid).empty()) {
        bitmap = source.icon_for_app_id(*aumid);
    }
    IconEntry entry;
    if (bitmap && usable(*bitmap)) {
        AppIcon icon;
        icon.width = static_cast<float>(bitmap->width);
        icon.height = static_cast<float>(bitmap->height);
        // The hue is read before the move empties *bitmap, and the copies are made from the
        // bitmap's new place.
        icon.hue = dominant_hue(*bitmap);
        icon.bitmap = std::move(*bitmap);
        icon.copies = halved_copies(icon.bitmap);
        entry.icon = std::move(icon);
    }
    return entry;
}

}  // namespace

// Never builds anything: null means the key has not been asked for yet, unlike an entry whose icon
// is absent.
const IconEntry* IconCache::find(std::string_view key) const {
    const auto it = entries.find(std::string(key));
    return it == entries.end() ? nullptr : &it->second;
}

std::string icon_key(const MediaItem& item) {
    if (item.exe_path) {
        return prefixed_lower(kExeKeyPrefix, *item.exe_path);
    }
    if (!item.aumid) {
        return prefixed_lower(kNameIconKeyPrefix, item.name);
    }
    return prefixed_lower(kAumidKeyPrefix, *item.aumid);
}

const AppIcon* get_icon(IconCache& cache, platform::IconSource& source, std::string_view key,
                        std::optional<std::string_view> exe_path, std::optional<std::string_view> aumid) {
    auto it = cache.entries.find(std::string(key));
    if (it == cache.entries.end()) {
        it = cache.entries.emplace(std::string(key), build_entry(source, exe_path, aumid)).first;
    }
    return it->second.icon ? &*it->second.icon : nullptr;
}

}  // namespace velora
