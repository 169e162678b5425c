/*
 * Checks the geometry of the dock from tile slots up to its window on the screen. layout_dock
 * arranges tiles, body and an attached panel, card or page in unscaled window coordinates, with a
 * margin of 8 around everything. place_dock builds on such a layout: it derives tile size from
 * activity and placement, picks the side a panel opens on, and gives the body its position in
 * screen pixels. dock_window_rect finally turns the result into window bounds. Most expected
 * numbers follow from tiles of 44, gaps of 8 and padding of 12.
 */
#include "layout/dock_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <utility>

#include "layout_fixtures.h"

namespace velora {
namespace {

// A failure is reported at the lines in here, not at the caller, so look at the test name and the
// values to find the rectangle concerned.
void expect_rect(const RectF& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

// Seven slots are visible, so the scroll offset 9 is clamped to 10 - 7 = 3 and the view stays
// full.
TEST(LayoutDock, TenTilesScrolledToNineShowTheLastSeven) {
    const auto tiles = test::numbered_items(10);
    const DockLayout layout = layout_dock(tiles, 9, DockPanel::none(), 1.0F, Side::Above, false);
    ASSERT_EQ(layout.slots.size(), 7U);
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(layout.slots[i].tile_index, 3 + i);
        // The first slot starts at margin 8 + padding 12 = 20, and each further one is tile 44 +
        // gap 8 = 52 along.
        expect_rect(layout.slots[i].rect(), 20.0F + 52.0F * static_cast<float>(i), 20.0F, 44.0F, 44.0F);
    }
    expect_rect(layout.body, 8, 8, 7 * 44 + 6 * 8 + 24, 68);
    // The clip is the body inset by 1 on each side, so 380x68 becomes 378x66.
    expect_rect(layout.clip, 9, 9, 378, 66);
    EXPECT_FLOAT_EQ(layout.window_size.width, 396);
    EXPECT_FLOAT_EQ(layout.window_size.height, 84);
}

// In a vertical dock the same sums run along y: 3 * 44 + 2 * 8 + 24 = 172 is now the height, and
// 68 the width.
TEST(LayoutDock, VerticalSlotsRunDownTheColumn) {
    const auto tiles = test::numbered_items(3);
    const DockLayout layout = layout_dock(tiles, 0, DockPanel::none(), 1.0F, Side::Right, true);
    ASSERT_EQ(layout.slots.size(), 3U);
    expect_rect(layout.slots[2].rect(), 20, 20 + 2 * 52, 44, 44);
    expect_rect(layout.body, 8, 8, 68, 172);
    EXPECT_TRUE(layout.vertical);
}

struct SizeCase {
    const char* what;
    Placement placement;
    float activity;
    bool vertical;
    std::size_t tiles;
    // Expected slot width; not checked in the rows without tiles, where it is 0.
    float tile;
    float body_width;
    float body_height;
};

class DockSizeTest : public ::testing::TestWithParam<SizeCase> {};

// An edge dock shrinks when idle, and its measures are interpolated by activity. Halfway, the tile
// is (28 + 44) / 2 = 36 and the padding of both sides together (14 + 24) / 2 = 19, so the body is
// 36 + 19 = 55 high.
TEST_P(DockSizeTest, SizesFollowExpand) {
    const SizeCase& c = GetParam();
    Dock dock = test::full_hd_dock(c.placement, DockAnchor{300, 300});
    dock.activity = c.activity;
    dock.tiles = test::numbered_items(c.tiles);
    const DockLayout layout = place_dock(dock, dock.panel, c.vertical);
    // Without tiles there is no first slot to read, and the body takes its size from the empty
    // text instead.
    if (c.tiles > 0) {
        ASSERT_FALSE(layout.slots.empty());
        EXPECT_FLOAT_EQ(layout.slots[0].width, c.tile) << c.what;
    } else {
        EXPECT_TRUE(layout.slots.empty());
    }
    EXPECT_FLOAT_EQ(layout.body.width, c.body_width) << c.what;
    EXPECT_FLOAT_EQ(layout.body.height, c.body_height) << c.what;
}

// The last row passes vertical as false: placement on a side edge overrides the setting, giving a
// column 2 * 44 + 8 + 24 = 120 high.
INSTANTIATE_TEST_SUITE_P(
    Cases, DockSizeTest,
    ::testing::Values(SizeCase{"edge dock idle", Placement::Bottom, 0.0F, false, 1, 28, 42, 42},
                      SizeCase{"edge dock active", Placement::Bottom, 1.0F, false, 1, 44, 68, 68},
                      SizeCase{"edge dock halfway", Placement::Top, 0.5F, false, 2, 36, 2 * 36 + 6 + 19, 55},
                      SizeCase{"activity beyond 1 is clamped", Placement::Bottom, 1.7F, false, 1, 44, 68, 68},
                      SizeCase{"free dock never shrinks", Placement::None, 0.0F, false, 1, 44, 68, 68},
                      SizeCase{"empty free dock", Placement::None, 0.0F, false, 0, 0, 156, 68},
                      SizeCase{"empty idle edge dock", Placement::Bottom, 0.0F, false, 0, 0, 122, 42},
                      SizeCase{"empty vertical dock", Placement::None, 1.0F, true, 0, 0, 68, 114},
                      SizeCase{"left edge turns vertical", Placement::Left, 1.0F, false, 2, 44, 68, 120}));

struct BodyCase {
    const char* what;
    std::int64_t x;
    std::int64_t y;
    std::int64_t width;
    Placement placement;
    std::int64_t expected_x;
    std::int64_t expected_y;
    // GoogleTest finds this overload by argument lookup and prints the label; otherwise it would
    // dump the bytes of the struct.
    friend void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.what; }
};

class PlaceBodyTest : public ::testing::TestWithParam<BodyCase> {};

// Work area x 100..1100, y 0..500; bodies 60 high.
TEST_P(PlaceBodyTest, KeptInsideThenPulledToItsEdge) {
    const BodyCase& c = GetParam();
    // The rectangle is given as left, top, right, bottom. The largest x for a body 200 wide is
    // therefore 1100 - 200 = 900, and the largest y is 500 - 60 = 440.
    const BodyOrigin o = place_body(c.x, c.y, c.width, 60, ScreenRect{100, 0, 1100, 500}, c.placement);
    EXPECT_EQ(o.x, c.expected_x);
    EXPECT_EQ(o.y, c.expected_y);
}

// A body of 1500 can't fit into the 1000 wide area, so the left limit wins over the right one and
// its start stays visible. In the last row the edge fixes only y, while x is still clamped from
// 5000 to 900.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceBodyTest,
    ::testing::Values(
        BodyCase{"inside stays", 300, 200, 200, Placement::None, 300, 200},
        BodyCase{"left of the area", -5000, 200, 200, Placement::None, 100, 200},
        BodyCase{"past the right end", 1000, 200, 200, Placement::None, 900, 200},
        BodyCase{"below the bottom", 300, 480, 200, Placement::None, 300, 440},
        BodyCase{"wider than the area: its left edge", 300, 200, 1500, Placement::None, 100, 200},
        BodyCase{"left edge", 300, 200, 200, Placement::Left, 100, 200},
        BodyCase{"right edge", 300, 200, 200, Placement::Right, 900, 200},
        BodyCase{"top edge", 300, 200, 200, Placement::Top, 300, 0},
        BodyCase{"bottom edge, x still held inside", 5000, 200, 200, Placement::Bottom, 900, 440}));

