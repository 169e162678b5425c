/*
 * Paints small bitmaps through canvases opened by a GdiplusCanvasFactory and checks single pixels,
 * ink boxes and whole-picture differences against what the drawing calls must leave. Most cases go
 * through draw, which makes a blank bitmap, opens a canvas on it from one shared factory, runs the
 * case's lambda and flushes before the pixels are read. The layer cases build a factory of their
 * own, because the pictures it keeps for repeated layers carry over from frame to frame and are
 * counted. GDI+ is brought up by a gtest environment registered during static initialisation, so
 * it runs before a test body opens a canvas.
 */
#include <windows.h>

#include "platform/win32/win32_gdiplus_canvas.h"
// windows.h first: the headers below build on its types.
// clang-format off
#include <objidl.h>
#include <gdiplus.h>
// clang-format on
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "render/pixels.h"

namespace velora::platform::win32 {
namespace {

// GDI+ is started once for the whole executable, as the program does at start-up.
class GdiplusEnvironment final : public ::testing::Environment {
  public:
    // A fatal failure in an environment's SetUp makes gtest run no tests, so a failed start is
    // reported once rather than by every case.
    void SetUp() override {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&token_, &input, nullptr), Gdiplus::Ok);
    }
    void TearDown() override { Gdiplus::GdiplusShutdown(token_); }

  private:
    // Filled by GdiplusStartup and handed back to GdiplusShutdown to end that same start.
    ULONG_PTR token_ = 0;
};

// gtest takes ownership of the environment, so it is not deleted here. The namespace-scope
// initialiser makes the call before main, and the variable exists just to carry that call, hence
// maybe_unused.
[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GdiplusEnvironment);

// Wine's GDI+ neither trims with an ellipsis nor keeps whole lines under the line limit; those
// cases are checked where the system's own GDI+ runs.
bool under_wine() {
    // ntdll.dll is mapped into every Windows process, so this finds it without loading it and
    // leaves no reference to release. Wine's copy exports wine_get_version, the system's does not.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Built on first use, which falls inside a test body and so after GDI+ has started. What the
// factory keeps is shared by the cases that draw through it.
GdiplusCanvasFactory& factory() {
    static GdiplusCanvasFactory f;
    return f;
}

// w and h are pixels, while paint works in units that scale multiplies: 40 x 40 pixels at scale 2
// are 20 x 20 units. A refused open is recorded with EXPECT, since ASSERT cannot be used in a
// function that returns a value; the bitmap then comes back blank.
Bitmap draw(int w, int h, float scale, const std::function<void(Canvas&)>& paint) {
    Bitmap bmp = blank_bitmap(w, h);
    auto canvas = factory().open(bmp, scale);
    EXPECT_NE(canvas, nullptr);
    if (canvas) {
        paint(*canvas);
        // The canvas is still alive when the return value is formed, so its destructor cannot be
        // relied on to bring pending drawing into the bitmap.
        canvas->flush();
    }
    return bmp;
}

// expected is a straight colour, not the premultiplied form the bitmap stores. The default
// tolerance leaves room for the rounding of multiplying by alpha and dividing again.
void expect_near(const Bitmap& bmp, int x, int y, std::uint32_t expected, int tolerance = 3) {
    const test::Argb got = test::straight_at(bmp, x, y);
    EXPECT_LE(test::max_channel_diff(got, test::argb(expected)), tolerance)
        << "at " << x << "," << y << ": " << test::describe(got) << " expected "
        << test::describe(test::argb(expected));
}

TEST(GdiplusCanvas, RefusesTargetsItCannotDrawInto) {
    Bitmap empty;
    EXPECT_EQ(factory().open(empty, 1.0F), nullptr);
    Bitmap short_pixels = blank_bitmap(4, 4);
    // The size still says 4 x 4, which needs 16 pixels, but 3 are left: drawing by width and
    // height would write past the end of the vector.
    short_pixels.pixels.resize(3);
    EXPECT_EQ(factory().open(short_pixels, 1.0F), nullptr);
    Bitmap ok = blank_bitmap(4, 4);
    // The same bitmap is accepted at scale 1 below, so the zero scale alone is the reason for this
    // refusal.
    EXPECT_EQ(factory().open(ok, 0.0F), nullptr);
    EXPECT_NE(factory().open(ok, 1.0F), nullptr);
}

TEST(GdiplusCanvas, FillsArePremultipliedIntoTheBitmapUnderTheWorldScale) {
    // 10 x 10 units at scale 2 cover 20 x 20 pixels; half-transparent red is stored premultiplied.
    const Bitmap bmp = draw(40, 40, 2.0F, [](Canvas& c) {
        c.fill_round_rect(RoundRect{RectF{5, 5, 10, 10}, 0}, 0x80FF0000);
    });
    EXPECT_EQ(test::straight_at(bmp, 20, 20).a, 128);
    EXPECT_NEAR(static_cast<int>(pixel_red(bmp.at(20, 20))), 128, 1);
    EXPECT_EQ(pixel_blue(bmp.at(20, 20)), 0U);
    // Units 5 to 15 become pixels 10 to 30. The box's right and bottom name the last inked pixel,
    // hence 29 and not 30.
    const test::InkBox box = test::ink_box(bmp, 0, 0, 40, 40, 64);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.top, 10);
    EXPECT_EQ(box.right, 29);
    EXPECT_EQ(box.bottom, 29);
}

