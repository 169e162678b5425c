// Panels drawn through the Cairo canvas, read back at pixel centres with tolerances for
// anti-aliasing: the colours users tell states apart by, and Chinese text drawn with real glyphs.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "panel_frames.h"
#include "pixels.h"
#include "platform/cairo/cairo_canvas.h"
#include "render/panels.h"
#include "render/primitives.h"

namespace velora {
namespace {

using platform::Bitmap;
using test::Argb;
using test::PanelFrame;

constexpr float kScale = 2.0F;

Bitmap paint(const std::function<void(platform::Canvas&)>& draw, int w = 800, int h = 1100) {
    Bitmap bmp = platform::blank_bitmap(w, h);
    auto canvas = platform::cairo::open_cairo_canvas(bmp, kScale);
    EXPECT_NE(canvas, nullptr);
    if (canvas) {
        draw(*canvas);
        canvas->flush();
    }
    return bmp;
}

Argb at(const Bitmap& bmp, PointF units) {
    return test::straight_at(bmp, static_cast<int>(std::floor(units.x * kScale)),
                             static_cast<int>(std::floor(units.y * kScale)));
}

bool reddish(const Argb& c) {
    return c.r > 180 && c.r > c.g + 60 && c.r > c.b + 60;
}
// Blue tint over the dark card body; the neutral greys stay within a few levels of each other.
bool bluish(const Argb& c) {
    return c.b > c.r + 30;
}

struct CardPixelCase {
    const char* name;
    bool muted;
    bool switched;
    bool has_window;
    bool cross_red;    // the cross's centre is red
    bool button_blue;  // the button's fill is blue
};

class CardPixelTest : public ::testing::TestWithParam<CardPixelCase> {};

TEST_P(CardPixelTest, MutedGlyphIsRedAndSwitchedButtonIsBlue) {
    const CardPixelCase& c = GetParam();
    MediaItem item = test::playing_item();
    item.muted = c.muted;
    PanelFrame f = PanelFrame::card(item);
    f.in.switched = c.switched;
    f.in.card_has_window = c.has_window;
    const Bitmap bmp = paint([&](platform::Canvas& canvas) { draw_tile_card(canvas, f.in); }, 540, 240);
    const CardBlock& card = f.in.layout.card;
    // Where the cross's two strokes meet; unmuted, the inner wave passes nearby but not through it.
    const Argb cross = at(bmp, PointF{card.glyph_centre.x + 4.5F, card.glyph_centre.y});
    EXPECT_EQ(reddish(cross), c.cross_red) << test::describe(cross);
    // A spot of the button away from glyph and text: 4 units inside its left end.
    const Argb button = at(bmp, PointF{card.button.x + 4.0F, card.button.y + card.button.height / 2.0F});
    EXPECT_EQ(bluish(button), c.button_blue) << test::describe(button);
    EXPECT_GE(button.a, 250);
}

INSTANTIATE_TEST_SUITE_P(States, CardPixelTest,
                         ::testing::Values(CardPixelCase{"playing", false, false, true, false, false},
                                           CardPixelCase{"muted", true, false, true, true, false},
                                           CardPixelCase{"switched", false, true, true, false, true},
                                           CardPixelCase{"muted_switched", true, true, false, true, true},
                                           CardPixelCase{"no_window", false, false, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsPixels, SelectedSegmentIsBlueAndOthersAreNot) {
    for (const IconOrder order : {IconOrder::Playback, IconOrder::Name, IconOrder::Color}) {
        PanelFrame f = PanelFrame::settings();
        f.in.icon_order = order;
        const Bitmap bmp = paint([&](platform::Canvas& canvas) { draw_settings_panel(canvas, f.in); });
        for (std::size_t i = 0; i < 3; ++i) {
            const RectF seg = f.in.layout.settings.order_segments[i];
            const Argb inside = at(bmp, PointF{seg.x + 5.0F, seg.y + seg.height / 2.0F});
            EXPECT_EQ(bluish(inside), static_cast<std::size_t>(order) == i)
                << "order " << static_cast<int>(order) << " segment " << i << " " << test::describe(inside);
        }
    }
}

TEST(SettingsPixels, ErrorTextInRedReplacesTheLegendDots) {
    for (const bool with_error : {false, true}) {
        PanelFrame f = PanelFrame::settings();
        if (with_error) {
            f.in.settings_error = "无法打开启动项注册表 (错误 5)";
        }
        const Bitmap bmp = paint([&](platform::Canvas& canvas) { draw_settings_panel(canvas, f.in); });
        const SettingsBlock& s = f.in.layout.settings;
        const Argb audio_dot = at(bmp, PointF{s.panel.x + 23.0F, s.panel.y + 326.0F});
        // The audio dot is cyan: strong green and blue, little red.
        const bool cyan = audio_dot.g > 170 && audio_dot.b > 200 && audio_dot.r < 110;
        EXPECT_EQ(cyan, !with_error) << test::describe(audio_dot);
        int red_pixels = 0;
        for (int y = static_cast<int>(s.error_text.y * kScale);
             y < static_cast<int>(s.error_text.bottom() * kScale); ++y) {
            for (int x = static_cast<int>(s.error_text.x * kScale);
                 x < static_cast<int>(s.error_text.right() * kScale); ++x) {
                // The legend's coral dot shares the row; only ink away from the dots counts.
                const float ux = static_cast<float>(x) / kScale - s.panel.x;
                const float dot = std::fmod(ux - 23.0F + 600.0F, 60.0F);
                if (dot < 6.0F || dot > 54.0F) {
                    continue;
                }
                red_pixels += reddish(test::straight_at(bmp, x, y)) ? 1 : 0;
            }
        }
        if (with_error) {
            EXPECT_GT(red_pixels, 100);
        } else {
            EXPECT_EQ(red_pixels, 0);
        }
    }
}

// A CJK font draws 一 (U+4E00) as one flat stroke; a missing-glyph box would be as tall as a
// letter. The page title's ink must likewise be present and confined to its rectangle.
TEST(ChineseText, DrawnWithRealGlyphs) {
    const Bitmap one = paint(
        [](platform::Canvas& canvas) {
            draw_text(canvas, "一", RectF{0, 0, 80, 80}, 40.0F, false, 0xFFFFFFFF,
                      platform::TextAlign::Center, false);
        },
        160, 160);
    const test::InkBox stroke = test::ink_box(one, 0, 0, 160, 160);
    ASSERT_FALSE(stroke.empty());
    EXPECT_GT(stroke.width(), 4 * stroke.height());

    PanelFrame f = PanelFrame::page(PageKind::Language);
    f.in.language = Language::Chinese;
    const Bitmap page = paint([&](platform::Canvas& canvas) { draw_page(canvas, f.in); });
    const RectF t = f.in.layout.page.title;
    // Ink brighter than the card body inside the title rectangle: six glyphs of size 17 centred.
    int bright = 0;
    int left = 1 << 30;
    int right = -1;
    for (int y = static_cast<int>(t.y * kScale); y < static_cast<int>(t.bottom() * kScale); ++y) {
        for (int x = static_cast<int>(t.x * kScale); x < static_cast<int>(t.right() * kScale); ++x) {
            const Argb c = test::straight_at(page, x, y);
            if (c.r > 200 && c.g > 200 && c.b > 200) {
                ++bright;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    EXPECT_GT(bright, 200);
    // Six full-width glyphs of 17 units are close to 102 units wide, centred on the title.
    const float ink_width = static_cast<float>(right - left + 1) / kScale;
    EXPECT_NEAR(ink_width, 6 * 17.0F, 12.0F);
    const float ink_centre = static_cast<float>(left + right + 1) / 2.0F / kScale;
    EXPECT_NEAR(ink_centre, t.x + t.width / 2.0F, 3.0F);
}

}  // namespace
}  // namespace velora
