// The dominant hue of an icon, for the colour order of the tiles.
#pragma once

#include "platform/bitmap.h"

namespace velora {

// Returned when an icon has no dominant colour (grey, black and white, nearly transparent).
inline constexpr float kNoHue = 360.0F;

// Hue in degrees, 0 up to below 360, or kNoHue. Looks at a grid of about 24 x 24 samples
// whatever the size: every (size / 24)th pixel, starting half a step in. Samples under alpha 96
// or with chroma under 0.08 are skipped; the others vote with weight alpha x chroma in a circular
// mean, so red and magenta average to rose rather than to green. A total weight under 2 means
// no dominant colour.
float dominant_hue(const platform::Bitmap& bitmap);

}  // namespace velora
