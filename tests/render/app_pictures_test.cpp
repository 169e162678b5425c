/*
 * Checks pictures that are handed over as raw pixels: premultiplied bitmaps turned into straight
 * alpha, the app icon drawn at a requested size, and the popup menu painted with its row spans.
 * The conversion is table-driven on single pixels, while the icon and menu tests draw through a
 * recording canvas factory that counts opened canvases and can be told to fail. Menu results are
 * compared with the unscaled layout multiplied by the scale.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/fake/recording_canvas.h"
#include "render/app_icon.h"
#include "render/popup_menu.h"

namespace velora {
namespace {

struct StraightCase {
    std::uint32_t premultiplied;
    std::uint32_t straight;
};

class StraightAlphaTest : public ::testing::TestWithParam<StraightCase> {};

// A colour channel c under alpha a becomes (c * 255 + a / 2) / a, capped at 255: 0x80404040 gives
// (64 * 255 + 64) / 128 = 128, which is 0x80.
TEST_P(StraightAlphaTest, UndoesThePremultiplicationRoundedToNearest) {
    platform::Bitmap bmp = platform::blank_bitmap(1, 1);
    bmp.pixels[0] = GetParam().premultiplied;
    EXPECT_EQ(straight_alpha(bmp), std::vector<std::uint32_t>{GetParam().straight});
}

INSTANTIATE_TEST_SUITE_P(Cases, StraightAlphaTest,
                         ::testing::Values(StraightCase{0x00000000, 0x00000000},    // transparent stays 0
                                           StraightCase{0x00FFFFFF, 0x00000000},    // no alpha, no colour
                                           StraightCase{0xFF102030, 0xFF102030},    // opaque unchanged
                                           StraightCase{0x80404040, 0x80808080},    // half: doubled
                                           StraightCase{0x03010200, 0x0355AA00},    // (c * 255 + 1) / 3
                                           StraightCase{0x10FF2000, 0x10FFFF00}));  // capped at 255

TEST(AppIconBitmap, SquareOfTheSizeAndBlankWhenTheCanvasFails) {
    platform::fake::RecordingCanvasFactory canvases;
    const platform::Bitmap drawn = app_icon_bitmap(canvases, 24);
    EXPECT_EQ(drawn.width, 24);
    EXPECT_EQ(drawn.height, 24);
    EXPECT_EQ(canvases.opened, 1);
    EXPECT_FALSE(canvases.last_calls->empty());

    canvases.fail = true;
    const platform::Bitmap blank = app_icon_bitmap(canvases, 16);
    // The size is asserted first because the loop below would also pass on an empty bitmap.
    ASSERT_EQ(blank.pixels.size(), 256U);
    for (std::uint32_t p : blank.pixels) {
        EXPECT_EQ(p, 0U);
    }
}

TEST(PaintPopupMenu, PixelSizeAndOneRowSpanPerEntryAtTheScale) {
    platform::fake::RecordingCanvasFactory canvases;
    const std::vector<platform::MenuEntry> entries{{1, "Show", true}, {0, "", true}, {2, "Exit", false}};
    const PopupMenuLayout layout = layout_popup_menu(entries);
    for (float scale : {1.0F, 1.5F, 2.0F}) {
        const PaintedMenu menu = paint_popup_menu(canvases, entries, 0, scale);
        EXPECT_EQ(menu.width, static_cast<int>(std::ceil(layout.width * scale)));
        EXPECT_EQ(menu.height, static_cast<int>(std::ceil(layout.height * scale)));
        EXPECT_EQ(menu.pixels.size(),
                  static_cast<std::size_t>(menu.width) * static_cast<std::size_t>(menu.height));
        ASSERT_EQ(menu.row_spans.size(), entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // Row edges are truncated while the outer size is rounded up, so a last row ending on
            // a fraction stays inside the picture.
            EXPECT_EQ(menu.row_spans[i].first, static_cast<int>(layout.rows[i].y * scale));
            EXPECT_EQ(menu.row_spans[i].second,
                      static_cast<int>((layout.rows[i].y + layout.rows[i].height) * scale));
            // Strict, so even the entry with empty text keeps a span at least one pixel high.
            EXPECT_LT(menu.row_spans[i].first, menu.row_spans[i].second);
        }
    }
}

}  // namespace
}  // namespace velora
