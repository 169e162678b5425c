// The tile card's call sequence: glyph states, slider or "--", and the button's three looks with
// glyph and text centred as a group.
#include <gtest/gtest.h>

#include <string>

#include "panel_frames.h"
#include "render/panel_parts.h"
#include "render/panels.h"

namespace velora {
namespace {

using platform::fake::RecordingCanvas;
using test::calls_at;
using test::calls_of;
using test::DrawCall;
using test::DrawOp;
using test::PanelFrame;
using test::text_call;

// Each call draws the whole card again on a new canvas, so a test can ask for the list more than
// once without the calls adding up.
std::vector<DrawCall> draw(const PanelFrame& f) {
    RecordingCanvas canvas;
    draw_tile_card(canvas, f.in);
    return canvas.calls;
}

// Calls that lie inside the button, after the frame has been drawn.
std::vector<DrawCall> button_calls(const PanelFrame& f) {
    const RectF b = f.in.layout.card.button;
    std::vector<DrawCall> out;
    for (const DrawCall& c : draw(f)) {
        const auto& r = c.shape.rect;
        // The rectangle must lie wholly inside the button. The slack of 0.01 keeps shapes that
        // share an edge with it from dropping out through float rounding.
        const bool shape_inside = r.x >= b.x - 0.01F && r.y >= b.y - 0.01F &&
                                  r.x + r.width <= b.right() + 0.01F && r.y + r.height <= b.bottom() + 0.01F;
        // A call that carries points is judged by its first point alone, not by its rectangle, so
        // a line that starts inside and ends outside still counts.
        const bool point_inside = !c.points.empty() && b.contains(c.points.front());
        // The width test leaves out calls that have neither points nor a rectangle with any width.
        if ((c.points.empty() && shape_inside && r.width > 0) || point_inside) {
            out.push_back(c);
        }
    }
    return out;
}

// An empty border means that no stroke may run along the button's edge. veil stands for a second,
// flat fill over the gradient.
struct ButtonCase {
    const char* name;
    bool switched;
    bool has_window;
    bool hot;
    Language language;
    platform::Color gradient_top;
    platform::Color gradient_bottom;
    std::optional<platform::Color> border;
    bool veil;
    const char* text;
    platform::Color text_color;
    bool check_mark;  // else the window glyph
};

class CardButtonTest : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(CardButtonTest, DrawsTheLookOfItsState) {
    const ButtonCase& c = GetParam();
    PanelFrame f = PanelFrame::card(test::playing_item());
    f.in.switched = c.switched;
    f.in.card_has_window = c.has_window;
    f.in.language = c.language;
    if (c.hot) {
        f.in.hot = HotControl{HotKind::BringToFront, 0, 0};
    }
    const RectF b = f.in.layout.card.button;
    const auto calls = draw(f);

    const auto gradients = calls_at(calls, DrawOp::FillRoundRectGradient, b);
    ASSERT_EQ(gradients.size(), 1U);
    EXPECT_EQ(gradients[0].color, c.gradient_top);
    EXPECT_EQ(gradients[0].color2, c.gradient_bottom);
    EXPECT_FLOAT_EQ(gradients[0].shape.radius, 10.0F);

    // The stroke is 1 wide and centred on a path half a unit inside the edge, so it stays within
    // the button. Its radius follows: 10 - 0.5 = 9.5.
    const auto borders = calls_at(calls, DrawOp::StrokeRoundRect, test::inset_half(b));
    ASSERT_EQ(borders.size(), c.border ? 1U : 0U);
    if (c.border) {
        EXPECT_EQ(borders[0].color, *c.border);
        EXPECT_FLOAT_EQ(borders[0].shape.radius, 9.5F);
        EXPECT_FLOAT_EQ(borders[0].width, 1.0F);
    }
    const auto fills = calls_at(calls, DrawOp::FillRoundRect, b);
    EXPECT_EQ(fills.size(), c.veil ? 1U : 0U);
    // The EXPECT on the count does not end the test, so the list may be empty here and fills[0]
    // needs its own guard.
    if (c.veil && !fills.empty()) {
        EXPECT_EQ(fills[0].color, 0x0EFFFFFFU);
    }

