/*
 * Checks how the pointer's position and the buttons turn into hover, presses, tooltips and panels.
 * The first two groups call hit_test directly on layouts built by hand. The rest fill the state
 * with items, let the docks settle, move the fake cursor or set its buttons, run steps, and then
 * read the dock's fields, the commands sent or the settings saved. Screen points come from the
 * placed layout, so a dock has to be settled before a test aims at one of its parts. Time is
 * passed to the steps explicitly, which lets the delays be checked to the millisecond.
 */
#include "ui/pointer_input.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "dock_steps.h"
#include "ui/visibility.h"

namespace velora {
namespace {

using namespace std::chrono_literals;
using test::item;
using test::kHighDpi;
using test::kPrimary;

class PointerTest : public test::DockSteps, public ::testing::Test {};

// --- Hit testing on a hand-made layout --------------------------------------------------------------

struct HitCase {
    const char* name;
    PointF point;
    HotKind kind;
    // Cases that expect no tile leave this at 0, and the test then does not compare it.
    std::uint64_t tile = 0;
};

class SlotHitTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(SlotHitTest, EdgesAreInclusiveAndTheFirstTouchingSlotWins) {
    DockLayout layout;
    layout.body = {0, 0, 100, 40};
    // The first slot spans x 10 to 30 and the second 30 to 50, both y 10 to 30. Their tile numbers
    // 4 and 5 differ from the slot positions 0 and 1, so a hit that returned the position in the
    // list would fail.
    layout.slots.push_back({{10, 10, 20, 20}, 4});
    layout.slots.push_back({{30, 10, 20, 20}, 5});  // touches the first at x 30
    const HotControl hit = hit_test(layout, GetParam().point);
    EXPECT_EQ(hit.kind, GetParam().kind);
    // The tile number is compared for tile hits alone; for the body or nothing the test makes no
    // demand on it.
    if (GetParam().kind == HotKind::Tile) {
        EXPECT_EQ(hit.tile_index, GetParam().tile);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Points, SlotHitTest,
    ::testing::Values(HitCase{"top_left_corner", {10, 10}, HotKind::Tile, 4},
                      HitCase{"shared_edge_goes_to_the_first", {30, 20}, HotKind::Tile, 4},
                      HitCase{"just_past_the_shared_edge", {30.01F, 20}, HotKind::Tile, 5},
                      HitCase{"right_edge_of_the_last", {50, 30}, HotKind::Tile, 5},
                      HitCase{"past_the_last", {50.01F, 20}, HotKind::Body},
                      HitCase{"body_far_corner", {100, 40}, HotKind::Body},
                      HitCase{"outside_the_body", {100.01F, 20}, HotKind::Nothing}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PageHitTest, AZeroWidthCloseButtonIsNeverHit) {
    DockLayout layout;
    layout.page_kind = PageKind::Language;
    layout.page.page = {0, 0, 100, 100};
    // Edges count as inside, so a button from x 50 to x 50 would still contain the point (50, 55)
    // by an edge test alone. The expected Panel means that an empty rectangle stands for an absent
    // button; widening it to 10 makes the same point hit Close.
    layout.page.close = {50, 50, 0, 10};
    EXPECT_EQ(hit_test(layout, {50, 55}).kind, HotKind::Panel);
    layout.page.close.width = 10;
    EXPECT_EQ(hit_test(layout, {50, 55}).kind, HotKind::Close);
}

// --- Slot edges on a real dock ---------------------------------------------------------------------

struct EdgeCase {
    const char* name;
    std::size_t dock;
    std::int32_t dx;  // device pixels right of the first slot's left edge
    bool on_tile;
};

class SlotEdgeTest : public test::DockSteps, public ::testing::TestWithParam<EdgeCase> {};

TEST_P(SlotEdgeTest, TheRightEdgePixelStillHitsTheSlot) {
    // The case table rests on a slot 44 units wide: the right edge is 44 device pixels away at
    // scale 1 and 44 * 1.5 = 66 at scale 1.5. One pixel further, 45 or 67, must hit no tile,
    // although a second item exists, because the next slot does not start there.
    const EdgeCase& c = GetParam();
    state.items = {item("exe:a"), item("exe:b")};
    settle();
    rest_on_tile(c.dock, 0);
    // The layout is read after the pointer has come to rest on the tile, so the coordinates belong
    // to the dock in its hovered state.
    const DockLayout layout = placed(c.dock);
    const TileSlot slot = layout.slots[0];
    // Half the slot's height keeps y well inside, so the outcome depends on x alone.
    const platform::Point left = screen(c.dock, {slot.x, slot.y + slot.height / 2});
    // Ties the case table to the real conversion: the distance between the two converted edges has
    // to equal the scaled width. If rounding moved either edge, dx would no longer name the edge
    // pixel, and the test stops here.
    ASSERT_EQ(screen(c.dock, {slot.x + slot.width, 0}).x - left.x,
              static_cast<std::int32_t>(slot.width * dock(c.dock).scale));
    move_to({left.x + c.dx, left.y});
    EXPECT_EQ(dock(c.dock).hovered_tile, c.on_tile ? std::optional<std::size_t>(0) : std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Edges, SlotEdgeTest,
                         ::testing::Values(EdgeCase{"left_edge", kPrimary, 0, true},
                                           EdgeCase{"left_of_it", kPrimary, -1, false},
                                           EdgeCase{"right_edge", kPrimary, 44, true},
                                           EdgeCase{"right_of_it", kPrimary, 45, false},
                                           EdgeCase{"right_edge_scale_1_5", kHighDpi, 66, true},
                                           EdgeCase{"right_of_it_scale_1_5", kHighDpi, 67, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Press and release edges ---------------------------------------------------------------------

class OutsidePressTest : public test::DockSteps, public ::testing::TestWithParam<bool> {};

TEST_P(OutsidePressTest, PressStartedOutsideAndReleasedOverADockIsNoPress) {
    const bool right = GetParam();
    // A reference into the fake desktop, so the assignments below change the button that the next
    // step reads.
    bool& button = right ? desktop.buttons.right : desktop.buttons.left;
    connect_monitor();
    state.items = {item("exe:player", PlaybackState::Video)};
    settle();
    rest_on_tile(kPrimary, 0);
    // Copied before the cursor moves away, so the pointer can return to exactly this tile.
    const platform::Point on_tile = *desktop.cursor;

    move_to({960, 300});  // over no dock
    button = true;
    // This step sees the button go down while the pointer is over no dock. The later move onto the
    // tile with the button still held must not count as a new press, nor the release there as the
    // end of one.
    step();
    move_to(on_tile);
    settle();
    button = false;
    step();
    settle();
    // Reading the commands also empties the queue, so the check after the real click sees nothing
    // older.
    EXPECT_TRUE(commands_sent().empty());
    EXPECT_TRUE(dock().panel.is_none());
    EXPECT_FALSE(dock().pointer_capture.active());

    // The same press begun over the tile does act.
    click(right);
    // The two buttons have different effects: right opens the tile's card, left sends a play or
    // pause command to the monitor.
    if (right) {
        EXPECT_TRUE(dock().panel.is_tile_card());
    } else {
        EXPECT_EQ(commands_sent(), (std::vector<MonitorCommand>{PlayPause{"exe:player", false}}));
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, OutsidePressTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "right" : "left"); });

// --- Tooltip delay ---------------------------------------------------------------------------------

TEST_F(PointerTest, MovingToTheNextTileRestartsTheTooltipDelay) {
    state.items = {item("exe:a"), item("exe:b")};
    settle();
    rest_on_tile(kPrimary, 0);
    // The first tile's tooltip has to be showing, otherwise its absence after the move would prove
    // nothing.
    ASSERT_TRUE(dock().tooltip_visible);
    ASSERT_EQ(dock().hover_key, "exe:a");

    move_to(screen(kPrimary, placed().slots[1].centre()));
    EXPECT_EQ(dock().hover_key, "exe:b");
    EXPECT_FALSE(dock().tooltip_visible);
    // 100 + 39 = 139 ms is one short of the delay, so the tooltip must still be absent. Had the
    // time spent on the first tile been carried over, it would show by now.
    step(100ms);
    step(39ms);
    EXPECT_FALSE(dock().tooltip_visible);
    step(1ms);  // 140 ms after the pointer entered the tile
    EXPECT_TRUE(dock().tooltip_visible);
}

TEST_F(PointerTest, NoTooltipWhileAPanelIsOpen) {
    state.items = {item("exe:a"), item("exe:b")};
    settle();
    open_panel(state, DockPanel::of(DockPanelKind::Settings));
    rest_on_tile(kPrimary, 0);
    // Hovering a tile must neither close the panel nor stop the hover key from following the
    // pointer. Both are needed to show that the open panel is what holds the tooltip back.
    ASSERT_EQ(dock().panel.kind, DockPanelKind::Settings);
    ASSERT_EQ(dock().hover_key, "exe:a");
    // Far longer than the 140 ms after which a tooltip would otherwise appear.
    step(1s);
    EXPECT_FALSE(dock().tooltip_visible);
    EXPECT_FALSE(placed().tooltip_present);
}

// --- Tile card close timer -------------------------------------------------------------------------

class CardTimerTest : public PointerTest {
  protected:
    // Opens the card of tile 1 of three.
    void open_card() {
        // The card belongs to the middle tile, so a neighbour is left at slot 2 for the pointer to
        // leave to.
        state.items = {item("exe:a"), item("exe:b"), item("exe:c")};
        settle();
        rest_on_tile(kPrimary, 1);
        click(true);
        settle();
        ASSERT_TRUE(dock().panel.is_tile_card());
        ASSERT_EQ(dock().panel.key, "exe:b");
    }
};

TEST_F(CardTimerTest, TheGapBetweenCardAndTileKeepsTheCard) {
    open_card();
    const DockLayout layout = placed();
    ASSERT_TRUE(layout.card.present && layout.card.tile_present);
    const RectF card = layout.card.card;
    const RectF tile = layout.card.tile;
    // Both heights tried below assume this order, with the card above the body and a gap between
    // them.
    ASSERT_LT(card.bottom(), layout.body.y);  // the card sits above the body
    const float x = tile.x + tile.width / 2;
    // Just below the card, outside the body (kind 0), then in the body's padding above the tile.
    for (const float y : {card.bottom() + 2.0F, layout.body.y + 2.0F}) {
        move_to(screen(kPrimary, {x, y}));
        // One second is well past the 320 ms close delay, so a timer started in the gap would have
        // closed the card.
        step(1s);
        EXPECT_TRUE(dock().panel.is_tile_card()) << y;
        // The card must not merely survive: no closing time may have been set at all.
        EXPECT_FALSE(dock().panel_close_at.has_value()) << y;
    }
}

TEST_F(CardTimerTest, LeavingForAnotherTileClosesIt320msLaterUnlessThePointerComesBack) {
    open_card();
    const platform::Point own = *desktop.cursor;
    const platform::Point other = screen(kPrimary, placed().slots[2].centre());

    move_to(other);
    // 300 ms is 20 short of the delay, so the card is still open when the pointer returns.
    step(300ms);
    move_to(own);  // back in time: the timer is cancelled
    EXPECT_FALSE(dock().panel_close_at.has_value());
    // If the first countdown were still running, it would end during this second and close the
    // card.
    step(1s);
    ASSERT_TRUE(dock().panel.is_tile_card());

    move_to(other);  // the timer starts here
    // The count starts afresh, and the earlier 300 ms do not add to it: at 319 ms the card is
    // open, at 320 ms it is gone.
    step(319ms);
    EXPECT_TRUE(dock().panel.is_tile_card());
    step(1ms);
    EXPECT_TRUE(dock().panel.is_none());
}

// --- Presses on the settings panel and the language page -------------------------------------------

TEST_F(PointerTest, PressingTheSelectedOrderSegmentWritesNoFile) {
    settle();
    open_panel(state, DockPanel::of(DockPanelKind::Settings));
    settle();
    // Drops any writes made while settling and opening the panel, so the counts below belong to
    // the clicks.
    saved.clear();
    // Segment 0 stands for the order already in force and segment 1 for ordering by name. With
    // another starting order, the first click would be a real change.
    ASSERT_EQ(state.settings.sort, IconOrder::Playback);
    // Looks up the layout at each call, so the point fits the panel as it is placed at that
    // moment.
    const auto segment = [&](std::size_t i) {
        return screen(kPrimary, placed().settings.order_segments[i].centre());
    };
    move_to(segment(0));
    click();
    settle();
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(dock().panel.kind, DockPanelKind::Settings);

    move_to(segment(1));
    click();
    settle();
    ASSERT_EQ(saved.size(), 1U);
    EXPECT_EQ(saved[0].sort, IconOrder::Name);
}

TEST_F(PointerTest, EnglishOnTheLanguagePageChangesTheTrayTipInTheSameStep) {
    // Both the current and the saved settings lose their language, so neither holds a choice.
    // Settling then brings up the language page without any request, and the tray tip is in
    // Chinese.
    state.settings.language.reset();
    state.saved_settings.language.reset();
    settle();
    ASSERT_EQ(dock().panel.kind, DockPanelKind::LanguagePage);
    ASSERT_EQ(desktop.tray_tip, "Velora Media Control · 双击显示/隐藏，右键菜单");
    rest_on(kPrimary, [](const DockLayout& l) { return l.page.english.centre(); });
    desktop.buttons.left = true;
    // One step with the button held is all that runs, with no release. The new language, the new
    // tip and the closing of the page must therefore all come from the press itself.
    step();
    EXPECT_EQ(state.settings.language, Language::English);
    EXPECT_EQ(desktop.tray_tip, "Velora Media Control · Double-click to show/hide, right-click for menu");
    EXPECT_TRUE(dock().panel.is_none());
}

}  // namespace
}  // namespace velora
