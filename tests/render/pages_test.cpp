// The pages' call sequences: the language page asks without preselecting, About and User Guide show
// the current language's button as chosen, hot buttons light up, and Close needs a width.
#include <gtest/gtest.h>

#include <string>

#include "panel_frames.h"
#include "render/panels.h"

namespace velora {
namespace {

using platform::fake::RecordingCanvas;
using test::calls_at;
using test::DrawCall;
using test::DrawOp;
using test::PanelFrame;
using test::text_call;

std::vector<DrawCall> draw(const PanelFrame& f) {
    RecordingCanvas canvas;
    draw_page(canvas, f.in);
    return canvas.calls;
}

// What a button is recognised by: the colours of its fill, border and label, and the label's
// weight. Colours carry their alpha in the top byte.
struct Look {
    platform::Color fill;
    platform::Color border;
    platform::Color label;
    bool bold;
};
// Plain and hot buttons use the same white for fill and border and differ there only in alpha
// (0x12 against 0x20 for the fill), while a chosen one is tinted blue. Hot and chosen labels are
// both bold, so the weight alone does not tell them apart.
constexpr Look kPlain{0x12FFFFFF, 0x22FFFFFF, 0xD6D2DCEC, false};
constexpr Look kHot{0x20FFFFFF, 0x4CFFFFFF, 0xF4E8EEFA, true};
constexpr Look kChosen{0x386EA8FF, 0xA56EA8FF, 0xFAF1F5F9, true};

// Finds the fill and the border by their rectangles and the label by its text, then compares each
// with the look. A failed ASSERT leaves only this helper, so the calling test goes on to its next
// button; the trace names the label the failure belongs to.
void expect_button(const std::vector<DrawCall>& calls, const RectF& rect, std::string_view label,
                   const Look& look, float label_size) {
    SCOPED_TRACE(std::string(label));
    const auto fill = calls_at(calls, DrawOp::FillRoundRect, rect);
    ASSERT_EQ(fill.size(), 1U);
    EXPECT_EQ(fill[0].color, look.fill);
    EXPECT_FLOAT_EQ(fill[0].shape.radius, 9.0F);
    // The border is stroked on the inset rectangle, and its radius shrinks along with it: 9.0 for
    // the fill less 0.5 gives 8.5.
    const auto border = calls_at(calls, DrawOp::StrokeRoundRect, test::inset_half(rect));
    ASSERT_EQ(border.size(), 1U);
    EXPECT_EQ(border[0].color, look.border);
    EXPECT_FLOAT_EQ(border[0].shape.radius, 8.5F);
    const auto text = text_call(calls, label);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->style.color, look.label);
    EXPECT_EQ(text->style.bold, look.bold);
    EXPECT_FLOAT_EQ(text->style.size, label_size);
    EXPECT_EQ(text->style.align, platform::TextAlign::Center);
}

// One page in one state, with the look expected of each button. The current language and the hot
// control are separate inputs, so a case can put the pointer on the chosen button or on another
// one.
struct PageCase {
    const char* name;
    PageKind kind;
    Language language;
    HotKind hot;
    Look chinese;
    Look english;
    std::optional<Look> close;  // none: no Close button on this page
    const char* title;
};

class PageButtonsTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageButtonsTest, ButtonsShowChoiceAndHover) {
    const PageCase& c = GetParam();
    PanelFrame f = PanelFrame::page(c.kind);
    f.in.language = c.language;
    f.in.hot = HotControl{c.hot, 0, 0};
    // A reference into the frame's own layout, so the expected rectangles are the very ones the
    // page is drawn from.
    const PageBlock& p = f.in.layout.page;
    const auto calls = draw(f);
    // The language page sets its two choices larger than the other pages do; Close has a size of
    // its own, 11.0.
    const float label_size = c.kind == PageKind::Language ? 14.0F : 10.8F;
    expect_button(calls, p.chinese, "中文", c.chinese, label_size);
    expect_button(calls, p.english, "English", c.english, label_size);
    // Close is worded in the current language, whereas the two language buttons read the same in
    // both.
    const std::string_view close = c.language == Language::English ? "Close" : "关闭";
    if (c.close) {
        expect_button(calls, p.close, close, *c.close, 11.0F);
    } else {
        EXPECT_FALSE(text_call(calls, close).has_value());
    }
    const auto title = text_call(calls, c.title);
    ASSERT_TRUE(title.has_value());
    EXPECT_TRUE(title->style.bold);
    EXPECT_EQ(title->shape.rect, p.title);
}

