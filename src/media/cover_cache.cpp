/*
 * Keeps covers in a vector ordered by last use: a lookup hit or a store puts its entry at the
 * front, so the back one is dropped when room is needed.
 */
#include "media/cover_cache.h"

#include <algorithm>

namespace velora {

CoverRef CoverCache::get(const std::string& source, const Decode& decode) {
    if (std::optional<CoverRef> kept = find(source)) {
        return *kept;
    }
    return put(source, decode());
}

std::optional<CoverRef> CoverCache::find(const std::string& source) {
    auto it =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.source == source; });
    if (it == entries_.end()) {
        return std::nullopt;
    }
    std::rotate(entries_.begin(), it, it + 1);
    return entries_.front().cover;
}

CoverRef CoverCache::put(const std::string& source, const std::optional<platform::Bitmap>& picture) {
    CoverRef cover;
    if (picture) {
        cover = make_cover_art(source, *picture);
    }
    // Removing the old entry first keeps sources unique, and storing a source again in a full
    // cache then evicts no other entry.
    std::erase_if(entries_, [&](const Entry& e) { return e.source == source; });
    if (entries_.size() >= kCoverCacheEntries) {
        entries_.pop_back();
    }
    entries_.insert(entries_.begin(), Entry{source, cover});
    return cover;
}

}  // namespace velora
