/*
 * Checks the smaller copies prepared from an icon and the choice among them when drawing.
 * halved_copies halves a bitmap repeatedly, averaging blocks of 2x2 premultiplied pixels, and
 * returns the results from largest to smallest. bitmap_for_size then picks from the original and
 * those copies for a given drawn size.
 */
#include "icons/icon_sizes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace velora {
namespace {

platform::Bitmap filled(int w, int h, std::uint32_t argb) {
    platform::Bitmap b;
    b.width = w;
    b.height = h;
    b.pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), argb);
    return b;
}

// Halving stops before either side would drop below 16, and odd sides round down: 33x40 gives
// 16x20, the next step would be 8x10. 31x31 gets nothing because 31 / 2 = 15.
TEST(HalvedCopies, HalveWhileBothSidesStayAtLeastSixteen) {
    struct Case {
        int width, height;
        std::vector<std::pair<int, int>> sizes;
    };
    const Case cases[] = {
        {128, 128, {{64, 64}, {32, 32}, {16, 16}}},
        {256, 128, {{128, 64}, {64, 32}, {32, 16}}},
        {48, 48, {{24, 24}}},
        {31, 31, {}},
        {33, 40, {{16, 20}}},
        {16, 16, {}},
    };
    for (const Case& c : cases) {
        const auto copies = halved_copies(filled(c.width, c.height, 0xFF102030U));
        std::vector<std::pair<int, int>> sizes;
        for (const auto& copy : copies) {
            sizes.emplace_back(copy.width, copy.height);
            EXPECT_EQ(copy.pixels.size(), static_cast<std::size_t>(copy.width * copy.height));
        }
        EXPECT_EQ(sizes, c.sizes) << c.width << "x" << c.height;
    }
}

TEST(HalvedCopies, EachPixelIsTheRoundedMeanOfItsPremultipliedBlock) {
    platform::Bitmap b = filled(32, 32, 0);
    // Top-left block: opaque white, two transparent pixels and half-transparent premultiplied red.
    b.pixels[0] = 0xFFFFFFFFU;
    b.pixels[1] = 0x00000000U;
    // Pixels are stored row by row, so in a bitmap 32 wide index 32 is the start of the second
    // row, directly below index 0.
    b.pixels[32] = 0x00000000U;
    b.pixels[33] = 0x80800000U;
    const auto copies = halved_copies(b);
    ASSERT_FALSE(copies.empty());
    // (255 + 128) / 4 = 95.75 -> 96 for alpha and red, 255 / 4 = 63.75 -> 64 for green and blue.
    EXPECT_EQ(copies[0].at(0, 0), 0x60604040U);
    // The neighbouring block stays empty, which shows that blocks don't overlap.
    EXPECT_EQ(copies[0].at(1, 0), 0U);
}

TEST(HalvedCopies, ABitmapWhosePixelsDoNotMatchItsSizeGetsNone) {
    platform::Bitmap b = filled(64, 64, 0xFFFFFFFFU);
    b.pixels.resize(10);
    EXPECT_TRUE(halved_copies(b).empty());
    EXPECT_TRUE(halved_copies(platform::Bitmap{}).empty());
}

TEST(BitmapForSize, TheSmallestCopyNotBelowTheDrawnSize) {
    const platform::Bitmap image = filled(128, 128, 0xFF000000U);
    const auto copies = halved_copies(image);  // 64, 32, 16
    struct Case {
        float px;
        int expected_width;
    };
    const Case cases[] = {{10.0F, 16}, {16.0F, 16},  {16.5F, 32},   {28.16F, 32}, {56.3F, 64},
                          {64.0F, 64}, {64.1F, 128}, {300.0F, 128}, {0.0F, 16}};
    // A size between two copies takes the larger one, so drawing scales down: 16.5 picks 32, not
    // 16. Above 64 only the 128 original is big enough, and it also serves 300, where nothing is.
    for (const Case& c : cases) {
        EXPECT_EQ(bitmap_for_size(image, copies, c.px).width, c.expected_width) << c.px;
    }
    // The result is a reference to one of the arguments, here the image itself, so the image and
    // the copies must outlive its use.
    EXPECT_EQ(&bitmap_for_size(image, {}, 20.0F), &image);
}

}  // namespace
}  // namespace velora
