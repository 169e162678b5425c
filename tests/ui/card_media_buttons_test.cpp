// The tile card's previous / play-pause / next buttons: where they are hit, what a press sends,
// and that a button the session does not offer does nothing and shows no hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dock_steps.h"
#include "layout/panel_blocks.h"
#include "ui/pointer_input.h"

namespace velora {
namespace {

using test::item;

// The point is in layout coordinates, which here are also the card's own, since the card is placed
// at the origin.
struct CardHitCase {
    const char* name;
    PointF point;
    HotKind kind;
};

class CardMediaHitTest : public ::testing::TestWithParam<CardHitCase> {};

// The card of an entry with a session, placed at (0, 0): buttons at x 148, 178 and 212.
TEST_P(CardMediaHitTest, ButtonsAreHitInclusivelyAndTheRestIsTheCard) {
    // Only the card is filled in, so a hit can come from no other block that the test has set up.
    DockLayout layout;
    layout.card = card_block_at({0, 0}, true);
    EXPECT_EQ(hit_test(layout, GetParam().point).kind, GetParam().kind);
}

// The edges show that both borders belong to a button: previous covers x 148 to 176, 177 is
// already plain card, and play-pause starts at 178. Play-pause is the larger one, 32 units across
// and reaching from y 12 to 44, while the others are 28 across. The "moved down" cases cover the
// controls that sit below the media row. Panel is the answer for card parts that are no control,
// and Nothing begins outside the card.
INSTANTIATE_TEST_SUITE_P(
    Points, CardMediaHitTest,
    ::testing::Values(CardHitCase{"previous_left_edge", {148, 28}, HotKind::PreviousTrack},
                      CardHitCase{"previous_right_edge", {176, 28}, HotKind::PreviousTrack},
                      CardHitCase{"gap_before_play", {177, 28}, HotKind::Panel},
                      CardHitCase{"play_pause_top", {194, 12}, HotKind::PlayPause},
                      CardHitCase{"play_pause_bottom_right", {210, 44}, HotKind::PlayPause},
                      CardHitCase{"next_centre", {226, 28}, HotKind::NextTrack},
                      CardHitCase{"next_right_edge", {240, 42}, HotKind::NextTrack},
                      CardHitCase{"cover_is_no_control", {30, 28}, HotKind::Panel},
                      CardHitCase{"track_text_is_no_control", {100, 20}, HotKind::Panel},
                      CardHitCase{"mute_moved_down", {25, 81}, HotKind::Mute},
                      CardHitCase{"slider_moved_down", {120, 81}, HotKind::Volume},
                      CardHitCase{"button_moved_down", {120, 128}, HotKind::BringToFront},
                      CardHitCase{"below_the_card", {120, 152.5F}, HotKind::Nothing}),
    [](const auto& info) { return std::string(info.param.name); });

// The same points lie inside the three buttons when the row is present. The checks only exclude
// those buttons, because without the row other parts of the card may lie there.
TEST(CardMediaHitTest, ACardWithoutTheRowHasNoMediaButtons) {
    DockLayout layout;
    layout.card = card_block_at({0, 0});
    EXPECT_NE(hit_test(layout, {194, 28}).kind, HotKind::PlayPause);
    EXPECT_NE(hit_test(layout, {160, 28}).kind, HotKind::PreviousTrack);
    EXPECT_NE(hit_test(layout, {226, 28}).kind, HotKind::NextTrack);
}

// The two can_ flags decide about the skip buttons only; whether play-pause is offered follows
// from the state. An empty expected list means that the press must send nothing.
struct PressCase {
    const char* name;
    PlaybackState state;
    bool can_previous;
    bool can_next;
    HotKind button;
    std::vector<MonitorCommand> expected;
    bool hand;
};

class CardMediaPressTest : public test::DockSteps, public ::testing::TestWithParam<PressCase> {
  protected:
    // Reads the layout as currently placed, so the card has to be open before the call. A kind
    // other than the two skip buttons falls through to play-pause.
    PointF centre_of(HotKind kind) {
        const CardBlock& card = placed().card;
        const RectF& r = kind == HotKind::PreviousTrack ? card.previous
                         : kind == HotKind::NextTrack   ? card.next
                                                        : card.play_pause;
        return r.centre();
    }
};

TEST_P(CardMediaPressTest, ActsOnThePressOnlyWhenTheButtonIsOffered) {
    const PressCase& c = GetParam();
    connect_monitor();
    MediaItem m = item("exe:player", c.state);
    m.aumid = "player";
    // Only the NonMedia case is marked as not controllable. Its card still has the media row, as
    // the assertion on media_row requires, so the button is there to be pressed but is not
    // offered.
    m.controllable = c.state != PlaybackState::NonMedia;
    m.can_previous = c.can_previous;
    m.can_next = c.can_next;
    state.items = {m};
    settle();
    rest_on_tile(test::kPrimary, 0);
    click(true);
    ASSERT_TRUE(dock().panel.is_tile_card());
    ASSERT_TRUE(placed().card.media_row);
    rest_on(test::kPrimary, [this, &c](const DockLayout&) { return centre_of(c.button); });
    // The button is hit whether or not it is offered. The offer shows only in the cursor and in
    // what the press sends.
    EXPECT_EQ(dock().hot.kind, c.button);
    EXPECT_EQ(desktop.cursor_shape, c.hand ? platform::CursorShape::Hand : platform::CursorShape::Arrow);
    // Press and release are stepped separately, so that the commands of each can be read on their
    // own.
    desktop.buttons.left = true;
    step();
    // Reading the commands also takes them out, which is why the same call can be expected empty
    // after the release.
    EXPECT_EQ(commands_sent(), c.expected);  // sent on the press, before any release
    desktop.buttons.left = false;
    step();
    EXPECT_TRUE(commands_sent().empty());      // the release sends nothing more
    EXPECT_TRUE(dock().panel.is_tile_card());  // the card stays for the next press
}

// The flag in PlayPause is the state asked for: false for the playing video, true for the paused
// session. In each case with a refused skip button the opposite one is offered, so mixing up the
// two flags would fail. The last case offers both skips and still expects nothing from play-pause.
INSTANTIATE_TEST_SUITE_P(
    Cases, CardMediaPressTest,
    ::testing::Values(
        PressCase{
            "next", PlaybackState::Audio, true, true, HotKind::NextTrack, {NextTrack{"exe:player"}}, true},
        PressCase{"previous",
                  PlaybackState::Paused,
                  true,
                  true,
                  HotKind::PreviousTrack,
                  {PreviousTrack{"exe:player"}},
                  true},
        PressCase{"next_not_offered", PlaybackState::Audio, true, false, HotKind::NextTrack, {}, false},
        PressCase{
            "previous_not_offered", PlaybackState::Audio, false, true, HotKind::PreviousTrack, {}, false},
        PressCase{"pause_while_playing",
                  PlaybackState::Video,
                  false,
                  false,
                  HotKind::PlayPause,
                  {PlayPause{"exe:player", false}},
                  true},
        PressCase{"play_while_paused",
                  PlaybackState::Paused,
                  false,
                  false,
                  HotKind::PlayPause,
                  {PlayPause{"exe:player", true}},
                  true},
        PressCase{"sounding_session_is_not_played_or_paused",
                  PlaybackState::NonMedia,
                  true,
                  true,
                  HotKind::PlayPause,
                  {},
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velora
