// A track's cover picture in the sizes it is drawn at: made once on the monitor thread when the
// picture changes, then shared read-only by every snapshot and tile that shows it.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/bitmap.h"

namespace velora {

// Drawn sizes in layout units: the cover in the tile card's media row and the one in the tooltip.
inline constexpr float kCardCoverSize = 40.0F;
inline constexpr float kTooltipCoverSize = 32.0F;
// Corner radius of a drawn cover, layout units; the corners are cut into the copies themselves.
inline constexpr float kCoverRadius = 6.0F;

enum class CoverUse : std::uint8_t { Card = 0, Tooltip = 1 };

struct CoverArt {
    std::string source;  // what the session named the picture by
    // Square copies at scale 1 and 2, per use, corners already rounded.
    std::array<std::array<platform::Bitmap, 2>, 2> copies;
};

using CoverRef = std::shared_ptr<const CoverArt>;

// The copies of a decoded square picture; null when the picture is empty or its pixels do not
// match its size.
CoverRef make_cover_art(std::string source, const platform::Bitmap& picture);

// The copy to draw for `use` at `scale`: the smaller one when it is at least the drawn size in
// device pixels, else the larger (which the canvas scales up).
const platform::Bitmap& cover_copy(const CoverArt& art, CoverUse use, float scale);

}  // namespace velora
