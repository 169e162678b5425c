// The tile card of an entry with a media session: the media row on top, the rest of the card
// below it, and placement by the card's real height.
#include <gtest/gtest.h>

#include "layout/dock_layout.h"
#include "layout/layout_fixtures.h"
#include "layout/panel_blocks.h"

namespace velora {
namespace {

void expect_rect(const RectF& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

std::vector<MediaItem> tiles_with_session(std::size_t count, std::size_t with_session) {
    auto tiles = test::numbered_items(count);
    tiles[with_session].aumid = "Player";
    return tiles;
}

TEST(CardMediaRow, OnlyAnEntryWithASessionGetsIt) {
    auto tiles = tiles_with_session(3, 1);
    const DockLayout plain = layout_dock(tiles, 0, DockPanel::tile_card("demo:0"), 1.0F, Side::Below, false);
    const DockLayout media = layout_dock(tiles, 0, DockPanel::tile_card("demo:1"), 1.0F, Side::Below, false);
    ASSERT_TRUE(plain.card.present && media.card.present);
    EXPECT_FALSE(plain.card.media_row);
    EXPECT_TRUE(media.card.media_row);
    // Without a session the card is exactly the card of before.
    CardBlock before = card_block_at({plain.card.card.x, plain.card.card.y});
    before.tile_present = plain.card.tile_present;
    before.tile = plain.card.tile;
    EXPECT_EQ(plain.card, before);
    EXPECT_FLOAT_EQ(plain.card.card.height, 96);
    EXPECT_FLOAT_EQ(media.card.card.height, 96 + kMediaRowHeight);
    EXPECT_FLOAT_EQ(media.window_size.height - plain.window_size.height, kMediaRowHeight);
}

TEST(CardMediaRow, RowOnTopAndTheRestMovedDownByItsHeight) {
    const PointF o{20, 30};
    const CardBlock plain = card_block_at(o);
    const CardBlock media = card_block_at(o, true);
    expect_rect(media.cover, 32, 38, 40, 40);
    expect_rect(media.previous, 168, 44, 28, 28);
    expect_rect(media.play_pause, 198, 42, 32, 32);
    expect_rect(media.next, 232, 44, 28, 28);
    EXPECT_FLOAT_EQ(media.media_separator.from.y, 30 + kMediaRowHeight);
    // Texts run from the cover to the first button.
    EXPECT_LE(media.track_title.x + media.track_title.width, media.previous.x);
    EXPECT_GE(media.track_title.x, media.cover.x + media.cover.width);
    for (const auto& [a, b] :
         {std::pair{plain.volume_glyph, media.volume_glyph},
          std::pair{plain.volume_slider, media.volume_slider},
          std::pair{plain.volume_percent, media.volume_percent}, std::pair{plain.button, media.button}}) {
        expect_rect(b, a.x, a.y + kMediaRowHeight, a.width, a.height);
    }
    EXPECT_FLOAT_EQ(media.volume_track.y, plain.volume_track.y + kMediaRowHeight);
    EXPECT_FLOAT_EQ(media.separator.from.y, plain.separator.from.y + kMediaRowHeight);
    // Every control lies inside the card.
    for (const RectF& r : {media.cover, media.previous, media.play_pause, media.next, media.button}) {
        EXPECT_TRUE(media.card.contains({r.x, r.y}) && media.card.contains({r.x + r.width, r.y + r.height}));
    }
}

TEST(CardMediaRow, VerticalCardIsCentredAndClampedByItsOwnHeight) {
    const auto tiles = tiles_with_session(7, 6);
    const DockLayout layout = layout_dock(tiles, 0, DockPanel::tile_card("demo:6"), 1.0F, Side::Right, true);
    ASSERT_TRUE(layout.card.present);
    // Slot centre 354; the card is 152 tall, so its top is clamped to 380 + 8 - 152.
    expect_rect(layout.card.card, 84, 236, 250, 152);
    const auto middle = tiles_with_session(7, 3);
    const DockLayout centred =
        layout_dock(middle, 0, DockPanel::tile_card("demo:3"), 1.0F, Side::Right, true);
    // Slot centre 20 + 3 * 52 + 22 = 198: the card's centre.
    EXPECT_FLOAT_EQ(centred.card.card.y + centred.card.card.height / 2, 198);
}

TEST(CardMediaRow, TallerCardOpensBelowWhereItNoLongerFitsAbove) {
    // A free dock whose body sits 110 px below the top of the screen: the plain card (96 + 8)
    // fits above it, the card with the media row (152 + 8) does not.
    Dock dock = test::full_hd_dock(Placement::None, DockAnchor{400, 110});
    dock.tiles = tiles_with_session(2, 1);
    dock.panel = DockPanel::tile_card("demo:0");
    const DockLayout plain = place_dock(dock, dock.panel, false);
    dock.panel = DockPanel::tile_card("demo:1");
    const DockLayout media = place_dock(dock, dock.panel, false);
    ASSERT_TRUE(plain.card.present && media.card.present);
    EXPECT_LT(plain.card.card.y, plain.body.y);  // above
    EXPECT_GT(media.card.card.y, media.body.y);  // below
    EXPECT_EQ(attached_panel_size(dock.tiles, dock.panel), tile_card_size(true));
}

}  // namespace
}  // namespace velora

namespace velora {
namespace {

TEST(TooltipCover, MakesRoomForTheCoverBesideTheTexts) {
    Dock dock = test::full_hd_dock(Placement::None);
    dock.tiles = test::numbered_items(2);
    dock.tiles[1].title = "Song";
    dock.tiles[1].artist = "Band";
    dock.tiles[0] = dock.tiles[1];
    dock.tiles[0].key = "demo:0";
    platform::Bitmap picture;
    picture.width = picture.height = 8;
    picture.pixels.assign(64, 0xFF102030);
    dock.tiles[1].cover = make_cover_art("x", picture);
    const auto tooltip_of = [&dock](std::size_t index) {
        dock.hovered_tile = index;
        dock.hover_key = dock.tiles[index].key;
        dock.tooltip_visible = true;
        DockLayout layout = place_dock(dock, dock.panel, false);
        layout_tooltip(dock, layout, Language::English, test::at(1));
        EXPECT_TRUE(layout.tooltip_present);
        return layout.tooltip;
    };
    const RectF plain = tooltip_of(0);
    const RectF with_cover = tooltip_of(1);
    EXPECT_FLOAT_EQ(with_cover.width - plain.width, kTooltipCoverSpace);
    EXPECT_FLOAT_EQ(with_cover.height, 48 + 16);
}

}  // namespace
}  // namespace velora
