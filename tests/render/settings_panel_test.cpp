// The settings panel's call sequence: the opacity value and knob, the selected and hot order
// segments, switches, and the error text in place of the legend.
#include <gtest/gtest.h>

#include <string>

#include "panel_frames.h"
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

// A new canvas for each call keeps one drawing's calls apart from another's. The tests search the
// returned list by operation, rectangle or text.
std::vector<DrawCall> draw(const PanelFrame& f) {
    RecordingCanvas canvas;
    draw_settings_panel(canvas, f.in);
    return canvas.calls;
}

// stored goes into the frame unchanged, shown is the text expected for it, and knob_x is the
// knob's centre measured from the panel's left edge.
struct OpacityCase {
    const char* name;
    std::uint8_t stored;
    const char* shown;
    float knob_x;  // relative to the panel
};

class SettingsOpacityTest : public ::testing::TestWithParam<OpacityCase> {};

TEST_P(SettingsOpacityTest, ValueAndKnobFollowTheClampedOpacity) {
    const OpacityCase& c = GetParam();
    PanelFrame f = PanelFrame::settings();
    // Written straight into the frame, so 20 and 200 reach the drawing code as they are and the
    // clamping to 30..100 has to happen there.
    f.in.idle_opacity = c.stored;
    const SettingsBlock& s = f.in.layout.settings;
    const auto calls = draw(f);
    const auto value = text_call(calls, c.shown);
    // ASSERT rather than EXPECT: the lines below dereference the optional, so the test has to stop
    // when the text was not drawn.
    ASSERT_TRUE(value.has_value()) << c.shown;
    EXPECT_EQ(value->style.color, 0xFA6EA8FFU);
    EXPECT_TRUE(value->style.bold);
    EXPECT_EQ(value->style.align, platform::TextAlign::Far);
    EXPECT_FLOAT_EQ(value->shape.rect.x, s.opacity_value.x);
    // The knob (radius 6.6) sits on the track line at the value's place.
    const float kx = s.panel.x + c.knob_x;
    // An ellipse is looked up by its bounding box: centre less the radius, with sides of twice the
    // radius. At 65% the centre is 172 from the panel's left, so the box starts at 165.4. A knob
    // drawn elsewhere gives a count of zero.
    const auto knob =
        calls_at(calls, DrawOp::FillEllipse, RectF{kx - 6.6F, s.opacity_track.y - 6.6F, 13.2F, 13.2F});
    ASSERT_EQ(knob.size(), 1U);
    EXPECT_EQ(knob[0].color, 0xFAF8FAFCU);
}

// The range 30..100 maps linearly onto 24..320, which is 296 units for 70 points. 65 gives 24 +
// 296 * 35 / 70 = 172, and 92 gives about 286.2. The two rows outside the range expect the same
// text and knob place as the nearer end.
INSTANTIATE_TEST_SUITE_P(Values, SettingsOpacityTest,
                         ::testing::Values(OpacityCase{"stored_below_floor", 20, "30%", 24.0F},
                                           OpacityCase{"floor", 30, "30%", 24.0F},
                                           OpacityCase{"middle", 65, "65%", 172.0F},
                                           OpacityCase{"default", 92, "92%", 24.0F + 296.0F * 62.0F / 70.0F},
                                           OpacityCase{"ceiling", 100, "100%", 320.0F},
                                           OpacityCase{"stored_above_ceiling", 200, "100%", 320.0F}),
                         [](const auto& info) { return std::string(info.param.name); });

// labels follow the order of the segments. An empty hot_segment means that the test sets no hot
// control at all.
struct SegmentCase {
    const char* name;
    IconOrder order;
    std::optional<std::uint8_t> hot_segment;
    Language language;
    std::array<const char*, 3> labels;
};