// The lower limit also covers a DPI of 0, so the scale is never zero and body sizes can't collapse
// to nothing.
TEST(DockScale, DpiOverNinetySixNeverBelowHalf) {
    const std::pair<std::uint32_t, float> cases[] = {{96, 1.0F}, {144, 1.5F}, {120, 1.25F}, {72, 0.75F},
                                                     {48, 0.5F}, {20, 0.5F},  {0, 0.5F}};
    for (const auto& [dpi, scale] : cases) {
        EXPECT_FLOAT_EQ(dock_scale(dpi), scale) << dpi;
    }
}

TEST(LayoutDock, EmptyTextSitsInsideThePadding) {
    const DockLayout h = layout_dock({}, 0, DockPanel::none(), 1.0F, Side::Above, false);
    // Horizontally the text is the 156 wide body less 12 of padding at each end, over the full
    // height. The vertical body of 68x114 gives up 12 at the top and bottom but only 4 at the
    // sides, leaving 60x90.
    expect_rect(h.empty_text, 20, 8, 132, 68);
    const DockLayout v = layout_dock({}, 0, DockPanel::none(), 1.0F, Side::Right, true);
    expect_rect(v.empty_text, 12, 20, 60, 90);
}

struct PlaceCase {
    const char* what;
    Placement placement;
    DockAnchor anchor;
    std::int32_t x;
    std::int32_t y;
};

