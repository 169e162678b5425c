/*
 * Checks how a picture's alpha channel is turned into the rectangles that outline its visible
 * part. Each case draws a small picture from characters, passes its pixels, width, height and
 * stride to opaque_outline, and compares the rectangles in order, from the top band down and from
 * left to right within a band. A last test passes sizes that do not match the buffer.
 */
#include "platform/x11/shape_outline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velora::platform::x11 {
namespace {

// A picture from rows of characters: '.' transparent, 'o' the body at `body` alpha, '-' a faint
// anti-aliased fringe, 'x' padding beyond the width (opaque, must never count).
struct Picture {
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// The rows must be equally long, with any 'x' at their end, since the stride is taken from the
// first row and the width counts the other characters. ".oxx" gives stride 4 and width 2.
Picture picture(const std::vector<std::string>& rows, std::uint32_t body = 255) {
    Picture p;
    p.height = static_cast<int>(rows.size());
    p.stride = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    for (const std::string& row : rows) {
        int width = 0;
        for (char c : row) {
            // At body 255 the fringe gets 255 * 3 / 10 = 76, under half of the strongest alpha, so
            // it falls outside the outline.
            const std::uint32_t alpha = c == 'o' ? body : c == '-' ? body * 3 / 10 : c == 'x' ? 255 : 0;
            // Premultiplied grey: the colour never exceeds the alpha.
            p.pixels.push_back(alpha << 24 | (alpha / 2) << 16 | (alpha / 2) << 8 | (alpha / 2));
            width += c != 'x' ? 1 : 0;
        }
        p.width = std::max(p.width, width);
    }
    return p;
}

struct Case {
    std::string name;
    std::vector<std::string> rows;
    std::uint32_t body;
    std::vector<OutlineRect> expected;
};

class OpaqueOutline : public ::testing::TestWithParam<Case> {};

TEST_P(OpaqueOutline, KeepsThePixelsAtLeastHalfAsOpaqueAsTheMostOpaque) {
    const Case& c = GetParam();
    const Picture p = picture(c.rows, c.body);
    EXPECT_EQ(opaque_outline(p.pixels, p.width, p.height, p.stride), c.expected);
}

const std::vector<std::string> kRounded = {
    ".oo.",
    "oooo",
    "oooo",
    ".oo.",
};
// Each rectangle is x, y, width, height. The two full rows join into {0, 1, 4, 2}, while the
// shorter rows stay apart. At body 90 the result is the same, because the limit follows the
// picture's highest alpha; a fixed limit of 128 would leave nothing.
const std::vector<OutlineRect> kRoundedOutline = {{1, 0, 2, 1}, {0, 1, 4, 2}, {1, 3, 2, 1}};

INSTANTIATE_TEST_SUITE_P(
    Cases, OpaqueOutline,
    ::testing::Values(Case{"nothing_opaque_shows_nothing", {"....", "...."}, 255, {}},
                      Case{"rounded_corners_are_cut_and_equal_rows_joined", kRounded, 255, kRoundedOutline},
                      // Idle opacity scales every pixel alike: the outline must not vanish with it.
                      Case{"a_faded_dock_keeps_its_outline", kRounded, 90, kRoundedOutline},
                      Case{"the_faint_fringe_is_left_out", {"-oo-", "-oo-", "----"}, 255, {{1, 0, 2, 2}}},
                      Case{"a_tooltip_and_a_body_side_by_side_are_two_runs_of_one_band",
                           {"oo..o", "oo..o", "....."},
                           255,
                           {{0, 0, 2, 2}, {4, 0, 1, 2}}},
                      Case{"a_row_between_two_equal_rows_splits_the_bands",
                           {"ooo", ".o.", "ooo"},
                           255,
                           {{0, 0, 3, 1}, {1, 1, 1, 1}, {0, 2, 3, 1}}},
                      Case{
                          "padding_past_the_width_is_not_the_window", {".oxx", "..xx"}, 255, {{1, 0, 1, 1}}}),
    [](const auto& info) { return info.param.name; });

TEST(OpaqueOutline, ABufferTooSmallForItsSizeGivesNothing) {
    // The buffer holds 4 x 4 = 16 pixels. A height of 5 would need 20, a stride of 3 is shorter
    // than the width of 4, and a width of 0 has nothing to outline.
    const Picture p = picture(kRounded);
    EXPECT_TRUE(opaque_outline(p.pixels, p.width, p.height + 1, p.stride).empty());
    EXPECT_TRUE(opaque_outline(p.pixels, p.width, p.height, p.width - 1).empty());
    EXPECT_TRUE(opaque_outline(p.pixels, 0, p.height, p.stride).empty());
}

}  // namespace
}  // namespace velora::platform::x11
