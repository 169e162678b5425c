/*
 * Checks where the tooltip card goes, how large it is and where its arrow points. The layout tests
 * build a dock, set hover or toast state on it, run place_dock and then layout_tooltip, and
 * compare the card with the dock's body and tile slots. That order matters because layout_tooltip
 * edits the layout it is given and works from the body and slots already in it. Layout happens at
 * the fixed time at(1), which decides whether a toast is live. Lengths are in units, equal to
 * pixels at 96 dpi.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "layout/dock_layout.h"
#include "layout/tile_texts.h"
#include "layout_fixtures.h"

namespace velora {
namespace {

using test::at;

// A dock hovering its tile `index` long enough for the tooltip to show.
void hover(Dock& dock, std::size_t index) {
    // Tiles must be filled before this call: index is used unchecked to read the tile's key. The
    // key has to match the tile, because a stale one suppresses the tooltip.
    dock.hovered_tile = index;
    dock.hover_key = dock.tiles[index].key;
    dock.tooltip_visible = true;
}

DockLayout placed_with_tooltip(const Dock& dock, std::optional<Language> language = Language::English) {
    DockLayout layout = place_dock(dock, dock.panel, false);
    layout_tooltip(dock, layout, language, at(1));
    return layout;
}

// The visible card, without the tooltip rectangle's 8-unit margin.
RectF card_of(const DockLayout& layout) {
    const RectF& t = layout.tooltip;
    // Undoes the margin on both sides: a 112-wide tooltip rectangle holds a 96-wide card that
    // starts 8 units in.
    return {t.x + 8, t.y + 8, t.width - 16, t.height - 16};
}

// A measure that answers fixed widths per line and remembers what it was asked.
class FixedMeasure final : public platform::TextMeasure {
  public:
    FixedMeasure(float title, float detail) : title_(title), detail_(detail) {}
    float text_width(std::string_view utf8, float size, bool bold, platform::TextLanguage language,
                     float scale) override {
        (void)utf8;
        asked_language = language;
        asked_scale = scale;
        // Bold text at the title size is taken for the title line; any other request gets the
        // detail width.
        return bold && size == kTooltipTitleSize ? title_ : detail_;
    }
    platform::TextLanguage asked_language = platform::TextLanguage::English;
    float asked_scale = 0.0F;

  private:
    float title_;
    float detail_;
};

struct MeasuredCase {
    const char* what;
    float title;  // drawn widths the measure answers
    float detail;
    float card;  // the card's expected width
};

class TooltipMeasuredWidthTest : public ::testing::TestWithParam<MeasuredCase> {};

// The wider measured line plus 24 units gives the width, rounded up to a whole unit: 150.2 + 24 =
// 174.2 becomes 175. The result is held between 96 and 280, so 20 + 24 = 44 gives 96, and 256 + 24
// lands exactly on 280. NaN from the measure leaves the estimate, 28.3 + 24 = 52.3, which the
// floor raises to 96.
TEST_P(TooltipMeasuredWidthTest, CardGrowsToTheDrawnLinesUpToItsLimit) {
    const MeasuredCase& c = GetParam();
    Dock dock = test::full_hd_dock(Placement::Bottom);
    MediaItem m = test::item("exe:a", "");
    m.title = "Wide";  // estimate 7.808 + 3 x 6.832 = 28.3: the 96-unit floor
    m.artist = "Band";
    dock.tiles = {m};
    hover(dock, 0);
    FixedMeasure measure(c.title, c.detail);
    DockLayout layout = place_dock(dock, dock.panel, false);
    layout_tooltip(dock, layout, Language::English, at(1), &measure);
    ASSERT_TRUE(layout.tooltip_present);
    EXPECT_FLOAT_EQ(card_of(layout).width, c.card) << c.what;
    EXPECT_EQ(measure.asked_language, platform::TextLanguage::English);
    EXPECT_FLOAT_EQ(measure.asked_scale, dock.scale);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TooltipMeasuredWidthTest,
    ::testing::Values(MeasuredCase{"narrower than the floor", 20.0F, 20.0F, 96.0F},
                      MeasuredCase{"a title drawn wider than estimated grows the card", 150.2F, 20.0F,
                                   175.0F},
                      MeasuredCase{"the detail line grows it too", 40.0F, 190.0F, 214.0F},
                      MeasuredCase{"exactly the widest text that fits", 256.0F, 10.0F, 280.0F},
                      MeasuredCase{"wider than 280 units stops there", 400.0F, 10.0F, 280.0F},
                      MeasuredCase{"a measure that fails keeps the estimate", std::nanf(""), 0.0F, 96.0F}));

// The estimated card of 234.24 + 24 = 258.24 units lies between the limits of 96 and 280, so
// neither limit hides which source decided. The measure would give only 124 and must lose.
TEST(TooltipMeasuredWidth, WithoutAMeasureTheEstimateDecides) {
    Dock dock = test::full_hd_dock(Placement::Bottom);
    MediaItem m = test::item("exe:a", "");
    m.title = std::string(30, 'W');  // estimate 30 x 7.808 = 234 units
    dock.tiles = {m};
    hover(dock, 0);
    const DockLayout estimated = placed_with_tooltip(dock);
    FixedMeasure smaller(100.0F, 0.0F);
    DockLayout measured = place_dock(dock, dock.panel, false);
    layout_tooltip(dock, measured, Language::English, at(1), &smaller);
    // A measure never shrinks a card below the estimate's.
    EXPECT_FLOAT_EQ(card_of(measured).width, card_of(estimated).width);
    EXPECT_NEAR(card_of(estimated).width, 30 * 7.808F + 24.0F, 0.01F);
}

// Width is summed per decoded character, not per byte: the three bytes of U+4E2D count once, as
// 13.176. Capitals and digits share one width, lowercase letters a narrower one, and the detail
// line has its own smaller set.
TEST(TooltipWidth, EstimatesPerScalarValue) {
    EXPECT_FLOAT_EQ(tooltip_title_width("A9a"), 7.808F + 7.808F + 6.832F);
    EXPECT_FLOAT_EQ(tooltip_title_width("\xE4\xB8\xAD"), 13.176F);  // U+4E2D
    EXPECT_FLOAT_EQ(tooltip_title_width("\xE1\x83\xBF"), 6.832F);   // U+10FF is not wide
    EXPECT_FLOAT_EQ(tooltip_detail_width("Z0z\xE4\xB8\xAD"), 6.72F + 6.72F + 5.88F + 11.34F);
    EXPECT_FLOAT_EQ(tooltip_detail_width(""), 0.0F);
}

struct CardSizeCase {
    const char* what;
    std::string title;
    std::string artist;
    float width;
    float height;
};

class TooltipCardSizeTest : public ::testing::TestWithParam<CardSizeCase> {};

// The wider line's estimate gets 24 added before the limits apply. "Hi" gives 7.808 + 6.832 + 24 =
// 38.64 and is raised to 96; twenty lowercase letters give 160.64; sixty capitals give 492.48 and
// are cut to 280. A second line adds 15 to the height, from 33 to 48.
TEST_P(TooltipCardSizeTest, WidthFromTheWiderLineWithinLimits) {
    const CardSizeCase& c = GetParam();
    Dock dock = test::full_hd_dock(Placement::Bottom);
    MediaItem m = test::item("exe:a", "");
    m.title = c.title;
    m.artist = c.artist;
    dock.tiles = {m};
    hover(dock, 0);
    const DockLayout layout = placed_with_tooltip(dock);
    ASSERT_TRUE(layout.tooltip_present);
    EXPECT_FLOAT_EQ(card_of(layout).width, c.width) << c.what;
    EXPECT_FLOAT_EQ(card_of(layout).height, c.height) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, TooltipCardSizeTest,
                         ::testing::Values(CardSizeCase{"short title, one line", "Hi", "", 96, 33},
                                           CardSizeCase{"title sets the width", "abcdefghijklmnopqrst", "",
                                                        20 * 6.832F + 24, 33},
                                           CardSizeCase{"second line wider than the title", "a",
                                                        "abcdefghijklmnopqrstuvwxy", 25 * 5.88F + 24, 48},
                                           CardSizeCase{"capped at 280", std::string(60, 'W'), "", 280, 33}));

// The card sits 10 above the body and the arrow tip covers 7 of that, leaving a gap of 3. With
// room on both sides, card and arrow share the tile's centre.
TEST(Tooltip, AboveABottomDockWithTheArrowUnderTheTile) {
    Dock dock = test::full_hd_dock(Placement::Bottom);
    dock.tiles = test::numbered_items(3);
    hover(dock, 1);
    const DockLayout layout = placed_with_tooltip(dock);
    ASSERT_TRUE(layout.tooltip_present);
    const RectF card = card_of(layout);
    const TileSlot& slot = layout.slots[1];
    EXPECT_EQ(layout.arrow.side, Side::Above);
    EXPECT_FLOAT_EQ(card.bottom(), layout.body.y - 10);
    EXPECT_FLOAT_EQ(layout.arrow.tip.x, slot.x + slot.width / 2);
    EXPECT_FLOAT_EQ(layout.arrow.tip.y, card.bottom() + 7);
    EXPECT_FLOAT_EQ(layout.tooltip.x + layout.tooltip.width / 2, slot.x + slot.width / 2);
}

// Centred on the tile, the 96-wide card would start at 21 - 48 = -27, so the tooltip is pushed
// right until its margin touches the edge and the card starts at 8. The tile's centre is then only
// 13 units into the card, less than the 20.5 the arrow keeps from the corner, so the tip stands at
// 28.5, not 21.
TEST(Tooltip, ClampedAtTheLeftEdgeWithTheArrowKeptInsideTheCorner) {
    Dock dock = test::full_hd_dock(Placement::Bottom, DockAnchor{0, kCenterCoordinate});
    dock.activity = 0.0F;  // 28-unit tiles: the first tile's centre is 21 units from the screen edge
    dock.tiles = test::numbered_items(3);
    hover(dock, 0);
    const DockLayout layout = placed_with_tooltip(dock);
    ASSERT_EQ(layout.body_screen_x, 0);
    ASSERT_TRUE(layout.tooltip_present);
    const RectF card = card_of(layout);
    // The margin-inclusive card starts at the work area's left edge, which is where the body starts.
    EXPECT_FLOAT_EQ(layout.tooltip.x, layout.body.x);
    EXPECT_FLOAT_EQ(layout.arrow.tip.x, card.x + 20.5F);
    EXPECT_LT(layout.arrow.tip.x, layout.tooltip.right());
}

TEST(Tooltip, TopDockShowsItBelow) {
    Dock dock = test::full_hd_dock(Placement::Top);
    dock.tiles = test::numbered_items(2);
    hover(dock, 0);
    const DockLayout layout = placed_with_tooltip(dock);
    EXPECT_EQ(layout.arrow.side, Side::Below);
    const RectF card = card_of(layout);
    EXPECT_FLOAT_EQ(card.y, layout.body.bottom() + 10);
    EXPECT_FLOAT_EQ(layout.arrow.tip.y, card.y - 7);
    EXPECT_GE(layout.window_size.height, layout.tooltip.bottom());
}

struct VerticalCase {
    const char* what;
    Placement placement;
    // Both docked cases pass 0, so there the side follows the placement alone; the free cases use
    // 1500 and 300, on either side of the 960 centre.
    std::int32_t anchor_x;
    Side side;
};

class VerticalTooltipTest : public ::testing::TestWithParam<VerticalCase> {};

TEST_P(VerticalTooltipTest, OpensTowardTheScreenCentre) {
    Dock dock = test::full_hd_dock(GetParam().placement, DockAnchor{GetParam().anchor_x, 400});
    dock.tiles = test::numbered_items(2);
    hover(dock, 1);
    DockLayout layout = place_dock(dock, dock.panel, true);
    layout_tooltip(dock, layout, Language::English, at(1));
    ASSERT_TRUE(layout.tooltip_present);
    EXPECT_EQ(layout.arrow.side, GetParam().side) << GetParam().what;
    const RectF card = card_of(layout);
    const TileSlot& slot = layout.slots[1];
    // One-line card (33 high): the arrow's clamp range is empty, so it sits at its lower end.
    EXPECT_FLOAT_EQ(card.height, 33);
    // The tip is 20.5 down a card whose middle is at 16.5, so it stands 4 units below the tile's
    // centre while the card itself stays centred on it.
    EXPECT_FLOAT_EQ(layout.arrow.tip.y, card.y + 20.5F);
    EXPECT_FLOAT_EQ(layout.tooltip.y + layout.tooltip.height / 2, slot.y + slot.height / 2);
    if (GetParam().side == Side::Left) {
        EXPECT_FLOAT_EQ(card.right(), layout.body.x - 10);
        EXPECT_FLOAT_EQ(layout.arrow.tip.x, card.right() + 7);
    } else {
        EXPECT_FLOAT_EQ(card.x, layout.body.right() + 10);
        EXPECT_FLOAT_EQ(layout.arrow.tip.x, card.x - 7);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VerticalTooltipTest,
    ::testing::Values(VerticalCase{"right edge", Placement::Right, 0, Side::Left},
                      VerticalCase{"left edge", Placement::Left, 0, Side::Right},
                      VerticalCase{"free, right half", Placement::None, 1500, Side::Left},
                      VerticalCase{"free, left half", Placement::None, 300, Side::Right}));

TEST(Tooltip, WithoutRoomAnywhereTheLeastShortSideWins) {
    // A work area hardly larger than the dock: every side misses; below misses least.
    Dock dock = test::full_hd_dock(Placement::None, DockAnchor{0, 0});
    // Set before place_dock runs, so dock and tooltip are both fitted to the small area. The
    // tooltip needs 33 + 10 + 8 = 51 above or below and 96 + 10 + 8 = 114 at the sides; below
    // misses by 19, right by 34.
    dock.display.work_area = {0, 0, 200, 100};
    dock.tiles = test::numbered_items(2);  // body 120 x 68 at (0, 0)
    hover(dock, 0);
    const DockLayout layout = placed_with_tooltip(dock);
    // Rooms minus needs: above 0 - 51, below 32 - 51, left 0 - 114, right 80 - 114.
    EXPECT_EQ(layout.arrow.side, Side::Below);
}

TEST(Tooltip, EqualShortfallsGoToTheLaterSide) {
    Dock dock = test::full_hd_dock(Placement::None, DockAnchor{0, 16});
    // The width matters: at 194 the right side misses by 40, worse than the 35 above and below. At
    // 200 it would miss by 34 and win, and the tie would not be tested.
    dock.display.work_area = {0, 0, 194, 100};
    dock.tiles = test::numbered_items(2);  // body 120 x 68 at (0, 16)
    hover(dock, 0);
    const DockLayout layout = placed_with_tooltip(dock);
    // Rooms minus needs: above 16 - 51, below 16 - 51, left 0 - 114, right 74 - 114.
    EXPECT_EQ(layout.arrow.side, Side::Below);
}

TEST(Tooltip, NotShownWhileAPanelIsOpenOrBeforeItIsDue) {
    Dock dock = test::full_hd_dock(Placement::Bottom);
    dock.tiles = test::numbered_items(3);
    hover(dock, 0);
    // Each copy breaks a single condition, so a missing check shows up on its own dock.
    Dock not_due = dock;
    not_due.tooltip_visible = false;
    Dock with_card = dock;
    with_card.panel = DockPanel::tile_card("demo:0");
    Dock stale_key = dock;
    stale_key.hover_key = "exe:gone";
    Dock scrolled = dock;
    scrolled.tiles = test::numbered_items(10);
    // hover_key still equals tile 0's key, so scrolling that tile out of view is the only reason
    // left for no tooltip.
    scrolled.scroll = 3;
    for (const Dock* d : {&not_due, &with_card, &stale_key, &scrolled}) {
        const DockLayout layout = placed_with_tooltip(*d);
        EXPECT_FALSE(layout.tooltip_present);
        EXPECT_EQ(layout.arrow.side, Side::None);
    }
}

TEST(Toast, ShowsCentredAboveTheBodyWithoutAnArrowAndEvenOverAPanel) {
    Dock dock = test::full_hd_dock(Placement::Bottom);
    dock.tiles = test::numbered_items(3);
    dock.panel = DockPanel::tile_card("demo:1");
    // Expires one second after the layout time, so it is still live. It needs no hovered tile, and
    // its gap to the body is 12, not the 10 of a hover tooltip.
    dock.toast = Toast{"Cannot pause", std::string("Brought the window to the front"), at(2)};
    const DockLayout layout = placed_with_tooltip(dock);
    ASSERT_TRUE(layout.tooltip_present);
    EXPECT_EQ(layout.arrow.side, Side::None);
    const RectF card = card_of(layout);
    EXPECT_FLOAT_EQ(card.height, 48);
    EXPECT_FLOAT_EQ(card.x + card.width / 2, layout.body.x + layout.body.width / 2);
    EXPECT_FLOAT_EQ(card.bottom(), layout.body.y - 12);
}

TEST(Toast, ExpiredToastShowsNothing) {
    Dock dock = test::full_hd_dock(Placement::Bottom);
    // Expiry equals the layout time exactly: a toast is already gone at its end instant.
    dock.toast = Toast{"Old", std::nullopt, at(1)};
    EXPECT_FALSE(placed_with_tooltip(dock).tooltip_present);
}

TEST(Toast, GoesBelowATopDockAndStaysInsideTheWorkArea) {
    Dock dock = test::full_hd_dock(Placement::Top, DockAnchor{1900, 0});
    dock.toast = Toast{std::string(40, 'W'), std::nullopt, at(5)};
    const DockLayout layout = placed_with_tooltip(dock);
    const RectF card = card_of(layout);
    EXPECT_FLOAT_EQ(card.y, layout.body.bottom() + 12);
    // Screen position of the card's right edge: at the work area's right edge.
    const float screen_right = card.right() - layout.body.x + static_cast<float>(layout.body_screen_x);
    // Here the card itself meets the edge and its 8-unit margin lies beyond it, unlike the hover
    // tooltip, whose margin is kept inside.
    EXPECT_FLOAT_EQ(screen_right, 1920);
}

// At 144 dpi a unit is 1.5 pixels. The overflow of 46.32 units is 69.48 pixels, rounded up to 70,
// so the window's content moves right by 46.67 units while its origin moves left by 70 pixels. The
// two cancel and the body stays at screen x 600; a fractional shift could not cancel against a
// whole-pixel window position.
TEST(TooltipFit, ShiftsLeftOverflowByWholeDevicePixelsAndKeepsTheDockInPlace) {
    Dock dock = test::full_hd_dock(Placement::None, DockAnchor{600, 500}, 144);
    MediaItem m = test::item("exe:a", "");
    m.title = std::string(20, 'a');  // card 160.64 wide: starts 46.32 units left of the window
    dock.tiles = {m, test::item("exe:b", "b")};
    hover(dock, 0);

    const DockLayout before = place_dock(dock, dock.panel, false);
    DockLayout after = before;
    layout_tooltip(dock, after, Language::English, at(1));
    ASSERT_TRUE(after.tooltip_present);

    const float shift = after.body.x - before.body.x;
    EXPECT_NEAR(shift, 70.0F / 1.5F, 1e-4);  // ceil(46.32 * 1.5) = 70 pixels
    EXPECT_NEAR(after.tooltip.x, 70.0F / 1.5F - 46.32F, 1e-3);
    EXPECT_FLOAT_EQ(after.slots[0].x - before.slots[0].x, shift);
    EXPECT_FLOAT_EQ(after.clip.x - before.clip.x, shift);
    EXPECT_FLOAT_EQ(after.window_size.width - before.window_size.width, shift);
    EXPECT_FLOAT_EQ(after.arrow.tip.x, after.slots[0].x + after.slots[0].width / 2);

    const WindowBounds wb = dock_window_rect(before, dock.scale);
    const WindowBounds wa = dock_window_rect(after, dock.scale);
    EXPECT_EQ(wb.x - wa.x, 70);
    EXPECT_EQ(wa.x + std::lround(after.body.x * dock.scale), 600);
}

}  // namespace
}  // namespace velora
