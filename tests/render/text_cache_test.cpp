// Shaped texts kept between draws: the bounded cache's eviction order, and a text drawn from a kept
// layout looking exactly as the same text shaped afresh, whatever of its content, style or box
// changes between draws.
#include <gtest/gtest.h>

#include <string>

#include "platform/cairo/cairo_canvas.h"
#include "render/layers/bounded_cache.h"

namespace velora {
namespace {

using platform::Bitmap;
using platform::TextAlign;
using platform::TextStyle;

TEST(BoundedCache, KeepsTheMostRecentlyUsedAndDropsTheOldestWhenFull) {
    render::BoundedCache<std::string, int> cache(2);
    cache.insert("a", 1);
    cache.insert("b", 2);
    ASSERT_NE(cache.find("a"), nullptr);  // "a" is now the most recent
    cache.insert("c", 3);                 // drops "b"
    EXPECT_EQ(cache.size(), 2U);
    EXPECT_EQ(cache.find("b"), nullptr);
    ASSERT_NE(cache.find("a"), nullptr);
    EXPECT_EQ(*cache.find("a"), 1);
    EXPECT_EQ(*cache.find("c"), 3);
}

TEST(BoundedCache, ReplacingAKeyKeepsOneEntryAndErasingByKeyDropsOnlyThose) {
    render::BoundedCache<std::string, int> cache(3);
    cache.insert("a", 1);
    cache.insert("a", 5);
    EXPECT_EQ(cache.size(), 1U);
    EXPECT_EQ(*cache.find("a"), 5);
    cache.insert("ab", 2);
    cache.insert("b", 3);
    cache.erase_if([](const std::string& k) { return k.starts_with("a"); });
    EXPECT_EQ(cache.size(), 1U);
    EXPECT_EQ(cache.find("a"), nullptr);
    EXPECT_NE(cache.find("b"), nullptr);
    cache.insert("c", 4);
    cache.insert("d", 5);
    cache.insert("e", 6);  // full at three: "b" goes
    EXPECT_EQ(cache.find("b"), nullptr);
    EXPECT_EQ(cache.size(), 3U);
}

struct TextDraw {
    std::string text;
    RectF box;
    TextStyle style;
    float scale;
};

Bitmap draw(const TextDraw& d, const std::shared_ptr<platform::cairo::CairoText>& texts) {
    Bitmap bmp = platform::blank_bitmap(240, 90);
    auto canvas = platform::cairo::open_cairo_canvas(bmp, d.scale, texts);
    canvas->draw_text(d.text, d.box, d.style);
    canvas->flush();
    return bmp;
}

TEST(CairoTextCache, AKeptLayoutDrawsWhatShapingAfreshDraws) {
    const TextDraw base{"Now playing: a long title that needs an ellipsis", RectF{4.5F, 3, 150, 20},
                        TextStyle{12.0F, false, 0xFFF1F5F9, TextAlign::Near, false}, 1.0F};
    // Each row changes one input that moves glyphs or changes the text: none may come out as the
    // picture of another.
    std::vector<TextDraw> cases{base};
    cases.push_back(base);
    cases.back().text = "Now playing: another title";
    cases.push_back(base);
    cases.back().box.width = 90;
    cases.push_back(base);
    cases.back().box.x = 30;
    cases.push_back(base);
    cases.back().style.size = 14.0F;
    cases.push_back(base);
    cases.back().style.bold = true;
    cases.push_back(base);
    cases.back().style.align = TextAlign::Far;
    cases.push_back(base);
    cases.back().style.color = 0xFF6EA8FF;
    cases.push_back(base);
    cases.back().scale = 1.5F;
    cases.push_back(base);
    cases.back().style.wrap = true;
    cases.back().box.height = 40;
    cases.push_back(cases.back());
    cases.back().box.height = 15;  // one line fits

    const auto kept = platform::cairo::make_cairo_text_cache();
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const Bitmap fresh = draw(cases[i], nullptr);
            const Bitmap cached = draw(cases[i], kept);
            EXPECT_EQ(fresh.pixels, cached.pixels) << "case " << i << ", round " << round;
        }
    }
    // Every distinct draw above is one kept layout.
    EXPECT_EQ(platform::cairo::kept_text_layouts(*kept), cases.size() - 2);
}

TEST(CairoTextCache, KeepsAtMostItsBoundOfLayouts) {
    const auto kept = platform::cairo::make_cairo_text_cache();
    for (int i = 0; i < 1000; ++i) {
        draw(TextDraw{"title " + std::to_string(i), RectF{0, 0, 200, 20},
                      TextStyle{12.0F, false, 0xFFFFFFFF, TextAlign::Near, false}, 1.0F},
             kept);
    }
    EXPECT_LE(platform::cairo::kept_text_layouts(*kept), std::size_t{384});
    EXPECT_GE(platform::cairo::kept_text_layouts(*kept), std::size_t{100});
}

}  // namespace
}  // namespace velora