    const auto text = text_call(calls, c.text);
    ASSERT_TRUE(text.has_value()) << c.text;
    EXPECT_EQ(text->style.color, c.text_color);
    EXPECT_FLOAT_EQ(text->style.size, 12.0F);
    EXPECT_TRUE(text->style.bold);
    // Near, because the text box already starts right after the glyph. Centring the text in that
    // box would move it away from the glyph and upset the centring of the group.
    EXPECT_EQ(text->style.align, platform::TextAlign::Near);
    EXPECT_FLOAT_EQ(text->shape.rect.height, b.height);

    // The glyph is drawn in the text colour: a check mark alone, or a window outline with its arrow.
    const auto inside = button_calls(f);
    // Both glyphs contain exactly one polyline, the check mark itself or the arrow of the window,
    // so the count alone does not tell them apart. The outline and the line width below do.
    const auto polylines = calls_of(inside, DrawOp::StrokePolyline);
    ASSERT_EQ(polylines.size(), 1U);
    EXPECT_EQ(polylines[0].color, c.text_color);
    const auto outlines = calls_of(inside, DrawOp::StrokeRoundRect);
    // The button's own border is a rounded stroke inside the button too. The exact width of 14
    // singles out the window glyph's outline.
    const std::size_t window_outlines = std::count_if(
        outlines.begin(), outlines.end(), [](const DrawCall& d) { return d.shape.rect.width == 14.0F; });
    EXPECT_EQ(window_outlines, c.check_mark ? 0U : 1U);
    EXPECT_FLOAT_EQ(polylines[0].width, c.check_mark ? 1.8F : 1.5F);
}

// Under the pointer a switched button changes only its upper gradient colour, while one with a
// window changes both gradient colours and its border. Text colours stay the same in either case.
INSTANTIATE_TEST_SUITE_P(
    States, CardButtonTest,
    ::testing::Values(ButtonCase{"switched", true, true, false, Language::English, 0xF66EA8FF, 0xE86EA8FF,
                                 std::nullopt, true, "Switched to front", 0xFF0C121C, true},
                      ButtonCase{"switched_hot_chinese", true, true, true, Language::Chinese, 0xF682B4FF,
                                 0xE86EA8FF, std::nullopt, true, "已切换到前台", 0xFF0C121C, true},
                      // Switched wins even when the window has gone meanwhile.
                      ButtonCase{"switched_without_window", true, false, false, Language::English, 0xF66EA8FF,
                                 0xE86EA8FF, std::nullopt, true, "Switched to front", 0xFF0C121C, true},
                      ButtonCase{"window", false, true, false, Language::English, 0x16FFFFFF, 0x0EFFFFFF,
                                 0x1EFFFFFF, true, "Bring to front", 0xEEE2E8F0, false},
                      ButtonCase{"window_hot_chinese", false, true, true, Language::Chinese, 0x2AFFFFFF,
                                 0x22FFFFFF, 0x46FFFFFF, true, "切换到前台", 0xEEE2E8F0, false},
                      // Without a window the button does not light up under the pointer.
                      ButtonCase{"no_window_hot", false, false, true, Language::English, 0x0AFFFFFF,
                                 0x08FFFFFF, 0x12FFFFFF, false, "No window found", 0x6494A3B8, false},
                      ButtonCase{"no_window_chinese", false, false, false, Language::Chinese, 0x0AFFFFFF,
                                 0x08FFFFFF, 0x12FFFFFF, false, "未找到窗口", 0x6494A3B8, false}),
    [](const auto& info) { return std::string(info.param.name); });

// text_estimate is the sum of fixed widths per character, 7.3 for a narrow one and 12.2 for a wide
// one, not a measured width.
struct GroupCase {
    const char* name;
    const char* text;
    float glyph;
    float text_estimate;
};

class CardButtonGroupTest : public ::testing::TestWithParam<GroupCase> {};

TEST_P(CardButtonGroupTest, CentresGlyphGapAndTextOnTheButton) {
    const GroupCase& c = GetParam();
    // Characters are counted as code points, not bytes: the six Chinese characters take 18 bytes
    // in UTF-8 but must give 6 * 12.2 = 73.2.
    EXPECT_NEAR(card_button_text_width(c.text), c.text_estimate, 1e-3);
    const RectF button{12.0F, 56.0F, 226.0F, 32.0F};
    const ButtonGroup g = card_button_group(button, c.glyph, c.text);
    // For the Latin row the group is 14 + 7 + 102.2 = 123.2 wide, so it starts at 12 + (226 -
    // 123.2) / 2 = 63.4 and its text at 84.4.
    const float group = c.glyph + 7.0F + c.text_estimate;
    // Equal room left of the glyph and right of the estimated text.
    EXPECT_NEAR(g.left - button.x, button.right() - (g.left + group), 1e-3);
    EXPECT_NEAR(g.text.x, g.left + c.glyph + 7.0F, 1e-4);
    // The text box normally ends 8 before the button's right edge, here at 230. The overlong text
    // is estimated at 379.6, which puts left at -73.8 and the text at -55.8, so its box ends at
    // -55.8 + 379.6 + 4 = 327.8 instead. The room on both sides is then negative but still equal.
    EXPECT_NEAR(g.text.right(), std::max(button.right() - 8.0F, g.text.x + c.text_estimate + 4.0F), 1e-3);
    EXPECT_EQ(g.text.y, button.y);
    EXPECT_EQ(g.text.height, button.height);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CardButtonGroupTest,
    ::testing::Values(GroupCase{"latin", "Bring to front", 14.0F, 14 * 7.3F},
                      GroupCase{"cjk", "已切换到前台", 11.0F, 6 * 12.2F},
                      // U+2E7F is the last code point counted narrow, U+2E80 the first wide one.
                      GroupCase{"boundary", "\u2E7F\u2E80", 14.0F, 7.3F + 12.2F},
                      // Wider than the button: the text still gets its estimate plus 4.
                      GroupCase{"overlong", "Switched to the front of every window on this screen", 11.0F,
                                52 * 7.3F}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CardButton, CheckMarkSitsOnTheGroupsLeftEdge) {
    PanelFrame f = PanelFrame::card(test::playing_item());
    f.in.switched = true;
    f.in.language = Language::Chinese;
    const RectF b = f.in.layout.card.button;
    // The glyph width and text must be those the card uses in this state, since the result serves
    // as the expected place. This ties the drawn mark to card_button_group, which the tests above
    // check only by itself.
    const ButtonGroup g = card_button_group(b, 11.0F, "已切换到前台");
    const auto polylines = calls_of(button_calls(f), DrawOp::StrokePolyline);
    ASSERT_EQ(polylines.size(), 1U);
    const float cy = b.y + b.height / 2.0F;
    // Guards the access to points[0] and points[2]. The middle point is left unchecked.
    ASSERT_EQ(polylines[0].points.size(), 3U);
    // The mark spans 2.3 to 9.1 from the group's left edge, inside the 11 units reserved for the
    // glyph.
    EXPECT_NEAR(polylines[0].points[0].x, g.left + 2.3F, 1e-4);
    EXPECT_NEAR(polylines[0].points[0].y, cy + 0.2F, 1e-4);
    EXPECT_NEAR(polylines[0].points[2].x, g.left + 9.1F, 1e-4);
    EXPECT_NEAR(polylines[0].points[2].y, cy - 2.4F, 1e-4);
}

// An empty slider_fill means that no filled part may be drawn. cross and waves are separate flags
// because a card without a volume shows neither.
struct VolumeCase {
    const char* name;
    bool has_volume;
    bool muted;
    float volume;
    bool glyph_hot;
    platform::Color ink;  // speaker and cross
    bool cross;
    bool waves;
    const char* value_text;
    platform::Color value_color;
    std::optional<platform::Color> slider_fill;  // the filled part of the slider, when drawn
    bool knob;
};

class CardVolumeTest : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(CardVolumeTest, GlyphSliderAndValueFollowTheVolumeState) {
    const VolumeCase& c = GetParam();
    MediaItem item = test::playing_item(c.volume);
    // Changed before the frame is built from the item, so the card sees the final state.
    item.has_volume = c.has_volume;
    item.muted = c.muted;
    PanelFrame f = PanelFrame::card(item);
    if (c.glyph_hot) {
        f.in.hot = HotControl{HotKind::Mute, 0, 0};
    }
    const CardBlock& card = f.in.layout.card;
    const auto calls = draw(f);

    // Speaker body and cone.
    const RectF body{card.glyph_centre.x - 8.0F, card.glyph_centre.y - 2.6F, 4.4F, 5.2F};
    const auto speaker = calls_at(calls, DrawOp::FillRoundRect, body);
    ASSERT_EQ(speaker.size(), 1U);
    EXPECT_EQ(speaker[0].color, c.ink);
    // The cone is expected to be the only polygon on the whole card, so adding another polygon
    // anywhere on it breaks this count.
    const auto cones = calls_of(calls, DrawOp::FillPolygon);
    ASSERT_EQ(cones.size(), 1U);
    EXPECT_EQ(cones[0].color, c.ink);

    const auto lines = calls_of(calls, DrawOp::StrokeLine);
    std::size_t cross_lines = 0;
    for (const DrawCall& l : lines) {
        // The separator is a StrokeLine as well. The lines of the cross are told apart by their
        // exact width, so a new width in the drawing code has to be repeated here.
        if (l.width == 1.9F) {
            ++cross_lines;
            EXPECT_EQ(l.color, c.ink);
        }
    }
    EXPECT_EQ(cross_lines, c.cross ? 2U : 0U);

    std::size_t waves = 0;
    for (const DrawCall& a : calls_of(calls, DrawOp::StrokeArc)) {
        // The waves are recognised by these exact values. If the drawing code changes them, the
        // count falls to zero even though the arcs are still drawn.
        if (a.y0 == -52.0F && a.y1 == 104.0F) {
            ++waves;
        }
    }
    EXPECT_EQ(waves, c.waves ? 2U : 0U);

    // The hover disc appears only over a glyph that has a volume to act on.
    const auto discs =
        calls_at(calls, DrawOp::FillEllipse,
                 RectF{card.glyph_centre.x - 14.0F, card.glyph_centre.y - 14.0F, 28.0F, 28.0F});
    // With no_volume_hot the pointer is over the glyph and still no disc may appear.
    EXPECT_EQ(discs.size(), c.glyph_hot && c.has_volume ? 1U : 0U);

    const auto value = text_call(calls, c.value_text);
    ASSERT_TRUE(value.has_value()) << c.value_text;
    EXPECT_EQ(value->style.color, c.value_color);
    EXPECT_EQ(value->style.align, platform::TextAlign::Far);
    EXPECT_TRUE(value->style.bold);
    EXPECT_EQ(value->shape.rect, card.volume_percent);

    const SliderTrack& t = card.volume_track;
    // The track, and the filled part from the track's left end when the value shows.
    const auto bars = calls_at(calls, DrawOp::FillRoundRect, RectF{t.x0, t.y - 2.0F, t.x1 - t.x0, 4.0F});
    // More than one bar can match, because at full volume the filled part has the same rectangle
    // as the track. The track is drawn first, so bars[0] is the one to check.
    ASSERT_FALSE(bars.empty());
    EXPECT_EQ(bars[0].color, 0x26FFFFFFU);
    std::optional<platform::Color> fill;
    for (const DrawCall& d : calls_of(calls, DrawOp::FillRoundRect)) {
        // The filled part shares the left end and the top with the track, so the colour has to
        // separate them. Its width is not compared, since it varies with the volume.
        if (d.shape.rect.x == t.x0 && d.shape.rect.y == t.y - 2.0F && d.color != 0x26FFFFFFU) {
            EXPECT_FALSE(fill.has_value()) << "one filled part only";
            fill = d.color;
        }
    }
    // Comparing the optionals also covers absence: a fill drawn in a row that expects none fails
    // here.
    EXPECT_EQ(fill, c.slider_fill);
    const auto knobs = calls_of(calls, DrawOp::FillEllipse);
    // Searched by colour because the hover disc is an ellipse too.
    const bool has_knob =
        std::any_of(knobs.begin(), knobs.end(), [](const DrawCall& d) { return d.color == 0xFAF8FAFC; });
    EXPECT_EQ(has_knob, c.knob);
}

// Muting keeps the number and the slider but dims them, and hovering does not change the muted
// ink. 0.0005 shows as 0% and counts as silent, while 0.996 rounds up to 100%. The rows without a
// volume carry 1.0 and still expect "--", so the flag decides, not the number.
INSTANTIATE_TEST_SUITE_P(
    States, CardVolumeTest,
    ::testing::Values(
        VolumeCase{"playing", true, false, 0.64F, false, 0xD2CBD5E1, false, true, "64%", 0xF2F1F5F9,
                   0xF06EA8FF, true},
        VolumeCase{"playing_hot", true, false, 0.64F, true, 0xF5F1F5F9, false, true, "64%", 0xF2F1F5F9,
                   0xF06EA8FF, true},
        VolumeCase{"muted", true, true, 0.64F, false, 0xF0F87171, true, false, "64%", 0x9694A3B8, 0x6E6EA8FF,
                   true},
        VolumeCase{"muted_hot", true, true, 0.3F, true, 0xF0F87171, true, false, "30%", 0x9694A3B8,
                   0x6E6EA8FF, true},
        // Silent but not muted: the cross in the normal colour, no filled part, knob at the left.
        VolumeCase{"silent", true, false, 0.0005F, false, 0xD2CBD5E1, true, false, "0%", 0xF2F1F5F9,
                   std::nullopt, true},
        VolumeCase{"full_rounds", true, false, 0.996F, false, 0xD2CBD5E1, false, true, "100%", 0xF2F1F5F9,
                   0xF06EA8FF, true},
        VolumeCase{"above_one_clamps", true, false, 1.7F, false, 0xD2CBD5E1, false, true, "100%", 0xF2F1F5F9,
                   0xF06EA8FF, true},
        VolumeCase{"no_volume", false, false, 1.0F, false, 0x5894A3B8, false, false, "--", 0x5F94A3B8,
                   std::nullopt, false},
        VolumeCase{"no_volume_hot", false, false, 1.0F, true, 0x5894A3B8, false, false, "--", 0x5F94A3B8,
                   std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TileCard, DrawsNothingWithoutItsTileOrBlock) {
    PanelFrame missing = PanelFrame::card(test::playing_item());
    // The block stays present while the panel now names a tile that is not in the frame. The
    // second half is the reverse: the tile is there, but its block is marked absent.
    missing.in.panel = DockPanel::tile_card("demo:other");
    EXPECT_TRUE(draw(missing).empty());
    PanelFrame no_block = PanelFrame::card(test::playing_item());
    no_block.in.layout.card.present = false;
    EXPECT_TRUE(draw(no_block).empty());
}

TEST(TileCard, FrameAndSeparatorComeFromTheBlock) {
    const PanelFrame f = PanelFrame::card(test::playing_item());
    const auto calls = draw(f);
    const CardBlock& card = f.in.layout.card;
    const auto bodies = calls_at(calls, DrawOp::FillRoundRectGradient, card.card);
    ASSERT_EQ(bodies.size(), 1U);
    EXPECT_FLOAT_EQ(bodies[0].shape.radius, 16.0F);
    // The checks inside the loop run only for a line of the separator's colour. Without this flag
    // the test would pass when no such line is drawn.
    bool separator = false;
    for (const DrawCall& l : calls_of(calls, DrawOp::StrokeLine)) {
        if (l.color == 0x18FFFFFFU) {
            separator = true;
            // A flat cap adds nothing beyond the end points, so the line covers exactly 14 to 236
            // from the card's left edge.
            EXPECT_EQ(l.cap, platform::LineCap::Flat);
            EXPECT_FLOAT_EQ(l.points[0].x, card.card.x + 14.0F);
            EXPECT_FLOAT_EQ(l.points[1].x, card.card.x + 236.0F);
            EXPECT_FLOAT_EQ(l.points[0].y, card.card.y + 48.0F);
        }
    }
    EXPECT_TRUE(separator);
}

// 0.645 lies on the half and has to go up to 65, while 0.004 is 0.4 percent and falls to 0. NaN
// compares false with any number, so it can slip through an ordinary clamp, and converting it to
// an integer is undefined. It must come out as "0%".
TEST(PercentText, RoundsClampsAndSurvivesNaN) {
    EXPECT_EQ(percent_text(0.645F), "65%");
    EXPECT_EQ(percent_text(0.004F), "0%");
    EXPECT_EQ(percent_text(-0.5F), "0%");
    EXPECT_EQ(percent_text(2.0F), "100%");
    EXPECT_EQ(percent_text(std::numeric_limits<float>::quiet_NaN()), "0%");
}

}  // namespace
}  // namespace velora
