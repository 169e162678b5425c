/*
 * Checks the drawing helpers at two levels: the path or canvas calls they produce, and the pixels
 * Cairo makes from them. Most tests pass a lambda to `draw`, which opens a canvas on a blank
 * bitmap, paints and flushes, then they inspect single pixels or ink bounds. Bitmap sizes are in
 * pixels while the lambdas draw in units, so the two differ whenever the scale is not 1. Text
 * checks use ranges rather than exact positions, since glyph shapes depend on the font.
 */
#include "render/primitives.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "pixels.h"
#include "platform/cairo/cairo_canvas.h"
#include "platform/fake/recording_canvas.h"

namespace velora {
namespace {

using platform::Bitmap;
using platform::Canvas;
using platform::TextAlign;
using test::straight_at;

struct PathCase {
    const char* name;
    float w;
    float h;
    float radius;
    bool present;
    // Not compared when `present` is false.
    float expected_radius;
};

class RoundRectPathTest : public ::testing::TestWithParam<PathCase> {};

// The radius is held between 0 and half the shorter side: 100 on a 40 x 20 rectangle becomes 10,
// and 9 on 8 x 30 becomes 4. A rectangle without positive width and height gives no path at all.
TEST_P(RoundRectPathTest, LimitsRadiusAndRejectsEmptyRects) {
    const PathCase& c = GetParam();
    const auto path = round_rect_path(3.0F, 4.0F, c.w, c.h, c.radius);
    ASSERT_EQ(path.has_value(), c.present);
    if (path) {
        EXPECT_FLOAT_EQ(path->radius, c.expected_radius);
        // Only the radius is adjusted; position and size must come through unchanged.
        EXPECT_EQ(path->rect, (platform::RectF{3.0F, 4.0F, c.w, c.h}));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundRectPathTest,
                         ::testing::Values(PathCase{"zero_width", 0.0F, 10.0F, 2.0F, false, 0.0F},
                                           PathCase{"negative_height", 10.0F, -1.0F, 2.0F, false, 0.0F},
                                           PathCase{"negative_radius", 10.0F, 10.0F, -3.0F, true, 0.0F},
                                           PathCase{"plain", 40.0F, 20.0F, 6.0F, true, 6.0F},
                                           PathCase{"oversized_wide", 40.0F, 20.0F, 100.0F, true, 10.0F},
                                           PathCase{"oversized_tall", 8.0F, 30.0F, 9.0F, true, 4.0F}),
                         [](const auto& info) { return std::string(info.param.name); });

// Uses EXPECT and a guard because ASSERT cannot return from a function that yields a value; if no
// canvas opens, the caller gets the blank bitmap. The flush has to come before the pixels are
// read, as Cairo may still hold pending drawing.
Bitmap draw(int w, int h, float scale, const std::function<void(Canvas&)>& paint) {
    Bitmap bmp = platform::blank_bitmap(w, h);
    auto canvas = platform::cairo::open_cairo_canvas(bmp, scale);
    EXPECT_NE(canvas, nullptr);
    if (canvas) {
        paint(*canvas);
        canvas->flush();
    }
    return bmp;
}

TEST(FillRoundRect, OversizedRadiusGivesCapsule) {
    // 40 x 20 at scale 2: a capsule of radius 10 units, 20 pixels.
    const Bitmap bmp =
        draw(80, 40, 2.0F, [](Canvas& c) { fill_round_rect(c, 0, 0, 40, 20, 500, 0xFFFF0000); });
    // Corners lie outside the end circles.
    EXPECT_EQ(bmp.at(1, 1), 0U);
    EXPECT_EQ(bmp.at(78, 38), 0U);
    EXPECT_EQ(bmp.at(2, 37), 0U);
    // Ends of the capsule are on the end circles' rims: mid-left and mid-right, top-centre.
    EXPECT_GE(straight_at(bmp, 0, 20).a, 160);
    // Rim pixels are only partly covered, so a high alpha is asked for instead of 255.
    EXPECT_GE(straight_at(bmp, 79, 19).a, 160);
    EXPECT_EQ(straight_at(bmp, 40, 0).a, 255);
    // At 45 degrees on the end circle (20 px radius) the rim passes through about (5.9, 5.9).
    EXPECT_EQ(bmp.at(4, 4), 0U);
    // The end circle's centre is at (20, 20). The centre of pixel (8, 8) is 11.5 px away on both
    // axes, about 16.3 in all and inside the radius; pixel (4, 4) is about 21.9 away and outside.
    EXPECT_EQ(straight_at(bmp, 8, 8).a, 255);
}

TEST(FillRoundRect, ZeroRadiusIsSharp) {
    const Bitmap bmp = draw(20, 20, 1.0F, [](Canvas& c) { fill_round_rect(c, 2, 2, 16, 16, 0, 0xFF00FF00); });
    EXPECT_EQ(straight_at(bmp, 2, 2).a, 255);
    // The square spans 2 to 18, with the far edge excluded, so 17 is the last covered pixel. Full
    // alpha in both corners shows that nothing was rounded off.
    EXPECT_EQ(straight_at(bmp, 17, 17).a, 255);
    EXPECT_EQ(bmp.at(1, 1), 0U);
}

struct PrimitiveCase {
    const char* name;
    // Geometry is fixed inside the callable, so the test varies nothing but the colour.
    std::function<void(Canvas&, platform::Color)> paint;
};

// Shapes here must leave ink on the 40 x 24 bitmap of AlphaZeroTest, or the opaque half of that
// test would fail.
const PrimitiveCase kAlphaCases[] = {
    {"fill_round_rect", [](Canvas& c, platform::Color k) { fill_round_rect(c, 2, 2, 30, 20, 5, k); }},
    {"stroke_round_rect", [](Canvas& c, platform::Color k) { stroke_round_rect(c, 2, 2, 30, 20, 5, k, 2); }},
    {"fill_polygon",
     [](Canvas& c, platform::Color k) {
         const std::array<PointF, 3> p{PointF{2, 2}, PointF{30, 2}, PointF{16, 20}};
         fill_polygon(c, p, k);
     }},
    {"stroke_arc", [](Canvas& c, platform::Color k) { stroke_arc(c, 16, 12, 8, 0, 360, k); }},
    {"stroke_line", [](Canvas& c, platform::Color k) { stroke_line(c, 2, 2, 30, 20, k, 3); }},
    {"stroke_polyline",
     [](Canvas& c, platform::Color k) {
         const std::array<PointF, 3> p{PointF{2, 2}, PointF{16, 20}, PointF{30, 2}};
         stroke_polyline(c, p, k, 2);
     }},
    {"plain_line", [](Canvas& c, platform::Color k) { plain_line(c, 2, 10, 30, 10, k); }},
    {"fill_ellipse", [](Canvas& c, platform::Color k) { fill_ellipse(c, 2, 2, 28, 20, k); }},
    {"draw_text",
     [](Canvas& c, platform::Color k) {
         draw_text(c, "Hello", RectF{0, 0, 40, 24}, 12, true, k, TextAlign::Near, false);
     }},
};

class AlphaZeroTest : public ::testing::TestWithParam<PrimitiveCase> {};

// The colour keeps non-zero red, green and blue, so alpha alone decides. The recorder shows that
// no call reaches the canvas, which is stricter than finding no visible pixels.
TEST_P(AlphaZeroTest, TransparentColourDrawsNothingWhileOpaqueDraws) {
    const PrimitiveCase& c = GetParam();
    platform::fake::RecordingCanvas recorder;
    c.paint(recorder, 0x00FF3366);
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_TRUE(test::all_transparent(draw(40, 24, 1.0F, [&](Canvas& k) { c.paint(k, 0x00FF3366); })));
    // The same call with alpha draws: the skip is the alpha test, not a broken primitive.
    EXPECT_FALSE(test::all_transparent(draw(40, 24, 1.0F, [&](Canvas& k) { c.paint(k, 0xFFFF3366); })));
}

INSTANTIATE_TEST_SUITE_P(Primitives, AlphaZeroTest, ::testing::ValuesIn(kAlphaCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FillRoundRectVGradient, RunsWithTransparentEndsAndSpansTheRect) {
    platform::fake::RecordingCanvas recorder;
    // Unlike the primitives above, the gradient is still issued when both end colours have zero
    // alpha. Its ramp uses absolute positions, from y = 10 to 10 + 40 = 50.
    fill_round_rect_vgradient(recorder, 0, 10, 20, 40, 4, 0x00FFFFFF, 0x00FFFFFF);
    ASSERT_EQ(recorder.calls.size(), 1U);
    EXPECT_FLOAT_EQ(recorder.calls[0].y0, 10.0F);
    EXPECT_FLOAT_EQ(recorder.calls[0].y1, 50.0F);

    const Bitmap bmp = draw(10, 100, 1.0F, [](Canvas& c) {
        fill_round_rect_vgradient(c, 0, 0, 10, 100, 0, 0xFF000000, 0xFF0000FF);
    });
    EXPECT_LE(straight_at(bmp, 5, 0).b, 4);
    // Row 50 is sampled at its centre: 50.5 / 100 * 255 is about 129.
    EXPECT_NEAR(straight_at(bmp, 5, 50).b, 129, 3);
    EXPECT_GE(straight_at(bmp, 5, 99).b, 250);
    EXPECT_EQ(straight_at(bmp, 5, 50).a, 255);
}

class VGradientScaleTest : public ::testing::TestWithParam<float> {};

// Rows take the ramp's colour at their centres, at every scale and a fractional position.
TEST_P(VGradientScaleTest, RowsFollowTheRamp) {
    const float scale = GetParam();
    const float y = 3.3F;
    const float h = 60.0F;
    // Adds two spare rows below the shape: at scale 1.5 it ends at 63.3 * 1.5 = 94.95, which gives
    // 95 + 2 = 97 rows.
    const int rows = static_cast<int>(std::ceil((y + h) * scale)) + 2;
    const Bitmap bmp = draw(static_cast<int>(12 * scale), rows, scale, [&](Canvas& c) {
        fill_round_rect_vgradient(c, 0, y, 12, h, 0, 0xFF000000, 0xFF0000FF);
    });
    const int x = static_cast<int>(6 * scale);
    // Skips the rows at both ends, where the fractional position leaves pixels partly covered. At
    // scale 1.5 the shape runs from 4.95 to 94.95, and rows 6 to 92 are checked.
    for (int row = static_cast<int>(std::ceil(y * scale)) + 1; row < static_cast<int>((y + h) * scale) - 1;
         ++row) {
        // Maps the row's centre back to units and then to a fraction of the height. Row 6 at scale
        // 1.5 gives (6.5 / 1.5 - 3.3) / 60, about 0.017, so blue should be near 4.
        const float t = ((static_cast<float>(row) + 0.5F) / scale - y) / h;
        EXPECT_NEAR(straight_at(bmp, x, row).b, 255.0F * t, 2.0F) << "row " << row;
        EXPECT_EQ(straight_at(bmp, x, row).a, 255);
    }
    // The shape starts at least 3.3 pixels down, so the top row must stay untouched.
    EXPECT_EQ(bmp.at(x, 0), 0U);
}

INSTANTIATE_TEST_SUITE_P(Scales, VGradientScaleTest, ::testing::Values(1.0F, 1.5F, 2.0F));

// Long titles end in an ellipsis: the rightmost ink of a run of capitals is then three dots near
// a line of dots, much lower than a clipped capital would be.
TEST(DrawText, OverlongTitleEndsInEllipsis) {
    // Sixty wide capitals cannot fit in 120 units at this size, which forces the shortening.
    const std::string title(60, 'M');
    const Bitmap bmp = draw(120, 30, 1.0F, [&](Canvas& c) {
        draw_text(c, title, RectF{0, 0, 120, 30}, 12.2F, true, 0xFFFFFFFF, TextAlign::Near, false);
    });
    const test::InkBox all = test::ink_box(bmp, 0, 0, 120, 30);
    ASSERT_FALSE(all.empty());
    EXPECT_LT(all.right, 120);
    // Takes the last four inked columns over the full height. The whole text must be at least 8
    // pixels tall, so a tail of at most 3 can only be dots, not part of a letter.
    const test::InkBox tail = test::ink_box(bmp, all.right - 3, 0, all.right + 1, 30);
    EXPECT_GE(all.height(), 8);
    EXPECT_LE(tail.height(), 3) << "rightmost ink is not a dot";
}

TEST(DrawText, WrappedTextShowsWholeLinesOnly) {
    // Room for one line and a half: the second line is left out rather than cut.
    const Bitmap bmp = draw(70, 26, 1.0F, [](Canvas& c) {
        draw_text(c, "MMMM MMMM MMMM MMMM", RectF{0, 0, 70, 26}, 12, false, 0xFFFFFFFF, TextAlign::Near,
                  true);
    });
    const test::InkBox box = test::ink_box(bmp, 0, 0, 70, 26);
    ASSERT_FALSE(box.empty());
    // Even a sliver of the second line would stretch the ink box beyond one line's height.
    EXPECT_LE(box.height(), 12);

    // Two whole lines fit in 40 units: both are shown.
    const Bitmap two = draw(70, 40, 1.0F, [](Canvas& c) {
        draw_text(c, "MMMM MMMM MMMM MMMM", RectF{0, 0, 70, 40}, 12, false, 0xFFFFFFFF, TextAlign::Near,
                  true);
    });
    EXPECT_GE(test::ink_box(two, 0, 0, 70, 40).height(), 20);

    // Not even one line fits: nothing.
    EXPECT_TRUE(test::all_transparent(draw(70, 8, 1.0F, [](Canvas& c) {
        draw_text(c, "MMMM MMMM", RectF{0, 0, 70, 8}, 12, false, 0xFFFFFFFF, TextAlign::Near, true);
    })));
}

// Inclusive pixel limits for the ink on a 200-pixel row. They are wide enough for differing glyph
// widths, yet the three ranges do not overlap, so a wrong alignment fails.
struct AlignCase {
    TextAlign align;
    int min_left;
    int max_right;
};

class DrawTextAlignTest : public ::testing::TestWithParam<AlignCase> {};

TEST_P(DrawTextAlignTest, PlacesTextNearCentreOrFarAndCentresVertically) {
    const AlignCase& c = GetParam();
    const Bitmap bmp = draw(200, 40, 1.0F, [&](Canvas& k) {
        // The text is far narrower than its rectangle, so its position comes from the alignment
        // and not from clipping.
        draw_text(k, "Name", RectF{0, 0, 200, 40}, 12, false, 0xFFFFFFFF, c.align, false);
    });
    const test::InkBox box = test::ink_box(bmp, 0, 0, 200, 40);
    ASSERT_FALSE(box.empty());
    EXPECT_GE(box.left, c.min_left);
    EXPECT_LE(box.right, c.max_right);
    // Vertically centred: the ink sits around the middle row (cap height about 9 px).
    const float mid = (box.top + box.bottom) / 2.0F;
    EXPECT_NEAR(mid, 20.0F, 3.0F);
}

INSTANTIATE_TEST_SUITE_P(Alignments, DrawTextAlignTest,
                         ::testing::Values(AlignCase{TextAlign::Near, 0, 45},
                                           AlignCase{TextAlign::Center, 75, 125},
                                           AlignCase{TextAlign::Far, 155, 199}));

TEST(DrawText, ChineseGlyphsAreDrawn) {
    const Bitmap bmp = draw(120, 30, 1.0F, [](Canvas& c) {
        draw_text(c, "暂无媒体播放", RectF{0, 0, 120, 30}, 12, false, 0xFFFFFFFF, TextAlign::Near, false);
    });
    const test::InkBox box = test::ink_box(bmp, 0, 0, 120, 30);
    // Six full-width glyphs of 12 units: about 72 units of ink, not six boxes of missing glyphs
    // would be narrower than that.
    EXPECT_GE(box.width(), 60);
    // The height limit rules out a row of flat marks that would pass on width alone.
    EXPECT_GE(box.height(), 9);
}

}  // namespace
}  // namespace velora