TEST(GdiplusCanvas, RoundedCornersAreCutAndAnOversizedRadiusIsACircle) {
    const Bitmap sharp = draw(30, 30, 1.0F, [](Canvas& c) {
        c.fill_round_rect(RoundRect{RectF{0, 0, 30, 30}, 0}, 0xFF00FF00);
    });
    expect_near(sharp, 0, 0, 0xFF00FF00);
    // A radius of 15 is half the side of 30, so the four corner arcs meet and form a circle around
    // (15, 15).
    const Bitmap round = draw(30, 30, 1.0F, [](Canvas& c) {
        c.fill_round_rect(RoundRect{RectF{0, 0, 30, 30}, 15}, 0xFF00FF00);
    });
    // The centre of pixel (1, 1) is 13.5 away from the middle on both axes, about 19.1 in all,
    // which is well outside the radius of 15.
    EXPECT_EQ(pixel_alpha(round.at(1, 1)), 0U);
    EXPECT_EQ(pixel_alpha(round.at(28, 28)), 0U);
    expect_near(round, 15, 15, 0xFF00FF00);
    expect_near(round, 15, 1, 0xFF00FF00, 40);  // the top of the circle is reached
    // Anti-aliased edge: some pixel on the circle is partly covered.
    bool partial = false;
    // At row 3 the half width is about sqrt(15² - 11.5²) = 9.6, so the outline crosses near x =
    // 5.4 and 24.6, inside a pixel rather than between two.
    for (int x = 0; x < 30; ++x) {
        const auto a = pixel_alpha(round.at(x, 3));
        partial = partial || (a > 0 && a < 255);
    }
    EXPECT_TRUE(partial);
}

TEST(GdiplusCanvas, VerticalGradientRunsFromTopToBottomAndRepeatsBeyond) {
    const Bitmap bmp = draw(10, 60, 1.0F, [](Canvas& c) {
        c.fill_round_rect_vgradient(RoundRect{RectF{0, 0, 10, 60}, 0}, 0, 30, 0xFF000000, 0xFFFFFFFF);
    });
    // Row 28 lies about 28.5 / 30 into the ramp, near 242, and row 15 about halfway, near 132.
    EXPECT_LT(test::straight_at(bmp, 5, 1).r, 20);
    EXPECT_GT(test::straight_at(bmp, 5, 28).r, 230);
    EXPECT_NEAR(test::straight_at(bmp, 5, 15).r, 128, 12);
    // Tile wrap: the ramp starts again below y1.
    EXPECT_LT(test::straight_at(bmp, 5, 31).r, 25);
    // Row 45 is 15 rows into the second ramp. A mirrored ramp would be mid-grey here too; the dark
    // row 31 above is what tells repeating from mirroring.
    EXPECT_NEAR(test::straight_at(bmp, 5, 45).r, 128, 12);
}

TEST(GdiplusCanvas, GradientWithTransparentEndsStillDraws) {
    const Bitmap bmp = draw(10, 40, 1.0F, [](Canvas& c) {
        // Both ends are the same red and just the alpha runs, from 0 to 255 over 40 rows: about 10
        // at row 1 and 245 at row 38.
        c.fill_round_rect_vgradient(RoundRect{RectF{0, 0, 10, 40}, 0}, 0, 40, 0x00FF0000, 0xFFFF0000);
    });
    EXPECT_LT(pixel_alpha(bmp.at(5, 1)), 20U);
    EXPECT_GT(pixel_alpha(bmp.at(5, 38)), 230U);
}

