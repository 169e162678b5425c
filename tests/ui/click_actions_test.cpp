/*
 * Drives a dock with a simulated pointer and checks what presses do on tiles, on the bare body and
 * on the language page, also while a card or the settings are open. The dock tests settle the
 * state, rest the pointer on a target and then press; results are read from the dock, the sent
 * commands and the recorded saves. Tests that look at commands connect the monitor first. The
 * slider tests at the end need no dock and call the mapping functions directly.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "dock_steps.h"
#include "layout/dock_layout.h"
#include "ui/pointer_input.h"
#include "ui/visibility.h"

namespace velora {
namespace {

using namespace std::chrono_literals;
using test::item;

class ClickTest : public ::testing::Test, public test::DockSteps {
  protected:
    void hover_tile(std::size_t index) { rest_on_tile(test::kPrimary, index); }
    // Two units in from the body's corner lies on the body but on no tile, so a press there can
    // start a dock drag.
    void hover_body_gap() {
        rest_on(test::kPrimary, [](const DockLayout& l) { return PointF{l.body.x + 2, l.body.y + 2}; });
    }
};

struct TilePressCase {
    const char* name;
    PlaybackState state;
    bool controllable;
    std::vector<MonitorCommand> expected;
};

// ClickTest already derives from testing::Test, so the parameter comes through WithParamInterface.
// TestWithParam would bring in a second Test base.
class TilePressTest : public ClickTest, public ::testing::WithParamInterface<TilePressCase> {};

TEST_P(TilePressTest, MediaTilePressSendsPlayOrPause) {
    const TilePressCase& c = GetParam();
    connect_monitor();
    MediaItem m = item("exe:player", c.state);
    m.controllable = c.controllable;
    state.items = {m};
    settle();
    hover_tile(0);
    click();
    EXPECT_EQ(commands_sent(), c.expected);
    // The notice is for non-media sound; audio that cannot be controlled gets neither a command
    // nor a notice.
    EXPECT_FALSE(dock().toast.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TilePressTest,
    ::testing::Values(
        TilePressCase{"video_pauses", PlaybackState::Video, true, {PlayPause{"exe:player", false}}},
        TilePressCase{"audio_pauses", PlaybackState::Audio, true, {PlayPause{"exe:player", false}}},
        TilePressCase{"paused_plays", PlaybackState::Paused, true, {PlayPause{"exe:player", true}}},
        TilePressCase{"not_controllable", PlaybackState::Audio, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

class NonMediaPressTest : public ClickTest, public ::testing::WithParamInterface<bool> {};

// The parameter is what the activation callback returns. It changes only the detail line of the
// notice: the title, the duration and the absence of a command are the same either way.
TEST_P(NonMediaPressTest, ReplacesTheTooltipByTheNoticeFor2800ms) {
    const bool activation_starts = GetParam();
    std::vector<std::string> activated;
    state.services.start_activation = [&](const MediaItem& m) {
        activated.push_back(m.key);
        return activation_starts;
    };
    connect_monitor();
    state.items = {item("exe:game", PlaybackState::NonMedia)};
    settle();
    hover_tile(0);
    ASSERT_TRUE(dock().tooltip_visible);
    // The press is stepped by hand and the button stays down, so the clock still stands at the
    // moment of the press when the expiry is compared below.
    desktop.buttons.left = true;
    step();
    EXPECT_EQ(activated, std::vector<std::string>{"exe:game"});
    EXPECT_TRUE(commands_sent().empty());
    ASSERT_TRUE(dock().toast.has_value());
    EXPECT_EQ(dock().toast->title, "Non-media sound can't be paused here");
    EXPECT_EQ(dock().toast->detail, activation_starts
                                        ? "Switched to the app window — handle it there"
                                        : "This sound isn't media-controlled — handle it in the app");
    EXPECT_EQ(dock().toast->expiry, desktop.fake_clock.now() + 2800ms);
    EXPECT_FALSE(dock().tooltip_visible);
    // The end is exclusive: after 2799 ms the notice is still up, and at exactly 2800 ms it is
    // gone.
    step(2799ms);
    EXPECT_TRUE(dock().toast.has_value());
    step(1ms);
    EXPECT_FALSE(dock().toast.has_value());
}

INSTANTIATE_TEST_SUITE_P(Activation, NonMediaPressTest, ::testing::Bool());

TEST_F(ClickTest, TwoRightPressesOpenAndCloseTheTileCard) {
    state.items = {item("exe:a"), item("exe:b")};
    settle();
    hover_tile(1);
    click(true);
    ASSERT_TRUE(dock().panel.is_tile_card());
    // The panel remembers its tile by key and not by index, so it can tell when that tile has
    // gone.
    EXPECT_EQ(dock().panel.key, dock().tiles[1].key);
    click(true);
    EXPECT_TRUE(dock().panel.is_none());
}

TEST_F(ClickTest, CardWhoseTileWentAwayClosesWithItsCaptureAndFeedback) {
    state.items = {item("exe:a"), item("exe:b")};
    settle();
    hover_tile(1);
    click(true);
    ASSERT_EQ(dock().panel.key, "exe:b");
    // The feedback and the capture are set by hand to give the closing card something to clear.
    // Ten seconds ahead keeps the feedback from simply running out during the step.
    dock().switched_until = desktop.fake_clock.now() + 10s;
    dock().pointer_capture = PointerCapture::volume_drag("exe:b");
    state.items = {item("exe:a")};
    step();
    EXPECT_TRUE(dock().panel.is_none());
    EXPECT_FALSE(dock().panel_close_at.has_value());
    EXPECT_FALSE(dock().switched_until.has_value());
    EXPECT_FALSE(dock().pointer_capture.active());
}

TEST_F(ClickTest, BodyPressWithSettingsOpenClosesThemWithoutADrag) {
    settle();
    hover_body_gap();
    open_panel(state, DockPanel::of(DockPanelKind::Settings));
    settle();
    // The pointer is placed again because opening the panel may have changed the layout that the
    // first position came from.
    hover_body_gap();
    ASSERT_EQ(dock().panel.kind, DockPanelKind::Settings);
    desktop.buttons.left = true;
    step();
    EXPECT_TRUE(dock().panel.is_none());
    // The press is used up by closing the panel; the same press with no panel open would start a
    // drag.
    EXPECT_FALSE(dock().pointer_capture.active());
}

TEST_F(ClickTest, BodyPressStartsADragThatRecordsThePlacementOnRelease) {
    settle();
    hover_body_gap();
    desktop.buttons.left = true;
    step();
    EXPECT_EQ(dock().pointer_capture.kind, PointerCaptureKind::DockDrag);
    // Emptied after the press, so that the saves counted below belong to the move and the release
    // alone.
    saved.clear();
    step();
    ASSERT_TRUE(desktop.cursor.has_value());
    move_to({desktop.cursor->x + 40, desktop.cursor->y - 30});
    EXPECT_TRUE(saved.empty());
    desktop.buttons.left = false;
    step();
    ASSERT_EQ(saved.size(), 1U);
    ASSERT_EQ(saved[0].places.size(), 1U);
    EXPECT_EQ(saved[0].places[0].display_key, dock().display.device_name);
}

TEST_F(ClickTest, BeforeALanguageIsChosenPressesOutsideThePageChangeNothing) {
    // Cleared in both copies, so that the missing language does not itself count as an unsaved
    // change.
    state.settings.language.reset();
    state.saved_settings.language.reset();
    state.items = {item("exe:a")};
    settle();
    ASSERT_EQ(dock().panel.kind, DockPanelKind::LanguagePage);
    hover_body_gap();
    click();
    click(true);
    EXPECT_EQ(dock().panel.kind, DockPanelKind::LanguagePage);
    EXPECT_FALSE(dock().pointer_capture.active());

    // Choosing a language closes the page, renames the tray icon and is saved once, all from this
    // one click.
    rest_on(test::kPrimary, [](const DockLayout& l) { return l.page.english.centre(); });
    saved.clear();
    click();
    EXPECT_EQ(state.settings.language, Language::English);
    EXPECT_TRUE(dock().panel.is_none());
    EXPECT_EQ(desktop.tray_tip, "Velora Media Control · Double-click to show/hide, right-click for menu");
    EXPECT_EQ(saved.size(), 1U);
}

struct SliderCase {
    float x;
    std::uint8_t opacity;
    float volume;
};

class SliderTest : public ::testing::TestWithParam<SliderCase> {};

// The track runs from x 100 to 200. At 142.5 the fraction is 0.425: opacity is 30 + 70 * 0.425 =
// 59.75, rounded to 60, and volume is rounded to whole percent, 0.43. Positions off either end
// give the value of that end.
TEST_P(SliderTest, MapsTheTrackAndClamps) {
    const SliderTrack track{100.0F, 200.0F, 10.0F};
    EXPECT_EQ(opacity_from_slider(track, GetParam().x), GetParam().opacity);
    EXPECT_FLOAT_EQ(volume_from_slider(track, GetParam().x), GetParam().volume);
}

INSTANTIATE_TEST_SUITE_P(Positions, SliderTest,
                         ::testing::Values(SliderCase{50.0F, 30, 0.0F}, SliderCase{100.0F, 30, 0.0F},
                                           SliderCase{150.0F, 65, 0.5F}, SliderCase{142.5F, 60, 0.43F},
                                           SliderCase{200.0F, 100, 1.0F}, SliderCase{250.0F, 100, 1.0F}));

// With equal ends the fraction would be a division by zero. The bottom of the range is expected
// even though the pointer is to the right of the track.
TEST(SliderDegenerateTest, ZeroLengthTrackGivesTheBottomOfTheRange) {
    const SliderTrack flat{100.0F, 100.0F, 10.0F};
    EXPECT_EQ(opacity_from_slider(flat, 150.0F), 30);
    EXPECT_FLOAT_EQ(volume_from_slider(flat, 150.0F), 0.0F);
}

}  // namespace
}  // namespace velora
