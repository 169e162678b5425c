/*
 * Prepares a chain of ever smaller bitmaps and picks the one to draw from. halved_copies checks
 * the pixel buffer once and then feeds each result of halved back in; bitmap_for_size depends on
 * the largest-first order this produces.
 */
#include "icons/icon_sizes.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace velora {
namespace {

platform::Bitmap halved(const platform::Bitmap& src) {
    platform::Bitmap out;
    // An odd side loses its last column or row: a width of 25 gives 12, and only columns 0 to 23
    // are read.
    out.width = src.width / 2;
    out.height = src.height / 2;
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const std::uint32_t p[4] = {src.at(2 * x, 2 * y), src.at(2 * x + 1, 2 * y),
                                        src.at(2 * x, 2 * y + 1), src.at(2 * x + 1, 2 * y + 1)};
            std::uint32_t pixel = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                // Channels 10, 11, 11 and 11 sum to 43, and (43 + 2) / 4 gives 11. Four times 255
                // gives 1022 / 4 = 255, so no channel overflows into the next.
                std::uint32_t sum = 2;  // rounds the mean to the nearest level
                for (std::uint32_t v : p) {
                    sum += (v >> shift) & 0xFF;
                }
                pixel |= (sum / 4) << shift;
            }
            out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) +
                       static_cast<std::size_t>(x)] = pixel;
        }
    }
    return out;
}

}  // namespace

std::vector<platform::Bitmap> halved_copies(const platform::Bitmap& image) {
    std::vector<platform::Bitmap> copies;
    if (image.empty() || image.pixels.size() !=
                             static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
        return copies;
    }
    for (;;) {
        const platform::Bitmap& last = copies.empty() ? image : copies.back();
        // A 128 px square yields 64, 32 and 16. An image of 100 x 40 yields only 50 x 20, as the
        // next height would be 10.
        if (last.width / 2 < kSmallestIconCopy || last.height / 2 < kSmallestIconCopy) {
            return copies;
        }
        // `last` may refer to an element of `copies`, which push_back can move, so it is fetched
        // anew each round.
        platform::Bitmap next = halved(last);
        copies.push_back(std::move(next));
    }
}

const platform::Bitmap& bitmap_for_size(const platform::Bitmap& image,
                                        const std::vector<platform::Bitmap>& copies, float device_px) {
    // Runs from the smallest copy up, so the first fit is the tightest: with 64, 32 and 16, a size
    // of 20 picks 32. The result refers to one of the arguments and lives only as long as they do.
    for (auto it = copies.rbegin(); it != copies.rend(); ++it) {
        if (static_cast<float>(it->width) >= device_px && static_cast<float>(it->height) >= device_px) {
            return *it;
        }
    }
    return image;
}

}  // namespace velora