// In about_zh_hot_close, for example, Chinese is current and so chosen, English stays plain and
// Close alone is hot. The case names become parts of the test names, so they must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Pages, PageButtonsTest,
                         ::testing::Values(
                             // The language page never shows a choice, whatever the current language.
                             PageCase{"language_zh", PageKind::Language, Language::Chinese, HotKind::Nothing,
                                      kPlain, kPlain, std::nullopt, "选择界面语言"},
                             PageCase{"language_en_hot_english", PageKind::Language, Language::English,
                                      HotKind::English, kPlain, kHot, std::nullopt, "Choose your language"},
                             PageCase{"language_hot_chinese", PageKind::Language, Language::Chinese,
                                      HotKind::Chinese, kHot, kPlain, std::nullopt, "选择界面语言"},
                             PageCase{"about_en", PageKind::About, Language::English, HotKind::Nothing,
                                      kPlain, kChosen, kPlain, "About"},
                             PageCase{"about_zh_hot_close", PageKind::About, Language::Chinese,
                                      HotKind::Close, kChosen, kPlain, kHot, "关于"},
                             // The chosen button keeps its look under the pointer.
                             PageCase{"about_en_hot_english", PageKind::About, Language::English,
                                      HotKind::English, kPlain, kChosen, kPlain, "About"},
                             PageCase{"guide_en_hot_chinese", PageKind::UserGuide, Language::English,
                                      HotKind::Chinese, kHot, kChosen, kPlain, "User Guide"},
                             PageCase{"guide_zh", PageKind::UserGuide, Language::Chinese, HotKind::Nothing,
                                      kChosen, kPlain, kPlain, "使用指南"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LanguagePage, PromptIsCentredAndWrapped) {
    PanelFrame f = PanelFrame::page(PageKind::Language);
    f.in.language = Language::English;
    const auto calls = draw(f);
    // The whole prompt is looked up as one string, so it has to reach the canvas in a single call
    // with wrapping switched on, not as lines split beforehand.
    const auto prompt = text_call(calls,
                                  "Select the display language. You can change it anytime under "
                                  "\u201CLanguage 语言\u201D in the right-click menu.");
    ASSERT_TRUE(prompt.has_value());
    EXPECT_TRUE(prompt->style.wrap);
    EXPECT_EQ(prompt->style.align, platform::TextAlign::Center);
    EXPECT_EQ(prompt->style.color, 0xAA94A3B8U);
    const RectF& second = f.in.layout.page.second;
    EXPECT_EQ(prompt->shape.rect, second);
}

TEST(Page, CloseWithoutWidthIsNotDrawn) {
    PanelFrame f = PanelFrame::page(PageKind::About);
    // The language is fixed so that "Close" is the wording to look for; under Chinese the label
    // would be missing for another reason and the test would prove nothing.
    f.in.language = Language::English;
    f.in.layout.page.close.width = 0.0F;
    EXPECT_FALSE(text_call(draw(f), "Close").has_value());
}

TEST(Page, NoPageDrawsNothing) {
    PanelFrame f = PanelFrame::page(PageKind::About);
    // Only the kind is cleared and the page's rectangles stay filled in, so the kind alone must
    // stop the drawing.
    f.in.layout.page_kind = PageKind::None;
    EXPECT_TRUE(draw(f).empty());
}

// Texts and offsets are paired by index, so ys needs an entry for each text.
struct ContentCase {
    const char* name;
    PageKind kind;
    Language language;
    std::vector<const char*> texts;  // in drawing order
    std::vector<float> ys;           // their top edges relative to the page
};

class PageContentTest : public ::testing::TestWithParam<ContentCase> {};

TEST_P(PageContentTest, RowsSitAtTheirOffsets) {
    const ContentCase& c = GetParam();
    PanelFrame f = PanelFrame::page(c.kind);
    f.in.language = c.language;
    // The content area is dereferenced without a check below, so a case must use a kind of page
    // whose layout has one.
    const PageBlock& p = f.in.layout.page;
    const auto calls = draw(f);
    for (std::size_t i = 0; i < c.texts.size(); ++i) {
        const auto t = text_call(calls, c.texts[i]);
        ASSERT_TRUE(t.has_value()) << c.texts[i];
        // Offsets count from the page's top edge: the guide's wrapped paragraph is expected at 240
        // + 18 = 258 below it.
        EXPECT_FLOAT_EQ(t->shape.rect.y, p.page.y + c.ys[i]) << c.texts[i];
        EXPECT_FLOAT_EQ(t->shape.rect.x, p.content->x) << c.texts[i];
        EXPECT_FLOAT_EQ(t->shape.rect.width, p.content->width) << c.texts[i];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageContentTest,
    ::testing::Values(
        ContentCase{"about", PageKind::About, Language::English, {"Velora Media Control"}, {56.0F}},
        ContentCase{"guide_en",
                    PageKind::UserGuide,
                    Language::English,
                    {"Color code", "Media playback", "Settings and more",
                     "Drag empty panel space to move; docking to a screen edge snaps and compacts the "
                     "dock. The menu toggles horizontal / vertical."},
                    {54.0F, 116.0F, 364.0F, 240.0F + 18.0F}},
        ContentCase{"guide_zh",
                    PageKind::UserGuide,
                    Language::Chinese,
                    {"颜色代码", "非媒体声音", "设置与其他"},
                    {54.0F, 178.0F, 364.0F}}),
    [](const auto& info) { return std::string(info.param.name); });

// Looks for each separator by colour and height among the flat-capped lines. One drawn at another
// height or in another colour is passed over, so the two flags are what make a missing line fail.
TEST(Page, HeaderAndFooterSeparatorsSpanThePageInside) {
    for (const PageKind kind : {PageKind::About, PageKind::UserGuide}) {
        PanelFrame f = PanelFrame::page(kind);
        const PageBlock& p = f.in.layout.page;
        const float footer = kind == PageKind::About ? 394.0F : 440.0F;
        bool header_seen = false;
        bool footer_seen = false;
        for (const DrawCall& d : draw(f)) {
            // This check comes first because the points are read as a line's two ends further
            // down.
            if (d.op != DrawOp::StrokeLine || d.cap != platform::LineCap::Flat) {
                continue;
            }
            if (d.color == 0x1AFFFFFFU && d.points[0].y == p.page.y + 44.5F) {
                header_seen = true;
                EXPECT_FLOAT_EQ(d.points[1].x, p.page.right() - 22.0F);
            }
            if (d.color == 0x18FFFFFFU && d.points[0].y == p.page.y + footer) {
                footer_seen = true;
                EXPECT_FLOAT_EQ(d.points[0].x, p.page.x + 22.0F);
                // With 22 left free at either side, the footer line is 44 shorter than the page is
                // wide.
                EXPECT_FLOAT_EQ(d.points[1].x, p.page.right() - 22.0F);
            }
        }
        EXPECT_TRUE(header_seen) << static_cast<int>(kind);
        EXPECT_TRUE(footer_seen) << static_cast<int>(kind);
    }
}

}  // namespace
}  // namespace velora
