// A Linux player's cover, from what its mpris:artUrl names to the decoded picture: a local file
// (read safely, see cover_file.h) or inline data (see cover_uri.h); network addresses never.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"
#include "platform/covers/cover_uri.h"

namespace velora::platform::covers {

struct CoverLocation {
    CoverUri uri;
    // Names this picture: the file with its revision, or a digest of the inline data.
    std::string source;
};

// None for a URL that is not a readable local picture.
std::optional<CoverLocation> locate_cover(std::string_view art_url);

// Reads and decodes the picture (see cover_decode.h).
std::optional<Bitmap> load_cover(const CoverLocation& location, int edge_px);

}  // namespace velora::platform::covers