class SettingsSegmentTest : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(SettingsSegmentTest, SelectedBeatsHotBeatsPlain) {
    const SegmentCase& c = GetParam();
    PanelFrame f = PanelFrame::settings();
    f.in.icon_order = c.order;
    f.in.language = c.language;
    if (c.hot_segment) {
        f.in.hot = HotControl{HotKind::OrderSegment, *c.hot_segment, 0};
    }
    const auto calls = draw(f);
    for (std::size_t i = 0; i < 3; ++i) {
        const RectF seg = f.in.layout.settings.order_segments[i];
        // This relies on the IconOrder values being numbered 0, 1, 2 in the same order as
        // order_segments. Reordering the enum without the layout makes the wrong segment count as
        // selected.
        const bool selected = static_cast<std::size_t>(c.order) == i;
        const bool hot = c.hot_segment && *c.hot_segment == i;
        const auto fill = calls_at(calls, DrawOp::FillRoundRect, seg);
        ASSERT_EQ(fill.size(), 1U) << i;
        // selected is tested before hot, so a segment that is both must have the selected colour.
        // The border and label checks below use the same priority.
        EXPECT_EQ(fill[0].color, selected ? 0x386EA8FFU : hot ? 0x1AFFFFFFU : 0x0EFFFFFFU) << i;
        EXPECT_FLOAT_EQ(fill[0].shape.radius, 9.0F);
        // The border runs on the inset rectangle, and its radius of 8.5 is half a unit less than
        // the fill's 9, which keeps the two corners concentric.
        const auto border = calls_at(calls, DrawOp::StrokeRoundRect, test::inset_half(seg));
        ASSERT_EQ(border.size(), 1U) << i;
        EXPECT_EQ(border[0].color, selected ? 0x966EA8FFU : hot ? 0x3CFFFFFFU : 0x1CFFFFFFU) << i;
        EXPECT_FLOAT_EQ(border[0].shape.radius, 8.5F);
        const auto label = text_call(calls, c.labels[i]);
        ASSERT_TRUE(label.has_value()) << c.labels[i];
        EXPECT_EQ(label->style.color, selected ? 0xFAF1F5F9U : hot ? 0xE4E2E8F0U : 0xA594A3B8U) << i;
        EXPECT_EQ(label->style.bold, selected) << i;
        EXPECT_EQ(label->style.align, platform::TextAlign::Center);
        EXPECT_FLOAT_EQ(label->style.size, 11.5F);
    }
}

// The row name_hot_color shows the three looks at once: segment 1 selected, 2 hot, 0 plain. In
// color_hot_itself segment 2 is both selected and hot, which is the case that proves the priority.
INSTANTIATE_TEST_SUITE_P(
    Orders, SettingsSegmentTest,
    ::testing::Values(
        SegmentCase{
            "playback", IconOrder::Playback, std::nullopt, Language::English, {"Playback", "Name", "Color"}},
        SegmentCase{"name_hot_color", IconOrder::Name, 2, Language::English, {"Playback", "Name", "Color"}},
        SegmentCase{
            "color_hot_itself", IconOrder::Color, 2, Language::Chinese, {"播放状态", "字母顺序", "图标色系"}},
        SegmentCase{"playback_hot_name",
                    IconOrder::Playback,
                    1,
                    Language::Chinese,
                    {"播放状态", "字母顺序", "图标色系"}}),
    [](const auto& info) { return std::string(info.param.name); });

// error has three states: absent, empty and filled. A row with legend set to false must carry a
// string, because the test then dereferences it.
struct FooterCase {
    const char* name;
    std::optional<std::string> error;
    bool legend;
};

class SettingsFooterTest : public ::testing::TestWithParam<FooterCase> {};

