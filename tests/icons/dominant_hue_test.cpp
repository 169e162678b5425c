#include "icons/dominant_hue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/fake/fake_icon_source.h"

namespace velora {
namespace {

using platform::Bitmap;
using platform::fake::solid_bitmap;

Bitmap painted(int w, int h, const std::function<std::uint32_t(int, int)>& paint) {
    Bitmap b = solid_bitmap(w, h, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            b.pixels[static_cast<std::size_t>(y * w + x)] = paint(x, y);
        }
    }
    return b;
}

struct HueCase {
    const char* label;
    Bitmap bitmap;
    float hue;
};

std::ostream& operator<<(std::ostream& os, const HueCase& c) {
    return os << c.label;
}

class DominantHue : public ::testing::TestWithParam<HueCase> {};

TEST_P(DominantHue, MatchesExpectedHue) {
    const auto& c = GetParam();
    EXPECT_NEAR(dominant_hue(c.bitmap), c.hue, 0.01F);
}

INSTANTIATE_TEST_SUITE_P(
    Icons, DominantHue,
    ::testing::Values(
        HueCase{"pure_red", solid_bitmap(32, 32, 0xFFFF0000), 0.0F},
        HueCase{"pure_green", solid_bitmap(32, 32, 0xFF00FF00), 120.0F},
        HueCase{"pure_blue", solid_bitmap(256, 256, 0xFF0000FF), 240.0F},
        HueCase{"yellow", solid_bitmap(48, 48, 0xFFFFFF00), 60.0F},
        HueCase{"magenta_sector_wraps", solid_bitmap(48, 48, 0xFFFF00FF), 300.0F},
        HueCase{"half_red_half_yellow",
                painted(48, 48, [](int x, int) { return x < 24 ? 0xFFFF0000u : 0xFFFFFF00u; }), 30.0F},
        HueCase{"red_and_magenta_average_across_zero",
                painted(48, 48, [](int x, int) { return x < 24 ? 0xFFFF0000u : 0xFFFF00FFu; }), 330.0F},
        // Premultiplied half-transparent red is still pure red once straightened.
        HueCase{"half_alpha_red", solid_bitmap(32, 32, 0x80800000), 0.0F},
        // Transparent pixels carry no vote: a blue disc on a red but invisible background.
        HueCase{"alpha_96_still_votes", solid_bitmap(32, 32, 0x60600000), 0.0F},
        HueCase{"alpha_95_does_not", solid_bitmap(32, 32, 0x5F5F0000), kNoHue},
        HueCase{"low_alpha_ignored",
                painted(48, 48, [](int x, int) { return x < 24 ? 0x5F5F0000u : 0xFF0000FFu; }), 240.0F},
        HueCase{"grey", solid_bitmap(64, 64, 0xFF808080), kNoHue},
        HueCase{"black_and_white",
                painted(64, 64, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u; }),
                kNoHue},
        // Chroma 0.07: 18/255 between the channels, below the 0.08 threshold.
        HueCase{"faint_tint_below_chroma_threshold", solid_bitmap(32, 32, 0xFF908080), kNoHue},
        HueCase{"fully_transparent", solid_bitmap(32, 32, 0x00000000), kNoHue},
        // One pure red sample among grey ones: weight 1, under the required total of 2.
        HueCase{"few_coloured_pixels",
                painted(24, 24, [](int x, int y) { return x == 0 && y == 0 ? 0xFFFF0000u : 0xFF808080u; }),
                kNoHue},
        HueCase{"empty", Bitmap{}, kNoHue}),
    [](const auto& info) { return std::string(info.param.label); });

// The grid is every (size / 24)th pixel from half a step in; pixels between the grid lines are
// never looked at. On a 256-pixel icon that is columns and rows 5, 15, ..., 255.
TEST(DominantHueSampling, ReadsOnlyTheGrid) {
    const auto on_grid = [](int v) { return v % 10 == 5; };
    const Bitmap grid_blue_rest_red =
        painted(256, 256, [&](int x, int y) { return on_grid(x) && on_grid(y) ? 0xFF0000FFu : 0xFFFF0000u; });
    EXPECT_NEAR(dominant_hue(grid_blue_rest_red), 240.0F, 0.01F);

    // Two sampled columns of blue on a grey icon: 2 x 26 samples of weight 1 pass the total.
    const Bitmap two_columns =
        painted(256, 256, [](int x, int) { return x == 5 || x == 15 ? 0xFF0000FFu : 0xFF808080u; });
    EXPECT_NEAR(dominant_hue(two_columns), 240.0F, 0.01F);
    // The same columns moved off the grid are invisible.
    const Bitmap off_grid =
        painted(256, 256, [](int x, int) { return x == 4 || x == 16 ? 0xFF0000FFu : 0xFF808080u; });
    EXPECT_EQ(dominant_hue(off_grid), kNoHue);
}

TEST(DominantHueSampling, SmallIconsSampleEveryPixel) {
    // 10 x 1: step 1 in both directions, so both coloured pixels count (weight 2 in total).
    const Bitmap strip = painted(10, 1, [](int x, int) { return x < 2 ? 0xFF00FF00u : 0xFF000000u; });
    EXPECT_NEAR(dominant_hue(strip), 120.0F, 0.01F);
}

TEST(DominantHueSampling, RedWithBalancedGreenAndBlueIsRedNotNoHue) {
    // Green and blue in equal amounts cancel out, but their sines leave a rounding residue just
    // below zero; 360 minus that residue rounds to exactly 360 in single precision, which would
    // read as "no dominant colour".
    const Bitmap b = painted(48, 48, [](int x, int) {
        const int column = x / 2;
        return column < 3 ? 0xFF00FF00u : column < 6 ? 0xFF0000FFu : 0xFFFF0000u;
    });
    EXPECT_EQ(dominant_hue(b), 0.0F);
}

}  // namespace
}  // namespace velora