class PlaceDockTest : public ::testing::TestWithParam<PlaceCase> {};

// Three tiles: body 172 x 68 horizontal, 68 x 172 vertical; work area 1920 x 1040.
TEST_P(PlaceDockTest, BodyPosition) {
    // Centring gives (1920 - 172) / 2 = 874 and (1040 - 68) / 2 = 486. The bottom edge gives 1040
    // - 68 = 972. On the right edge the body is a column, so x is 1920 - 68 = 1852 and y is
    // limited to 1040 - 172 = 868.
    const PlaceCase& c = GetParam();
    Dock dock = test::full_hd_dock(c.placement, c.anchor);
    dock.tiles = test::numbered_items(3);
    const DockLayout layout = place_dock(dock, dock.panel, false);
    EXPECT_EQ(layout.body_screen_x, c.x) << c.what;
    EXPECT_EQ(layout.body_screen_y, c.y) << c.what;
}

// Marks an anchor coordinate as unset; the body is then centred along that axis unless an edge
// decides the position.
constexpr std::int32_t kUnset = kCenterCoordinate;

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceDockTest,
    ::testing::Values(PlaceCase{"bottom, centred", Placement::Bottom, {kUnset, kUnset}, 874, 972},
                      PlaceCase{"free, unset anchor centres", Placement::None, {kUnset, kUnset}, 874, 486},
                      PlaceCase{"free, anchor kept", Placement::None, {100, 200}, 100, 200},
                      PlaceCase{
                          "free, anchor off-screen comes back", Placement::None, {-5000, 99999}, 0, 972},
                      PlaceCase{"top keeps the anchor's x", Placement::Top, {300, 700}, 300, 0},
                      PlaceCase{"left is vertical", Placement::Left, {300, 700}, 0, 700},
                      PlaceCase{"right is vertical", Placement::Right, {300, 9999}, 1852, 868}));

TEST(PlaceDock, ScaleConvertsTheBodyToWholePixels) {
    Dock dock = test::full_hd_dock(Placement::Bottom, DockAnchor{}, 144);
    ASSERT_FLOAT_EQ(dock.scale, 1.5F);
    dock.tiles = test::numbered_items(3);
    const DockLayout layout = place_dock(dock, dock.panel, false);
    EXPECT_EQ(layout.body_pixel_width, 258);
    EXPECT_EQ(layout.body_pixel_height, 102);
    EXPECT_EQ(layout.body_screen_y, 1040 - 102);
    const WindowBounds w = dock_window_rect(layout, dock.scale);
    // The window starts one margin before the body, and the margin is scaled too: 8 * 1.5 = 12
    // pixels.
    EXPECT_EQ(w.x, layout.body_screen_x - 12);
    EXPECT_EQ(w.width, 282);  // ceil(188 * 1.5)
    EXPECT_EQ(w.height, 126);
}