TEST_P(SettingsFooterTest, ErrorTextReplacesTheLegend) {
    const FooterCase& c = GetParam();
    PanelFrame f = PanelFrame::settings();
    // Fixed to English because the legend labels below are English. The Chinese message in the
    // error row must still appear exactly as given.
    f.in.language = Language::English;
    f.in.settings_error = c.error;
    const SettingsBlock& s = f.in.layout.settings;
    const auto calls = draw(f);
    const std::array<platform::Color, 4> glows{0xFF38D6F5, 0xFFFF7A60, 0xFFF6C453, 0xFFA7B6C8};
    const std::array<const char*, 4> labels{"Audio", "Video", "Paused", "Non-media"};
    for (std::size_t i = 0; i < 4; ++i) {
        // Dot centres lie 60 apart, at 23, 83, 143 and 203 from the panel's left. Each label box
        // starts 8 right of its dot's centre and is 47 wide, so the first ends at 78, just before
        // the second dot begins at 79.4. The dots' height of 326 is the middle of the label box,
        // 310 + 32 / 2.
        const float cx = s.panel.x + 23.0F + 60.0F * static_cast<float>(i);
        const auto dot =
            calls_at(calls, DrawOp::FillEllipse, RectF{cx - 3.6F, s.panel.y + 326.0F - 3.6F, 7.2F, 7.2F});
        // The count is checked in both directions: one dot with the legend, none when an error
        // takes its place. It also guards the access to dot[0] below.
        ASSERT_EQ(dot.size(), c.legend ? 1U : 0U) << i;
        const auto label = text_call(calls, labels[i]);
        ASSERT_EQ(label.has_value(), c.legend) << labels[i];
        if (c.legend) {
            EXPECT_EQ(dot[0].color, glows[i]);
            EXPECT_EQ(label->shape.rect, (platform::RectF{s.panel.x + 31.0F + 60.0F * static_cast<float>(i),
                                                          s.panel.y + 310.0F, 47.0F, 32.0F}));
            EXPECT_TRUE(label->style.wrap);
            EXPECT_EQ(label->style.color, 0xBE94A3B8U);
        }
    }
    if (!c.legend) {
        const auto error = text_call(calls, *c.error);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->style.color, 0xF0F87171U);
        EXPECT_FLOAT_EQ(error->style.size, 10.5F);
        EXPECT_EQ(error->shape.rect, s.error_text);
    }
    // The button does not take part in the swap and is expected with either footer.
    EXPECT_TRUE(text_call(calls, "Done").has_value());
}

