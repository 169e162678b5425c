// Turning the colour and mask bitmaps of an icon handle into premultiplied pixels. Icons come in
// two kinds: 32-bit ones with real alpha, and older ones whose colour bitmap carries no alpha
// (every alpha byte zero, or every one set) and whose transparency lives in the AND mask. The
// backend reads both bitmaps top-down as 0xAARRGGBB values and hands them here, so the rule is
// the same wherever the bits came from.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace velora::platform {

// `colour` holds straight (not premultiplied) pixels; `mask` the mask bitmap read at the same
// size, or none when it is missing or unreadable. A mask of another size counts as unreadable.
inline std::vector<std::uint32_t> premultiply_icon_bits(std::span<const std::uint32_t> colour,
                                                        std::optional<std::span<const std::uint32_t>> mask) {
    const bool has_mask = mask.has_value() && mask->size() == colour.size();
    const auto alpha_zero = [](std::uint32_t c) { return (c >> 24) == 0; };
    const bool mask_decides = has_mask && (std::all_of(colour.begin(), colour.end(), alpha_zero) ||
                                           std::none_of(colour.begin(), colour.end(), alpha_zero));
    std::vector<std::uint32_t> out(colour.size());
    for (std::size_t i = 0; i < colour.size(); ++i) {
        const std::uint32_t c = colour[i];
        if (mask_decides) {
            // A set mask bit means "screen shows through"; otherwise the colour is opaque.
            out[i] = ((*mask)[i] & 0x00FFFFFF) != 0 ? 0 : (0xFF000000 | (c & 0x00FFFFFF));
            continue;
        }
        const std::uint32_t a = c >> 24;
        if (a == 0) {
            out[i] = 0;
            continue;
        }
        const auto scale = [a](std::uint32_t channel) { return (channel * a + 127) / 255; };
        out[i] =
            (a << 24) | (scale((c >> 16) & 0xFF) << 16) | (scale((c >> 8) & 0xFF) << 8) | scale(c & 0xFF);
    }
    return out;
}

}  // namespace velora::platform