// Body, panel and window values are in unscaled window coordinates, while the anchor is a position
// on the screen.
struct SideCase {
    const char* what;
    Placement placement;
    DockAnchor anchor;
    bool vertical_setting;
    float body_x;
    float body_y;
    float panel_x;
    float panel_y;
    float window_width;
    float window_height;
};

class PanelSideTest : public ::testing::TestWithParam<SideCase> {};

// Three tiles with the settings panel (344 x 354) open.
TEST_P(PanelSideTest, SettingsPanelOpensWhereThereIsRoom) {
    const SideCase& c = GetParam();
    Dock dock = test::full_hd_dock(c.placement, c.anchor);
    dock.tiles = test::numbered_items(3);
    dock.panel = DockPanel::of(DockPanelKind::Settings);
    const DockLayout layout = place_dock(dock, dock.panel, c.vertical_setting);
    ASSERT_TRUE(layout.attached);
    ASSERT_TRUE(layout.settings.present);
    // Width and height are compared with themselves, so this checks only where the body sits in
    // the window.
    expect_rect(layout.body, c.body_x, c.body_y, layout.body.width, layout.body.height);
    EXPECT_FLOAT_EQ(layout.settings.panel.x, c.panel_x) << c.what;
    EXPECT_FLOAT_EQ(layout.settings.panel.y, c.panel_y) << c.what;
    EXPECT_FLOAT_EQ(layout.window_size.width, c.window_width) << c.what;
    EXPECT_FLOAT_EQ(layout.window_size.height, c.window_height) << c.what;

    // The panel never moves the body on the screen.
    Dock bare = dock;
    // The same dock without the panel must land on the same screen pixel. The body's offset inside
    // the window changes with the panel's side, so the window has to move and grow around it.
    bare.panel = DockPanel::none();
    const DockLayout without = place_dock(bare, bare.panel, c.vertical_setting);
    EXPECT_EQ(layout.body_screen_x, without.body_screen_x);
    EXPECT_EQ(layout.body_screen_y, without.body_screen_y);
}

// Beside a column the window is 8 + 68 + 8 + 344 + 8 = 436 wide; above or below a row it is 8 +
// 354 + 8 + 68 + 8 = 446 high, with the body centred at 8 + (344 - 172) / 2 = 94. Opening above
// needs 354 + 8 = 362 free pixels over the body, which is why an anchor at 361 flips the panel
// below and 362 doesn't.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelSideTest,
    ::testing::Values(
        SideCase{"vertical on the right edge opens left",
                 Placement::Right,
                 {0, 300},
                 false,
                 360,
                 8,
                 8,
                 8,
                 436,
                 370},
        SideCase{
            "vertical on the left edge opens right", Placement::Left, {0, 300}, false, 8, 8, 84, 8, 436, 370},
        SideCase{
            "free vertical on the right half", Placement::None, {1500, 300}, true, 360, 8, 8, 8, 436, 370},
        SideCase{"free vertical on the left half", Placement::None, {200, 300}, true, 8, 8, 84, 8, 436, 370},
        SideCase{"horizontal at the bottom opens above",
                 Placement::Bottom,
                 {kUnset, kUnset},
                 false,
                 94,
                 370,
                 8,
                 8,
                 360,
                 446},
        SideCase{"horizontal at the top opens below",
                 Placement::Top,
                 {kUnset, kUnset},
                 false,
                 94,
                 8,
                 8,
                 84,
                 360,
                 446},
        SideCase{"free just short of room above opens below",
                 Placement::None,
                 {100, 361},
                 false,
                 94,
                 8,
                 8,
                 84,
                 360,
                 446},
        SideCase{"free with room above opens above",
                 Placement::None,
                 {100, 362},
                 false,
                 94,
                 370,
                 8,
                 8,
                 360,
                 446}));

