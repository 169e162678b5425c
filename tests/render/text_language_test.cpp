// Texts are shaped in the interface's language: punctuation both scripts share takes the Latin
// font in English and the CJK font in Chinese, and the language travels with every text of a frame,
// into recorded layers too, so a layer drawn in one language is never shown for the other.
#include <gtest/gtest.h>

#include <string>

#include "layout/panel_blocks.h"
#include "pixels.h"
#include "platform/cairo/cairo_canvas.h"
#include "platform/fake/recording_canvas.h"
#include "render/frame_inputs.h"
#include "render/layers/draw_list.h"
#include "render/panels.h"
#include "render/present.h"

namespace velora {
namespace {

using platform::Bitmap;
using platform::TextAlign;
using platform::TextLanguage;
using platform::TextStyle;

test::InkBox quote_ink(TextLanguage language, std::string_view text) {
    Bitmap bmp = platform::blank_bitmap(200, 40);
    auto canvas = platform::cairo::open_cairo_canvas(bmp, 1.0F);
    canvas->set_text_language(language);
    canvas->draw_text(text, RectF{0, 0, 200, 40},
                      TextStyle{20.0F, false, 0xFFFFFFFF, TextAlign::Near, false});
    canvas->flush();
    return test::ink_box(bmp, 0, 0, 200, 40);
}

TEST(TextLanguage, SharedPunctuationTakesTheLatinFontInEnglishAndTheCjkFontInChinese) {
    // A CJK font sets curly quotes in full-width cells, a Latin font in narrow ones: between two
    // letters the quotes take about one em more in Chinese.
    const test::InkBox english = quote_ink(TextLanguage::English, "a\u201Cb\u201Dc");
    const test::InkBox chinese = quote_ink(TextLanguage::Chinese, "a\u201Cb\u201Dc");
    ASSERT_FALSE(english.empty());
    ASSERT_FALSE(chinese.empty());
    EXPECT_GT(chinese.width(), english.width() + 10)
        << "English " << english.width() << " px, Chinese " << chinese.width() << " px";
    // Text of one script alone is drawn the same whatever the language says about the punctuation
    // it lacks: Chinese characters take the CJK font in English too.
    const test::InkBox han_en = quote_ink(TextLanguage::English, "\u4E2D\u6587");
    const test::InkBox han_zh = quote_ink(TextLanguage::Chinese, "\u4E2D\u6587");
    EXPECT_NEAR(han_en.width(), han_zh.width(), 2);
}

TEST(TextLanguage, EveryTextOfAFrameIsInTheInterfaceLanguage) {
    for (const Language language : {Language::English, Language::Chinese}) {
        FrameInputs in;
        in.panel = DockPanel::of(DockPanelKind::AboutPage);
        in.layout.page = page_block_at(PageKind::About, PointF{8, 8});
        in.layout.page_kind = PageKind::About;
        in.language = language;
        platform::fake::RecordingCanvas rec;
        draw_frame(rec, in, {});
        const TextLanguage expected =
            language == Language::English ? TextLanguage::English : TextLanguage::Chinese;
        int texts = 0;
        for (const auto& call : rec.calls) {
            if (call.op == platform::fake::DrawOp::DrawText) {
                ++texts;
                EXPECT_EQ(call.language, expected) << call.text;
            }
        }
        EXPECT_GT(texts, 5);
    }
}

TEST(TextLanguage, ALayerRecordedInOneLanguageIsNotTheSameCallsInTheOther) {
    const auto record = [](TextLanguage language) {
        render::DrawList list(1.0F);
        list.set_text_language(language);
        list.draw_text("\u201Cas is\u201D", RectF{0, 0, 80, 20}, TextStyle{});
        return list;
    };
    const render::DrawList english = record(TextLanguage::English);
    const render::DrawList chinese = record(TextLanguage::Chinese);
    EXPECT_NE(english.digest(), chinese.digest());
    EXPECT_FALSE(english.same_calls(PointF{}, chinese.kept_copy(PointF{}, nullptr)));
    EXPECT_TRUE(english.same_calls(PointF{}, record(TextLanguage::English).kept_copy(PointF{}, nullptr)));

    // Replayed, the text is drawn in the language it was recorded in, whatever the target was set to.
    platform::fake::RecordingCanvas onto;
    onto.set_text_language(TextLanguage::English);
    chinese.replay(onto);
    ASSERT_EQ(onto.calls.size(), 1U);
    EXPECT_EQ(onto.calls[0].language, TextLanguage::Chinese);
}

TEST(TextLanguage, KeptPicturesOfTheSameFrameInTheTwoLanguagesStayApart) {
    // The same About page calls but for the language: a picture kept of the English page must not
    // show for the Chinese one (their texts differ anyway; a language switch with an unchanged text,
    // as the product name, must still draw anew).
    platform::cairo::CairoCanvasFactory factory;
    const auto frame = [&factory](TextLanguage language) {
        Bitmap bmp = platform::blank_bitmap(160, 40);
        auto canvas = factory.open(bmp, 1.0F);
        canvas->set_text_language(language);
        canvas->begin_layer();
        canvas->draw_text("\u201CVelora\u201D", RectF{0, 0, 160, 40},
                          TextStyle{20.0F, false, 0xFFFFFFFF, TextAlign::Near, false});
        canvas->end_layer();
        canvas->flush();
        return bmp;
    };
    for (int i = 0; i < 3; ++i) {
        frame(TextLanguage::English);
    }
    const Bitmap chinese = frame(TextLanguage::Chinese);
    const Bitmap english = frame(TextLanguage::English);
    EXPECT_NE(test::ink_box(chinese, 0, 0, 160, 40).width(), test::ink_box(english, 0, 0, 160, 40).width());
}

}  // namespace
}  // namespace velora