INSTANTIATE_TEST_SUITE_P(Footer, SettingsFooterTest,
                         ::testing::Values(FooterCase{"no_error", std::nullopt, true},
                                           // An empty message would leave the row blank: the legend stays.
                                           FooterCase{"empty_error", std::string(), true},
                                           FooterCase{"error", std::string("写入开机启动项失败 (错误 5)"),
                                                      false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each row gives the expected colours of the other controls too, not just of the hot one, so a
// control that lights up by mistake fails as well. screen_fill is compared with the border of the
// screen-only switch.
struct HotCase {
    const char* name;
    HotKind kind;
    bool launch_on;
    platform::Color done_fill;
    platform::Color done_border;
    platform::Color launch_fill;
    platform::Color screen_fill;
    bool opacity_halo;
};

class SettingsHotTest : public ::testing::TestWithParam<HotCase> {};

TEST_P(SettingsHotTest, OnlyTheHotControlLightsUp) {
    const HotCase& c = GetParam();
    PanelFrame f = PanelFrame::settings();
    f.in.hot = HotControl{c.kind, 0, 0};
    f.in.launch_at_startup = c.launch_on;
    // Off in each row, so the colour of this switch's border can change only with the hot control.
    f.in.screen_only = false;
    const SettingsBlock& s = f.in.layout.settings;
    const auto calls = draw(f);
    const auto done = calls_at(calls, DrawOp::FillRoundRect, s.done);
    ASSERT_EQ(done.size(), 1U);
    EXPECT_EQ(done[0].color, c.done_fill);
    const auto done_border = calls_at(calls, DrawOp::StrokeRoundRect, test::inset_half(s.done));
    ASSERT_EQ(done_border.size(), 1U);
    EXPECT_EQ(done_border[0].color, c.done_border);
    const auto launch = calls_at(calls, DrawOp::FillRoundRect, s.launch_switch);
    ASSERT_EQ(launch.size(), 1U);
    EXPECT_EQ(launch[0].color, c.launch_fill);
    const auto screen_border =
        calls_at(calls, DrawOp::StrokeRoundRect, test::inset_half(s.screen_only_switch));
    ASSERT_EQ(screen_border.size(), 1U);
    EXPECT_EQ(screen_border[0].color, c.screen_fill);
    const auto halos = calls_of(calls, DrawOp::FillEllipse);
    // The halo is recognised by its colour among all ellipses of the panel, since the knob and the
    // legend dots are ellipses too. Its position is not checked.
    const bool halo =
        std::any_of(halos.begin(), halos.end(), [](const DrawCall& d) { return d.color == 0x226EA8FF; });
    EXPECT_EQ(halo, c.opacity_halo);
}

// The launch switch has its own hot colour when on, 0xF482B4FF against 0xF46EA8FF at rest.
// launch_off is the one row that draws it switched off.
INSTANTIATE_TEST_SUITE_P(
    Controls, SettingsHotTest,
    ::testing::Values(
        HotCase{"nothing", HotKind::Nothing, true, 0x14FFFFFF, 0x24FFFFFF, 0xF46EA8FF, 0x28FFFFFF, false},
        HotCase{"done", HotKind::Done, true, 0x28FFFFFF, 0x38FFFFFF, 0xF46EA8FF, 0x28FFFFFF, false},
        HotCase{"launch_on", HotKind::Autostart, true, 0x14FFFFFF, 0x24FFFFFF, 0xF482B4FF, 0x28FFFFFF, false},
        HotCase{"launch_off", HotKind::Autostart, false, 0x14FFFFFF, 0x24FFFFFF, 0x22FFFFFF, 0x28FFFFFF,
                false},
        HotCase{"screen_only", HotKind::ScreenOnly, true, 0x14FFFFFF, 0x24FFFFFF, 0xF46EA8FF, 0x48FFFFFF,
                false},
        HotCase{"opacity", HotKind::Opacity, true, 0x14FFFFFF, 0x24FFFFFF, 0xF46EA8FF, 0x28FFFFFF, true},
        // A tile card's slider being hot says nothing about the settings slider.
        HotCase{"card_volume", HotKind::Volume, true, 0x14FFFFFF, 0x24FFFFFF, 0xF46EA8FF, 0x28FFFFFF, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsPanel, TextsFollowTheLanguage) {
    for (const Language language : {Language::English, Language::Chinese}) {
        // A frame and a recording for each language, so a text drawn in English cannot satisfy a
        // lookup meant for Chinese.
        PanelFrame f = PanelFrame::settings();
        f.in.language = language;
        const bool en = language == Language::English;
        const auto calls = draw(f);
        const auto title = text_call(calls, en ? "Settings" : "设置");
        ASSERT_TRUE(title.has_value());
        EXPECT_TRUE(title->style.bold);
        EXPECT_FLOAT_EQ(title->style.size, 16.0F);
        EXPECT_TRUE(
            text_call(calls, en ? "Run automatically after signing in" : "登录 Windows 后自动运行悬浮窗"));
        EXPECT_TRUE(text_call(calls, en ? "Only show apps on this screen" : "只显示本屏幕的音频程序"));
        EXPECT_TRUE(text_call(calls, en ? "Done" : "完成"));
        // The same literal is expected in both languages, so it has to change together with the
        // version text the panel draws.
        const auto version = text_call(calls, "Velora Media Control v1.1.1");
        ASSERT_TRUE(version.has_value());
        EXPECT_EQ(version->style.align, platform::TextAlign::Far);
    }
}

TEST(SettingsPanel, DrawsNothingWithoutItsBlock) {
    PanelFrame f = PanelFrame::settings();
    // Only the flag is cleared and the rectangles stay filled in, so the drawing has to go by the
    // flag. Nothing at all may be drawn, not even a background.
    f.in.layout.settings.present = false;
    EXPECT_TRUE(draw(f).empty());
}

}  // namespace
}  // namespace velora
