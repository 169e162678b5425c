#include "platform/icon_bits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace velora::platform {
namespace {

using Pixels = std::vector<std::uint32_t>;

struct BitsCase {
    const char* label;
    Pixels colour;
    std::optional<Pixels> mask;
    Pixels expected;
};

std::ostream& operator<<(std::ostream& os, const BitsCase& c) {
    return os << c.label;
}

class PremultiplyIconBits : public ::testing::TestWithParam<BitsCase> {};

TEST_P(PremultiplyIconBits, FollowsMaskOrAlpha) {
    const auto& c = GetParam();
    std::optional<std::span<const std::uint32_t>> mask;
    if (c.mask) {
        mask = std::span<const std::uint32_t>(*c.mask);
    }
    EXPECT_EQ(premultiply_icon_bits(c.colour, mask), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PremultiplyIconBits,
    ::testing::Values(
        // Legacy icon, no alpha at all: the mask cuts out the background, the rest is opaque.
        BitsCase{"alpha_all_zero_mask_decides",
                 {0x00112233, 0x00445566, 0x00778899},
                 Pixels{0x00FFFFFF, 0, 0x00000001},
                 {0, 0xFF445566, 0}},
        // Alpha bytes all set: the mask still decides, and the colour becomes fully opaque.
        BitsCase{
            "alpha_all_set_mask_decides", {0x80102030, 0xFF405060}, Pixels{0, 0x00FFFFFF}, {0xFF102030, 0}},
        // Only the low 24 bits of the mask count.
        BitsCase{"mask_high_byte_ignored", {0x00ABCDEF}, Pixels{0xFF000000}, {0xFFABCDEF}},
        // Real alpha variation: the mask is ignored and the colour premultiplied with rounding.
        BitsCase{"real_alpha_ignores_mask",
                 {0x00FFFFFF, 0x80FFFFFF, 0xFF123456, 0x01FF8040},
                 Pixels{0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF},
                 {0, 0x80808080, 0xFF123456, 0x01010100}},
        // (255 * 0x80 + 127) / 255 = 128, (1 * 0x80 + 127) / 255 = 1, (0x7F * 0x80 + 127) / 255 = 64.
        BitsCase{"rounding", {0x80FF017F, 0x00000000}, std::nullopt, {0x80800140, 0}},
        // Without a mask, no alpha means fully transparent.
        BitsCase{"no_mask_alpha_zero", {0x00112233, 0x00445566}, std::nullopt, {0, 0}},
        BitsCase{"no_mask_opaque", {0xFF112233}, std::nullopt, {0xFF112233}},
        // A mask of the wrong size is as good as none.
        BitsCase{"mask_size_mismatch", {0x00112233, 0x00445566}, Pixels{0}, {0, 0}},
        BitsCase{"empty", {}, Pixels{}, {}}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace velora::platform
