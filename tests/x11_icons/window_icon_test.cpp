/*
 * Checks which image pick_net_wm_icon takes from a list of 32-bit items, where each image is a
 * width, a height and then its pixels. The helpers build such lists in flat colours, so the width
 * and the centre pixel of the result tell which image was chosen.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/x11/x11_window_icons.h"
#include "support/case_name.h"

namespace velora::platform::x11 {
namespace {

// Appends one _NET_WM_ICON image of w x h straight pixels all of `argb`.
void image(std::vector<std::uint32_t>& items, std::uint32_t w, std::uint32_t h, std::uint32_t argb) {
    items.push_back(w);
    items.push_back(h);
    // Widening w first makes the product a size_t, not a 32-bit number that could wrap.
    items.insert(items.end(), std::size_t{w} * h, argb);
}

struct WmIconCase {
    const char* what;
    std::vector<std::uint32_t> items;
    int width;  // 0: none
    std::uint32_t pixel;
};

std::vector<std::uint32_t> images(std::initializer_list<std::array<std::uint32_t, 3>> list) {
    std::vector<std::uint32_t> items;
    for (const auto& [w, h, argb] : list) {
        image(items, w, h, argb);
    }
    return items;
}

// The second image announces 64 x 64 = 4096 pixels but only 4086 are left.
std::vector<std::uint32_t> truncated_after_first() {
    auto items = images({{16, 16, 0xFF00FF00}, {64, 64, 0xFFFF0000}});
    items.resize(items.size() - 10);
    return items;
}

class NetWmIcon : public ::testing::TestWithParam<WmIconCase> {};

TEST_P(NetWmIcon, PicksTheBestImage) {
    const auto& c = GetParam();
    auto bmp = pick_net_wm_icon(c.items);
    if (c.width == 0) {
        EXPECT_FALSE(bmp.has_value());
        return;
    }
    ASSERT_TRUE(bmp.has_value());
    EXPECT_EQ(bmp->width, c.width);
    EXPECT_EQ(bmp->pixels.size(), static_cast<std::size_t>(bmp->width * bmp->height));
    EXPECT_EQ(bmp->at(bmp->width / 2, bmp->height / 2), c.pixel);
}

// An image of 512 comes back scaled to 256. Premultiplying 0x80FF0000 turns red 255 into 255 * 128
// / 255 = 128, hence 0x80800000. The zero-size case has a sound 32 x 32 image behind the bad one,
// which must not be reached.
INSTANTIATE_TEST_SUITE_P(
    Cases, NetWmIcon,
    ::testing::Values(
        WmIconCase{"nearest to 256",
                   images({{16, 16, 0xFF000001}, {128, 128, 0xFF000002}, {48, 48, 0xFF000003}}), 128,
                   0xFF000002},
        WmIconCase{"large over tiny", images({{16, 16, 0xFF000001}, {512, 512, 0xFF000002}}), 256,
                   0xFF000002},
        WmIconCase{"premultiplied", images({{32, 32, 0x80FF0000}}), 32, 0x80800000},
        WmIconCase{"truncated image ignored, earlier kept", truncated_after_first(), 16, 0xFF00FF00},
        WmIconCase{"zero size ends the list", images({{0, 4, 0}, {32, 32, 0xFFFFFFFF}}), 0, 0},
        WmIconCase{"absurd size refused", std::vector<std::uint32_t>{0xFFFFFFFF, 0xFFFFFFFF, 0, 0}, 0, 0},
        WmIconCase{"empty", {}, 0, 0}, WmIconCase{"only a width", std::vector<std::uint32_t>{32}, 0, 0}),
    test::CaseName{});

}  // namespace
}  // namespace velora::platform::x11