struct CapCase {
    const char* name;
    LineCap cap;
    bool ink_beyond_end;
};

class GdiplusLineCap : public ::testing::TestWithParam<CapCase> {};

TEST_P(GdiplusLineCap, RoundCapsReachPastTheEndFlatCapsStopThere) {
    const CapCase& c = GetParam();
    const Bitmap bmp = draw(60, 20, 1.0F, [&](Canvas& k) {
        // Width 8 around y = 10 inks y 6 to 14, hence the height of 8. A round cap adds half the
        // width at both ends, reaching about 6 and 54, while a flat one stays within 10 to 50. The
        // limits below give each end one pixel of slack.
        k.stroke_line({10, 10}, {50, 10}, 0xFFFFFFFF, 8, c.cap);
    });
    const test::InkBox box = test::ink_box(bmp, 0, 0, 60, 20, 128);
    ASSERT_FALSE(box.empty());
    EXPECT_EQ(box.height(), 8);
    if (c.ink_beyond_end) {
        EXPECT_LE(box.left, 7);
        EXPECT_GE(box.right, 52);
    } else {
        EXPECT_GE(box.left, 9);
        EXPECT_LE(box.right, 50);
    }
}

INSTANTIATE_TEST_SUITE_P(Caps, GdiplusLineCap,
                         ::testing::Values(CapCase{"round", LineCap::Round, true},
                                           CapCase{"flat", LineCap::Flat, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GdiplusCanvas, ArcsPolylinesPolygonsAndEllipsesLandWhereAsked) {
    // A quarter arc clockwise from 0 degrees (along +x) runs to 90 (down, y grows).
    const Bitmap arc = draw(60, 60, 1.0F, [](Canvas& c) {
        c.stroke_arc({30, 30}, 20, 0, 90, 0xFFFFFFFF, 3);
    });
    // With radius 20 the sweep starts at (50, 30) and ends at (30, 50). The point (30, 10) would
    // be inked by a counter-clockwise quarter, and (10, 30) by a sweep that runs too far.
    EXPECT_GT(pixel_alpha(arc.at(50, 31)), 128U);
    EXPECT_GT(pixel_alpha(arc.at(30, 50)), 128U);
    EXPECT_EQ(pixel_alpha(arc.at(30, 10)), 0U);
    EXPECT_EQ(pixel_alpha(arc.at(10, 30)), 0U);

    const PointF tri[] = {{0, 0}, {40, 0}, {0, 40}};
    const Bitmap polygon = draw(40, 40, 1.0F, [&](Canvas& c) { c.fill_polygon(tri, 0xFF0000FF); });
    expect_near(polygon, 5, 5, 0xFF0000FF);
    // The long side is the line x + y = 40, so this point is inside the bounding square but
    // outside the triangle.
    EXPECT_EQ(pixel_alpha(polygon.at(35, 35)), 0U);

    const PointF check[] = {{5, 20}, {15, 30}, {35, 5}};
    const Bitmap polyline = draw(40, 40, 1.0F, [&](Canvas& c) { c.stroke_polyline(check, 0xFFFFFFFF, 2); });
    EXPECT_GT(pixel_alpha(polyline.at(15, 29)), 100U);
    EXPECT_EQ(pixel_alpha(polyline.at(35, 35)), 0U);

    const Bitmap ellipse = draw(40, 20, 1.0F, [](Canvas& c) {
        c.fill_ellipse(RectF{0, 0, 40, 20}, 0xFFFFFF00);
    });
    expect_near(ellipse, 20, 10, 0xFFFFFF00);
    EXPECT_EQ(pixel_alpha(ellipse.at(1, 1)), 0U);
}

TEST(GdiplusCanvas, ClipLimitsDrawingUntilReset) {
    const Bitmap bmp = draw(40, 10, 1.0F, [](Canvas& c) {
        // Two bands of five rows, one drawn under the clip and one after the reset. Column 30 lies
        // beyond the clip's edge at 20, so it must be blank in the upper band and inked in the
        // lower.
        c.set_clip(RectF{0, 0, 20, 10});
        c.fill_round_rect(RoundRect{RectF{0, 0, 40, 5}, 0}, 0xFFFFFFFF);
        c.reset_clip();
        c.fill_round_rect(RoundRect{RectF{0, 5, 40, 5}, 0}, 0xFFFFFFFF);
    });
    EXPECT_EQ(pixel_alpha(bmp.at(10, 2)), 255U);
    EXPECT_EQ(pixel_alpha(bmp.at(30, 2)), 0U);
    EXPECT_EQ(pixel_alpha(bmp.at(30, 7)), 255U);
}

TEST(GdiplusCanvas, ImagesAreScaledIntoTheirRectangleKeepingPremultipliedColour) {
    Bitmap image = blank_bitmap(8, 8);
    for (std::uint32_t& p : image.pixels) {
        p = 0x80400000;  // half-transparent red, premultiplied
    }
    // The image grows fourfold and covers pixels 4 to 36. Column 5 is close enough to the border
    // for interpolation to mix in what lies beyond the source.
    const Bitmap bmp = draw(40, 40, 1.0F, [&](Canvas& c) { c.draw_image(image, RectF{4, 4, 32, 32}); });
    // Straight red is 0x40 * 255 / 0x80, about 0x80. Taking the source as straight colour would
    // give 0x40 here instead.
    expect_near(bmp, 20, 20, 0x80800000);
    // Edges stay solid (no fade into black beyond the source) and nothing spills outside.
    EXPECT_NEAR(static_cast<int>(pixel_alpha(bmp.at(5, 20))), 128, 6);
    EXPECT_EQ(pixel_alpha(bmp.at(2, 20)), 0U);
    EXPECT_EQ(pixel_alpha(bmp.at(38, 38)), 0U);
}

// min_left and max_right bound the ink in a rectangle 200 pixels wide, loosely enough for
// different fonts.
struct AlignCase {
    const char* name;
    TextAlign align;
    int min_left;
    int max_right;
};

class GdiplusTextAlign : public ::testing::TestWithParam<AlignCase> {};

TEST_P(GdiplusTextAlign, PlacesTextNearCentreOrFarAndCentresItVertically) {
    const AlignCase& c = GetParam();
    const Bitmap bmp = draw(200, 40, 1.0F, [&](Canvas& k) {
        k.draw_text("Name", RectF{0, 0, 200, 40}, TextStyle{12, false, 0xFFFFFFFF, c.align, false});
    });
    const test::InkBox box = test::ink_box(bmp, 0, 0, 200, 40);
    ASSERT_FALSE(box.empty()) << "no text drawn: no usable font";
    EXPECT_GE(box.left, c.min_left);
    EXPECT_LE(box.right, c.max_right);
    // The ink centre is compared with half of the 40 rows. The slack is for glyphs: "Name" has no
    // descenders, so its ink need not sit at the middle of its line.
    EXPECT_NEAR((box.top + box.bottom) / 2.0F, 20.0F, 3.0F);
}

INSTANTIATE_TEST_SUITE_P(Alignments, GdiplusTextAlign,
                         ::testing::Values(AlignCase{"near", TextAlign::Near, 0, 45},
                                           AlignCase{"centre", TextAlign::Center, 75, 125},
                                           AlignCase{"far", TextAlign::Far, 155, 199}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GdiplusText, OverlongTitleStaysOnOneLineEndingInAnEllipsis) {
    if (under_wine()) {
        GTEST_SKIP() << "Wine's GDI+ does not implement this string format behaviour";
    }
    const Bitmap bmp = draw(120, 30, 1.0F, [](Canvas& c) {
        c.draw_text(std::string(60, 'M'), RectF{0, 0, 120, 30}, TextStyle{12.2F, true, 0xFFFFFFFF});
    });
    const test::InkBox all = test::ink_box(bmp, 0, 0, 120, 30);
    ASSERT_FALSE(all.empty());
    EXPECT_LE(all.height(), 14);
    // Looks at the last four inked columns; the region's right edge is exclusive, hence the + 1. A
    // dot is a few rows high, a cut-off M far taller.
    const test::InkBox tail = test::ink_box(bmp, all.right - 3, 0, all.right + 1, 30);
    EXPECT_LE(tail.height(), 3) << "rightmost ink is not a dot";
}

TEST(GdiplusText, WrappedTextShowsWholeLinesOnly) {
    if (under_wine()) {
        GTEST_SKIP() << "Wine's GDI+ does not implement this string format behaviour";
    }
    const TextStyle wrapped{12, false, 0xFFFFFFFF, TextAlign::Near, true};
    // A height of 26 holds one whole line of size 12 but not two, so a partly shown second line
    // would push the ink past the limit of 12.
    const Bitmap one = draw(70, 26, 1.0F, [&](Canvas& c) {
        c.draw_text("MMMM MMMM MMMM MMMM", RectF{0, 0, 70, 26}, wrapped);
    });
    const test::InkBox box = test::ink_box(one, 0, 0, 70, 26);
    ASSERT_FALSE(box.empty());
    EXPECT_LE(box.height(), 12);
    const Bitmap two = draw(70, 40, 1.0F, [&](Canvas& c) {
        c.draw_text("MMMM MMMM MMMM MMMM", RectF{0, 0, 70, 40}, wrapped);
    });
    // Two lines of ink span one line step plus the height of a letter.
    EXPECT_GE(test::ink_box(two, 0, 0, 70, 40).height(), 20);
}

TEST(GdiplusText, TextScalesWithTheWorldTransformAndKeepsItsColour) {
    const auto ink_at = [](float scale) {
        const int w = static_cast<int>(120 * scale);
        const int h = static_cast<int>(30 * scale);
        const Bitmap bmp = draw(w, h, scale, [](Canvas& c) {
            c.draw_text("Hello", RectF{0, 0, 120, 30}, TextStyle{14, true, 0xFF22D3EE});
        });
        return std::pair{test::ink_box(bmp, 0, 0, w, h), bmp};
    };
    const auto [box1, bmp1] = ink_at(1.0F);
    const auto [box2, bmp2] = ink_at(2.0F);
    ASSERT_FALSE(box1.empty());
    // Glyph edges land on different pixels at the two scales, so doubling is only approximate.
    EXPECT_NEAR(box2.width(), box1.width() * 2, 6);
    EXPECT_NEAR(box2.height(), box1.height() * 2, 4);
    // Somewhere inside a glyph stem the colour is the one asked for.
    int best = 255;
    // best starts at 255, so a text without one fully opaque pixel fails the check instead of
    // passing it. Partly covered edge pixels are left out, since their straight colours carry
    // rounding.
    for (int y = box2.top; y <= box2.bottom; ++y) {
        for (int x = box2.left; x <= box2.right; ++x) {
            if (pixel_alpha(bmp2.at(x, y)) == 255) {
                best = std::min(
                    best, test::max_channel_diff(test::straight_at(bmp2, x, y), test::argb(0xFF22D3EE)));
            }
        }
    }
    EXPECT_LE(best, 2);
}

// Layers as the renderer marks them: a card drawn over a background outside any layer, at 1.5 so
// that pictures lie on whole units and pixels only every third pixel.
void draw_layered_frame(Canvas& c, Color card) {
    // 80 x 40 units at 1.5 fill the whole 120 x 60 bitmap. Only card varies between frames, so a
    // new card colour means a new layer over the same background.
    c.fill_round_rect(RoundRect{RectF{0, 0, 80, 40}, 0}, 0xFF203040);
    c.begin_layer();
    c.fill_round_rect_vgradient(RoundRect{RectF{6, 4, 50, 28}, 8}, 4, 32, card, 0x80101820);
    c.stroke_round_rect(RoundRect{RectF{6.5F, 4.5F, 49, 27}, 7.5F}, 0x40FFFFFF, 1.0F);
    c.draw_text("Layer", RectF{10, 8, 44, 18}, TextStyle{11, true, 0xFFF1F5F9});
    c.end_layer();
}

// The bounds come from a, so b must be at least as large. Two blank pictures differ by 0, which is
// why callers also check that something was drawn.
int max_diff(const Bitmap& a, const Bitmap& b) {
    int worst = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            worst = std::max(worst,
                             test::max_channel_diff(test::straight_at(a, x, y), test::straight_at(b, x, y)));
        }
    }
    return worst;
}

TEST(GdiplusLayers, ALayerDrawnAgainIsCompositedFromItsPictureAndLooksAsDrawnCallByCall) {
    GdiplusCanvasFactory layered;
    const auto frame = [&layered](Color card) {
        Bitmap bmp = blank_bitmap(120, 60);
        auto canvas = layered.open(bmp, 1.5F);
        EXPECT_NE(canvas, nullptr);
        if (canvas) {
            draw_layered_frame(*canvas, card);
            canvas->flush();
        }
        return bmp;
    };
    const Bitmap drawn = frame(0xF0FFCC00);  // seen once: drawn call by call
    EXPECT_EQ(layered.kept_pictures(), 0U);
    frame(0xF0FFCC00);  // seen twice: a picture is made
    EXPECT_EQ(layered.kept_pictures(), 1U);
    const Bitmap composited = frame(0xF0FFCC00);
    // Blending the picture rounds a channel by a level or so where drawing blends call by call.
    EXPECT_LE(max_diff(drawn, composited), 3);
    EXPECT_FALSE(test::all_transparent(composited));

    // A changed input is a new layer, drawn anew: the kept picture never shows in its place.
    const Bitmap changed = frame(0xF000CCFF);
    // The two card colours swap red and blue, so the old picture shown again would differ by
    // almost nothing here.
    EXPECT_GT(max_diff(changed, composited), 16);
    // No other test draws this layer through the shared factory, so this reference is its first
    // sight there.
    const Bitmap changed_direct = draw(120, 60, 1.5F, [](Canvas& c) { draw_layered_frame(c, 0xF000CCFF); });
    EXPECT_LE(max_diff(changed, changed_direct), 3);
}

// A frame whose layer comes before anything else is drawn: the picture is blended onto the target
// before the canvas has made its drawing surface, and what is drawn after it (over part of it, or
// nothing) must land on it as on the layer drawn call by call.
void draw_layer_first(Canvas& c, bool overlay) {
    c.begin_layer();
    c.fill_round_rect_vgradient(RoundRect{RectF{6, 4, 50, 28}, 8}, 4, 32, 0xF0FFCC00, 0x80101820);
    c.draw_text("Layer", RectF{10, 8, 44, 18}, TextStyle{11, true, 0xFFF1F5F9});
    c.end_layer();
    if (overlay) {
        // The half-transparent overlay lies partly on the card and partly beside it, so it must
        // blend both with the picture and with the blank target.
        c.fill_round_rect(RoundRect{RectF{30, 10, 40, 24}, 6}, 0x803050FF);
    }
}

class GdiplusLayerFirst : public ::testing::TestWithParam<bool> {};

TEST_P(GdiplusLayerFirst, APictureBlendedBeforeAnyDrawingLooksAsTheLayerDrawnCallByCall) {
    const bool overlay = GetParam();
    GdiplusCanvasFactory layered;
    const auto frame = [&layered, overlay] {
        Bitmap bmp = blank_bitmap(120, 60);
        auto canvas = layered.open(bmp, 1.5F);
        EXPECT_NE(canvas, nullptr);
        if (canvas) {
            draw_layer_first(*canvas, overlay);
            canvas->flush();
        }
        return bmp;
    };
    frame();
    frame();
    // Without a kept picture the comparison below would set one direct drawing against another and
    // prove nothing.
    ASSERT_EQ(layered.kept_pictures(), 1U);
    const Bitmap composited = frame();
    const Bitmap direct = draw(120, 60, 1.5F, [overlay](Canvas& c) { draw_layer_first(c, overlay); });
    EXPECT_FALSE(test::all_transparent(composited));
    EXPECT_LE(max_diff(direct, composited), 3);
}

INSTANTIATE_TEST_SUITE_P(ThenOverlayOrNothing, GdiplusLayerFirst, ::testing::Values(true, false));

TEST(GdiplusTextMeasure, WidthsGrowWithTheTextAndTheSizeAndFollowTheWorldScale) {
    GdiplusCanvasFactory f;
    // A plain pointer that is not deleted here; f stays alive as long as it is used.
    TextMeasure* m = f.text_measure();
    ASSERT_NE(m, nullptr);
    const float two = m->text_width("mm", 12.0F, true, TextLanguage::English, 1.0F);
    const float eight = m->text_width("mmmmmmmm", 12.0F, true, TextLanguage::English, 1.0F);
    ASSERT_GT(two, 0.0F);
    // The ratio of letters is four. Passing three times means that a margin added to both widths
    // must be smaller than one letter.
    EXPECT_GT(eight, two * 3.0F);
    EXPECT_GT(m->text_width("mm", 24.0F, true, TextLanguage::English, 1.0F), two * 1.5F);
    // Layout units at every scale: about the same width at 2 as at 1.
    EXPECT_NEAR(m->text_width("mmmmmmmm", 12.0F, true, TextLanguage::English, 2.0F), eight, eight * 0.1F);
    EXPECT_EQ(m->text_width("", 12.0F, true, TextLanguage::English, 1.0F), 0.0F);
    // Asked again, the kept width.
    EXPECT_EQ(m->text_width("mm", 12.0F, true, TextLanguage::English, 1.0F), two);
}

}  // namespace
}  // namespace velora::platform::win32
