// Decoding a cover picture that another program supplied: JPEG (libjpeg-turbo) and PNG (libpng),
// told apart by their signatures. The bytes are hostile until proven otherwise: the picture's size
// is checked from its header before any pixel is decoded, libraries' memory use is capped, a
// picture the libraries only half understand (any warning) counts as broken, and the pixels go
// row by row into a SquareDownscaler, so a large picture never sits in memory whole.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/bitmap.h"

namespace velora::platform::covers {

// Pictures larger than this (either side, or in pixels overall) are refused from the header.
inline constexpr std::uint32_t kMaxCoverSide = 8192;
inline constexpr std::uint64_t kMaxCoverPixels = 24ULL * 1024ULL * 1024ULL;
// Interlaced PNG has to be decoded whole before its rows are complete; it is taken up to this.
inline constexpr std::uint64_t kMaxInterlacedPixels = 4ULL * 1024ULL * 1024ULL;

// The centred square of the picture scaled down to at most edge_px (premultiplied); none for
// anything that is not a sound JPEG or PNG within the limits.
std::optional<Bitmap> decode_cover(std::span<const std::uint8_t> bytes, int edge_px);

}  // namespace velora::platform::covers
