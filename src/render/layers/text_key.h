// What a shaped text depends on: its content and every style and box field that changes where its
// glyphs go. Two draws with equal keys place the same glyphs, so a canvas may shape once and draw
// the kept result again.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/canvas.h"

namespace velora::render {

struct TextKey {
    std::string text;
    float size = 0.0F;   // the size the canvas shapes at, after its own rounding (device pixels)
    float width = 0.0F;  // the box, layout units
    float height = 0.0F;
    float scale = 0.0F;
    bool bold = false;
    bool wrap = false;
    platform::TextAlign align = platform::TextAlign::Near;
    platform::TextLanguage language = platform::TextLanguage::English;
    friend bool operator==(const TextKey&, const TextKey&) = default;
};

struct TextKeyHash {
    std::size_t operator()(const TextKey& k) const {
        std::uint64_t h = std::hash<std::string_view>{}(k.text);
        const auto mix = [&h](std::uint32_t v) { h = (h ^ v) * 0x100000001B3ULL; };
        mix(std::bit_cast<std::uint32_t>(k.size));
        mix(std::bit_cast<std::uint32_t>(k.width));
        mix(std::bit_cast<std::uint32_t>(k.height));
        mix(std::bit_cast<std::uint32_t>(k.scale));
        mix((k.bold ? 1U : 0U) | (k.wrap ? 2U : 0U) | (static_cast<std::uint32_t>(k.align) << 2) |
            (static_cast<std::uint32_t>(k.language) << 4));
        return static_cast<std::size_t>(h);
    }
};

}  // namespace velora::render