// The panel is centred on the body but never starts before the margin. With the 172 long body of
// the cases above, centring would give 8 + 86 - 177 = -83, so it was held at 8; here the body is
// long enough for the true centre.
TEST(PanelSideTest, VerticalPanelIsCentredOnALongBody) {
    Dock dock = test::full_hd_dock(Placement::Left, DockAnchor{0, 0});
    dock.tiles = test::numbered_items(7);  // 380 long: longer than the 354 panel
    dock.panel = DockPanel::of(DockPanelKind::Settings);
    const DockLayout layout = place_dock(dock, dock.panel, false);
    EXPECT_FLOAT_EQ(layout.settings.panel.y, 21);  // 380 / 2 + 8 - 177
    EXPECT_FLOAT_EQ(layout.window_size.height, 396);
}

TEST(TileCard, CardForAScrolledAwayTileTakesNoSpace) {
    const auto tiles = test::numbered_items(10);
    // Offset 3 shows tiles 3 to 9, so demo:0 exists but has no slot to attach a card to. The
    // layout must then equal that of a dock with no panel, without an empty gap.
    const DockLayout bare = layout_dock(tiles, 3, DockPanel::none(), 1.0F, Side::Above, false);
    const DockLayout hidden = layout_dock(tiles, 3, DockPanel::tile_card("demo:0"), 1.0F, Side::Above, false);
    EXPECT_FALSE(hidden.attached);
    EXPECT_FALSE(hidden.card.present);
    EXPECT_EQ(hidden.window_size, bare.window_size);
    EXPECT_EQ(hidden.body, bare.body);

    // A key matching no tile, as when its tile has gone while the card was open, is handled in the
    // same way.
    const DockLayout gone = layout_dock(tiles, 3, DockPanel::tile_card("exe:gone"), 1.0F, Side::Above, false);
    EXPECT_FALSE(gone.attached);
}

TEST(TileCard, CardSitsOverItsTileAndCarriesItsRectangle) {
    const auto tiles = test::numbered_items(10);
    const DockLayout layout = layout_dock(tiles, 3, DockPanel::tile_card("demo:5"), 1.0F, Side::Above, false);
    ASSERT_TRUE(layout.card.present);
    ASSERT_TRUE(layout.card.tile_present);
    // Slots count from the first visible tile: with offset 3, tile 5 is in slot 5 - 3 = 2.
    const TileSlot& slot = layout.slots[2];
    EXPECT_EQ(slot.tile_index, 5U);
    EXPECT_EQ(layout.card.tile, slot.rect());
    // The card is centred on its tile: slot x is 20 + 2 * 52 = 124, its centre 146, and half the
    // card width of 250 is 125, so the card starts at 21.
    expect_rect(layout.card.card, slot.x + 22 - 125, 8, 250, 96);
    expect_rect(layout.card.button, slot.x + 22 - 125 + 12, 8 + 56, 226, 32);
    EXPECT_FLOAT_EQ(layout.body.y, 112);
    EXPECT_FLOAT_EQ(layout.window_size.height, 96 + 68 + 24);
}

TEST(TileCard, CardOfTheFirstTileIsClampedToTheWindowEdge) {
    const auto tiles = test::numbered_items(2);
    const DockLayout layout = layout_dock(tiles, 0, DockPanel::tile_card("demo:0"), 1.0F, Side::Below, false);
    ASSERT_TRUE(layout.card.present);
    // Content 250 wide: the body (120) is centred in it and the card starts at the margin.
    EXPECT_FLOAT_EQ(layout.body.x, 73);
    // The tile's centre is 73 + 12 + 22 = 107, which would put the card at 107 - 125 = -18; it is
    // held at the margin of 8. Its y is margin 8 + body 68 + gap 8 = 84.
    expect_rect(layout.card.card, 8, 84, 250, 96);
    EXPECT_FLOAT_EQ(layout.window_size.width, 266);
}

