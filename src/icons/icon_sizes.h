// Smaller copies of an app icon, made once when it is loaded. Tiles draw icons at a few dozen
// pixels while icon files come at 128 px or more; filtering that many source pixels into every
// drawn pixel costs a tenth of a millisecond per icon and frame, where drawing from a copy at most
// twice the drawn size costs a few microseconds and looks the same.
#pragma once

#include <vector>

#include "platform/bitmap.h"

namespace velora {

// Below this a copy is not made: the smallest tiles draw icons at about 16 px.
inline constexpr int kSmallestIconCopy = 16;

// The image halved again and again (each pixel the mean of a 2x2 block of premultiplied pixels)
// while both sides stay at least kSmallestIconCopy; largest first. Empty for an image too small
// or whose pixels do not match its size.
std::vector<platform::Bitmap> halved_copies(const platform::Bitmap& image);

// The smallest of `image` and its `copies` (largest first) that is at least `device_px` on both
// sides; `image` itself when none of the copies is big enough.
const platform::Bitmap& bitmap_for_size(const platform::Bitmap& image,
                                        const std::vector<platform::Bitmap>& copies, float device_px);

}  // namespace velora
