#include "media/cover_cache.h"

#include <algorithm>

namespace velora {

CoverRef CoverCache::get(const std::string& source, const Decode& decode) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.source == source; });
    if (it != entries_.end()) {
        std::rotate(entries_.begin(), it, it + 1);
        return entries_.front().cover;
    }
    CoverRef cover;
    if (std::optional<platform::Bitmap> picture = decode()) {
        cover = make_cover_art(source, *picture);
    }
    if (entries_.size() >= kCoverCacheEntries) {
        entries_.pop_back();
    }
    entries_.insert(entries_.begin(), Entry{source, cover});
    return cover;
}

}  // namespace velora
