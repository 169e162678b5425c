// The tooltip's title as drawn: a title the per-character estimate underrates grows the card to fit
// it (up to 280 units) and is drawn whole; only a longer one ends in an ellipsis.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "layout/dock.h"
#include "layout/dock_layout.h"
#include "platform/cairo/cairo_canvas.h"
#include "platform/fake/fake_desktop.h"

namespace velora {
namespace {

using platform::Bitmap;
using platform::TextAlign;
using platform::TextLanguage;
using platform::TextStyle;

struct HoveredDock {
    platform::fake::FakeDesktop desktop;
    Dock dock;
    platform::Instant now = platform::Instant{} + std::chrono::seconds(100);

    explicit HoveredDock(std::string title) {
        platform::DisplayInfo display;
        display.device_name = "\\\\.\\DISPLAY1";
        display.monitor_rect = {0, 0, 1920, 1080};
        display.work_area = {0, 0, 1920, 1040};
        display.dpi = 96;
        display.primary = true;
        desktop.displays = {display};
        const auto window = desktop.create_dock_window({});
        dock = make_dock(display, *window, DockAnchor{}, Placement::Bottom, now);
        MediaItem m;
        m.key = "demo:0";
        m.name = "Player";
        m.title = std::move(title);
        m.state = PlaybackState::Audio;
        dock.tiles = {m};
        dock.hovered_tile = 0;
        dock.hover_key = "demo:0";
        dock.tooltip_visible = true;
    }
};

// The title's box as the tooltip card draws it.
float title_box_width(const DockLayout& layout) {
    return layout.tooltip.width - 16.0F - 24.0F;
}

// Whether `title` drawn in a box `width` wide looks as drawn with all the room it wants: Pango
// ends a line that does not fit in an ellipsis, which changes the pixels.
bool drawn_whole(const std::string& title, float width) {
    const auto draw = [&title](float box) {
        Bitmap bmp = platform::blank_bitmap(400, 24);
        auto canvas = platform::cairo::open_cairo_canvas(bmp, 1.0F);
        canvas->set_text_language(TextLanguage::English);
        canvas->draw_text(title, RectF{0, 0, box, 17},
                          TextStyle{kTooltipTitleSize, true, 0xFFFFFFFF, TextAlign::Near, false});
        canvas->flush();
        return bmp;
    };
    return draw(width).pixels == draw(400.0F).pixels;
}

TEST(TooltipTitle, ATitleThatFits280UnitsAsDrawnIsNotCut) {
    // Wide letters the estimate counts as narrow ones: about 200 units drawn, 120 estimated.
    const std::string title = "mmmmmmmmmmmmmmmmmm";
    platform::cairo::CairoCanvasFactory canvases;
    platform::TextMeasure* measure = canvases.text_measure();
    ASSERT_NE(measure, nullptr);
    const float drawn = measure->text_width(title, kTooltipTitleSize, true, TextLanguage::English, 1.0F);
    ASSERT_GT(drawn, tooltip_title_width(title) + 40.0F) << "the estimate no longer underrates this title";
    ASSERT_LT(drawn, kTooltipMaxWidth - 24.0F);

    HoveredDock estimated(title);
    const DockLayout old_rule = lay_out_dock(estimated.dock, false, Language::English, estimated.now);
    EXPECT_FALSE(drawn_whole(title, title_box_width(old_rule)));  // what the estimate alone did

    HoveredDock measured(title);
    const DockLayout layout = lay_out_dock(measured.dock, false, Language::English, measured.now, measure);
    ASSERT_TRUE(layout.tooltip_present);
    EXPECT_GE(title_box_width(layout), drawn);
    EXPECT_TRUE(drawn_whole(title, title_box_width(layout)));
    // The window grew with the card.
    EXPECT_GE(layout.window_size.width, layout.tooltip.right());
}

TEST(TooltipTitle, ATitleWiderThan280UnitsStopsThereAndEndsInAnEllipsis) {
    const std::string title(40, 'm');
    platform::cairo::CairoCanvasFactory canvases;
    HoveredDock hovered(title);
    const DockLayout layout =
        lay_out_dock(hovered.dock, false, Language::English, hovered.now, canvases.text_measure());
    ASSERT_TRUE(layout.tooltip_present);
    EXPECT_FLOAT_EQ(layout.tooltip.width - 16.0F, kTooltipMaxWidth);
    EXPECT_FALSE(drawn_whole(title, title_box_width(layout)));
}

TEST(TooltipTitle, MeasuringShapesTheTextTheCardThenDraws) {
    // The measure and the canvas share the factory's text cache.
    platform::cairo::CairoCanvasFactory canvases;
    const std::size_t before = canvases.kept_texts();
    canvases.text_measure()->text_width("Cornfield Chase", kTooltipTitleSize, true, TextLanguage::English,
                                        2.0F);
    EXPECT_EQ(canvases.kept_texts(), before + 1);
    canvases.text_measure()->text_width("Cornfield Chase", kTooltipTitleSize, true, TextLanguage::English,
                                        2.0F);
    EXPECT_EQ(canvases.kept_texts(), before + 1);
    EXPECT_EQ(canvases.text_measure()->text_width("", 12.0F, true, TextLanguage::English, 1.0F), 0.0F);
}

}  // namespace
}  // namespace velora
