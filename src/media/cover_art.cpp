/*
 * Prepares a cover picture once for later drawing. make_cover_art scales it to two resolutions for
 * each use and rounds the corners of each copy; cover_copy then picks the copy that suits the
 * drawing scale.
 */
#include "media/cover_art.h"

#include <algorithm>
#include <cmath>

#include "platform/square_downscaler.h"

namespace velora {
namespace {

// The order must match the values of CoverUse, because cover_copy uses the enumerator as an index
// here and into `copies`.
constexpr std::array<float, 2> kSizes{kCardCoverSize, kTooltipCoverSize};

// Cuts the corners into the copy (premultiplied, so every channel scales with the coverage),
// which keeps drawing a cover one plain image call.
void round_corners(platform::Bitmap& image, float radius) {
    // The width serves as height and row stride too, so the image must be square.
    const int n = image.width;
    if (radius <= 0.0F || n <= 0) {
        return;
    }
    // Rounded up so that a fractional radius still covers the pixels it only partly reaches.
    const int reach = static_cast<int>(std::ceil(radius));
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const bool edge_x = x < reach || x >= n - reach;
            const bool edge_y = y < reach || y >= n - reach;
            if (!edge_x || !edge_y) {
                continue;
            }
            // Distance of the pixel's centre from the corner circle's centre.
            const float cx = x < reach ? radius : static_cast<float>(n) - radius;
            const float cy = y < reach ? radius : static_cast<float>(n) - radius;
            const float dx = static_cast<float>(x) + 0.5F - cx;
            const float dy = static_cast<float>(y) + 0.5F - cy;
            const bool inside_x = x < reach ? dx < 0.0F : dx > 0.0F;
            const bool inside_y = y < reach ? dy < 0.0F : dy > 0.0F;
            if (!inside_x || !inside_y) {
                continue;  // beside the circle: the straight part of the edge
            }
            // Fades over one pixel across the arc. With radius 4, pixel (0,0) lies 4.95 from the
            // centre and gets 0, while (1,1) lies 3.54 away and keeps about 0.96.
            const float coverage = std::clamp(radius + 0.5F - std::sqrt(dx * dx + dy * dy), 0.0F, 1.0F);
            std::uint32_t& p = image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(n) +
                                            static_cast<std::size_t>(x)];
            const auto scaled = [coverage](std::uint32_t v) {
                return static_cast<std::uint32_t>(std::lround(static_cast<float>(v) * coverage));
            };
            p = (scaled(platform::pixel_alpha(p)) << 24) | (scaled(platform::pixel_red(p)) << 16) |
                (scaled(platform::pixel_green(p)) << 8) | scaled(platform::pixel_blue(p));
        }
    }
}

}  // namespace

CoverRef make_cover_art(std::string source, const platform::Bitmap& picture) {
    // round_corners indexes pixels by the dimensions, so a buffer of another size is refused.
    if (picture.empty() || picture.pixels.size() != static_cast<std::size_t>(picture.width) *
                                                        static_cast<std::size_t>(picture.height)) {
        return nullptr;
    }
    auto art = std::make_shared<CoverArt>();
    art->source = std::move(source);
    for (std::size_t use = 0; use < kSizes.size(); ++use) {
        for (int scale = 1; scale <= 2; ++scale) {
            const int px = static_cast<int>(kSizes[use]) * scale;
            platform::Bitmap copy = platform::downscale_square(picture, px);
            // One failed copy discards the whole cover, so a returned CoverArt has all its copies
            // filled.
            if (copy.empty()) {
                return nullptr;
            }
            // The radius follows the copy's real width: a copy twice as wide as its kSizes entry
            // gets twice kCoverRadius.
            round_corners(copy, kCoverRadius * static_cast<float>(copy.width) / kSizes[use]);
            art->copies[use][static_cast<std::size_t>(scale - 1)] = std::move(copy);
        }
    }
    return art;
}

const platform::Bitmap& cover_copy(const CoverArt& art, CoverUse use, float scale) {
    const auto u = static_cast<std::size_t>(use);
    const platform::Bitmap& small = art.copies[u][0];
    // The 0.01 absorbs float rounding. If the size were 40, scale 1 would take the 40-pixel copy
    // and scale 1.25, needing 50, the larger one, which also serves scales above 2.
    const float drawn = kSizes[u] * scale;
    return static_cast<float>(small.width) + 0.01F >= drawn ? small : art.copies[u][1];
}

}  // namespace velora
