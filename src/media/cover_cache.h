// The covers made lately, by the session's name for the picture, so that a picture is decoded
// once per change: a player that goes back a track, or two players showing one album, find it
// here. A picture that could not be had is remembered too (as null) and not asked for again.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "media/cover_art.h"
#include "platform/bitmap.h"

namespace velora {

// Bounded: the oldest-used entry gives way. At the largest copies' size a dozen covers hold well
// under a megabyte.
inline constexpr std::size_t kCoverCacheEntries = 12;

class CoverCache {
  public:
    using Decode = std::function<std::optional<platform::Bitmap>()>;

    // The cover for `source`, decoding it with `decode` only when the source is not kept.
    CoverRef get(const std::string& source, const Decode& decode);
    // The kept cover for `source` (null for a picture that could not be had); none when the source
    // is not kept.
    std::optional<CoverRef> find(const std::string& source);
    // Keeps what a fetch for `source` gave (none: the picture could not be had) and returns it.
    CoverRef put(const std::string& source, const std::optional<platform::Bitmap>& picture);

    std::size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        std::string source;
        CoverRef cover;
    };
    std::vector<Entry> entries_;  // most recently used first
};

}  // namespace velora