TEST(TileCard, VerticalCardFollowsItsTileDown) {
    const auto tiles = test::numbered_items(7);
    const DockLayout layout = layout_dock(tiles, 0, DockPanel::tile_card("demo:6"), 1.0F, Side::Right, true);
    ASSERT_TRUE(layout.card.present);
    // Slot centre 20 + 6 * 52 + 22 = 354; card top clamped to 380 + 8 - 96.
    expect_rect(layout.card.card, 84, 292, 250, 96);
}

struct PageCase {
    DockPanelKind kind;
    PageKind page;
    SizeF size;
    // Zero in the table stands for a page whose close rectangle has no width.
    float close_width;
};

class PageLayoutTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageLayoutTest, PagesAlignWithTheBodysRightEnd) {
    const PageCase& c = GetParam();
    const auto tiles = test::numbered_items(7);  // body 380 long
    const DockLayout layout = layout_dock(tiles, 0, DockPanel::of(c.kind), 1.0F, Side::Above, false);
    ASSERT_EQ(layout.page_kind, c.page);
    EXPECT_FALSE(layout.settings.present);
    EXPECT_FALSE(layout.card.present);
    // Every page is wider than the body, which is centred in it; the page starts at the margin.
    expect_rect(layout.page.page, 8, 8, c.size.width, c.size.height);
    // The About page gives (410 - 380) / 2 + 8 = 23. The Language page is 380 wide like the body,
    // so both start at 8.
    EXPECT_FLOAT_EQ(layout.body.x, (c.size.width - 380) / 2 + 8);
    EXPECT_FLOAT_EQ(layout.page.close.width, c.close_width);
    // Above the body lie the margin, the page and a gap of 8, so for the About page the body
    // starts at 448 + 16 = 464.
    EXPECT_FLOAT_EQ(layout.body.y, c.size.height + 16);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageLayoutTest,
    ::testing::Values(PageCase{DockPanelKind::LanguagePage, PageKind::Language, {380, 200}, 0},
                      PageCase{DockPanelKind::AboutPage, PageKind::About, {410, 448}, 64},
                      PageCase{DockPanelKind::UserGuidePage, PageKind::UserGuide, {450, 494}, 64}));

TEST(PageLayoutTest, SettingsPanelEndsWhereALongerBodyEnds) {
    const auto tiles = test::numbered_items(7);
    const DockLayout layout =
        layout_dock(tiles, 0, DockPanel::of(DockPanelKind::Settings), 1.0F, Side::Above, false);
    ASSERT_TRUE(layout.settings.present);
    // The body ends at 8 + 380 = 388, so the 344 wide panel starts at 44, the base of the x values
    // below. Unlike a tile card, it follows the end of the body and not a tile.
    EXPECT_FLOAT_EQ(layout.settings.panel.right(), layout.body.right());
    expect_rect(layout.settings.done, 44 + 268, 8 + 312, 58, 28);
    EXPECT_FLOAT_EQ(layout.settings.opacity_track.x0, 44 + 24);
    EXPECT_FLOAT_EQ(layout.settings.opacity_track.x1, 44 + 320);
}

// Also shows that a page can be laid out with no tiles at all. The optional parts are left empty,
// not given zero-sized rectangles, so code using them has to check first.
TEST(PageLayoutTest, LanguagePageHasNoSeparatorsOrContent) {
    const DockLayout layout =
        layout_dock({}, 0, DockPanel::of(DockPanelKind::LanguagePage), 1.0F, Side::Above, false);
    EXPECT_FALSE(layout.page.header_separator.has_value());
    EXPECT_FALSE(layout.page.footer_separator.has_value());
    EXPECT_FALSE(layout.page.content.has_value());
    expect_rect(layout.page.chinese, 8 + 24, 8 + 108, 158, 50);
}

}  // namespace
}  // namespace velora
