// Writing Windows icon files (.ico): the program's own icon resource is generated from its drawing,
// so the artwork lives in one place. Small sizes are stored as 32-bit device-independent bitmaps
// with an AND mask, which every Windows version and the resource compiler read; large ones may be
// stored as PNG data, which Windows reads from Vista on and which keeps the file small.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/bitmap.h"

namespace velora {

// One image of an icon file: either a premultiplied bitmap or finished PNG data of the given size.
struct IcoImage {
    int width = 0;
    int height = 0;
    platform::Bitmap bitmap;        // used when `png` is empty
    std::vector<std::uint8_t> png;  // PNG file bytes, stored as they are
};

// Converts a premultiplied pixel to the straight 0xAARRGGBB value an icon file stores.
std::uint32_t straight_alpha(std::uint32_t premultiplied);

// The DIB form of one icon image: header, bottom-up BGRA rows, AND mask (a set bit where the pixel
// is fully transparent). Empty when the bitmap is empty or its pixel count does not match its size.
std::vector<std::uint8_t> encode_icon_dib(const platform::Bitmap& image);

// A whole .ico file in the order given. Empty when there is no image, more than 65535, or one has a
// size outside 1..256 (a bitmap must match its stated size; PNG data must not be empty).
std::vector<std::uint8_t> encode_ico(const std::vector<IcoImage>& images);

}  // namespace velora
