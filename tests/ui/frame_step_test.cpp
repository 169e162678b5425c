/*
 * Drives the frame step of the dock UI through a fake desktop and a fake clock and checks what one
 * or more steps leave behind. The usual test sets up the app state, lets the docks settle, clears
 * the records of desktop calls, drawn docks and written settings, changes one input, steps, and
 * compares the records. Input reaches the step through the state itself, the monitor's snapshot
 * channel and the desktop's cursor, buttons and displays. Because some work falls on multiples of
 * the frame count, tests that count surveys or desktop calls set that count first.
 */
#include "ui/frame_step.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "dock_steps.h"
#include "ui/context_menu.h"
#include "ui/dock_sync.h"
#include "ui/pointer_input.h"
#include "ui/window_messages.h"

namespace velora {
namespace {

using namespace std::chrono_literals;
using platform::fake::CallKind;
using test::item;
using test::kPrimary;

// Googletest builds a new fixture object for each test, so docks, clock and records do not carry
// over from one test to the next.
class FrameStepTest : public ::testing::Test, public test::DockSteps {
  protected:
    // Leaves desktop.enumerations and desktop.menus alone; tests that count surveys therefore read
    // the counter first and compare against that value.
    void clear_records() {
        desktop.calls.clear();
        presented.clear();
        saved.clear();
    }

    // Reads the window rectangle as the last step left it, so the docks must have been settled
    // first. Halves are cut to whole pixels.
    platform::Point body_centre(std::size_t dock) const {
        const WindowBounds& r = state.docks[dock].window_rect;
        return {r.x + r.width / 2, r.y + r.height / 2};
    }

    // Three docks showing three items, settled with the pointer where it is, then held at rest
    // long enough that the steps leave the docks alone; the records start empty.
    void settle_to_rest() {
        // Connecting comes first because it creates the monitors[0] whose channel the next line
        // sends on.
        connect_monitor();
        monitors[0].snapshots.send({item("exe:a"), item("exe:b"), item("exe:c")});
        settle_until_quiet();
        settle();
        state.frame_count = 1;  // away from the topmost and survey multiples
        step();
        // A value in rest_cursor marks docks at rest. A step that redraws them empties it again,
        // so tests check it both before and after the change they make.
        ASSERT_TRUE(state.rest_cursor.has_value()) << "the docks never came to rest";
        clear_records();
    }
};

// At rest a step moves only the frame clocks; everything that can change the docks still reaches
// them on the next step.
TEST_F(FrameStepTest, AtRestTheFrameClocksStillMoveWithEveryStep) {
    settle_to_rest();
    for (int i = 0; i < 10; ++i) {
        step();
    }
    ASSERT_TRUE(state.rest_cursor.has_value());
    // The equality also needs the clock to stand still once the step has stamped the dock; any
    // advance has to come before the stamp.
    for (const Dock& d : state.docks) {
        EXPECT_EQ(d.last_frame, desktop.fake_clock.now());
    }
    EXPECT_TRUE(presented.empty());
    EXPECT_TRUE(saved.empty());
}

TEST_F(FrameStepTest, AtRestASnapshotWithAnotherItemRedrawsEveryDock) {
    settle_to_rest();
    monitors[0].snapshots.send({item("exe:a"), item("exe:b"), item("exe:c"), item("exe:d")});
    step();
    // Comparing the whole vector checks more than the set of docks: each index must appear exactly
    // once and in dock order.
    EXPECT_EQ(presented, (std::vector<std::size_t>{0, 1, 2}));
    for (const Dock& d : state.docks) {
        EXPECT_EQ(d.tiles.size(), 4U);
    }
    EXPECT_FALSE(state.rest_cursor.has_value());
}

TEST_F(FrameStepTest, AtRestItemsChangedWithoutASnapshotStillReachTheTiles) {
    settle_to_rest();
    // Shortens the list behind the monitor's back. Rest must therefore depend on the items
    // themselves and not only on whether a snapshot arrived; otherwise the docks would keep
    // showing three tiles.
    state.items.pop_back();
    step();
    EXPECT_EQ(presented, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(dock().tiles.size(), 2U);
}

TEST_F(FrameStepTest, AtRestThePointerEnteringADockWakesIt) {
    settle_to_rest();
    // Pins the starting value, so the rise checked below can only come from the single step taken
    // after the cursor moves.
    ASSERT_EQ(dock().activity, 0.0F);
    desktop.cursor = body_centre(kPrimary);
    step();
    EXPECT_GT(dock().activity, 0.0F);
    EXPECT_TRUE(dock().animating);
    // Stops the test here when nothing was drawn, since the next line reads element 0.
    ASSERT_FALSE(presented.empty());
    EXPECT_EQ(presented[0], kPrimary);
}

TEST_F(FrameStepTest, AtRestWithThePointerStillOnADockARightPressOpensTheMenu) {
    connect_monitor();
    monitors[0].snapshots.send({item("exe:a")});
    settle_until_quiet();
    // On the body beside the tile: the dock stays awake, no tile is hovered.
    rest_on(kPrimary, [](const DockLayout& l) {
        return PointF{l.body.x + 2.0F, l.body.y + l.body.height / 2.0F};
    });
    state.frame_count = 1;
    step();
    ASSERT_TRUE(state.rest_cursor.has_value());
    ASSERT_EQ(dock().activity, 1.0F);  // the pointer keeps the dock awake, yet nothing moves
    // The activity time keeps following the clock while the pointer rests on the dock, even though
    // the step has nothing to draw.
    EXPECT_EQ(dock().last_active, desktop.fake_clock.now());
    desktop.on_menu = [](const platform::fake::MenuRecord&) { return 0; };
    // The button was up during the previous step, so the next step sees a fresh press and opens
    // exactly one menu.
    desktop.buttons.right = true;
    step();
    ASSERT_EQ(desktop.menus.size(), 1U);
    EXPECT_EQ(desktop.menus[0].owner, dock().window);
}

TEST_F(FrameStepTest, AtRestAMenuCommandOpensItsPanelAtTheNextStep) {
    settle_to_rest();
    // The command runs between two steps, outside the frame step. What it changes has to end the
    // rest by itself, because neither pointer nor snapshot does so here.
    ASSERT_TRUE(run_menu_command(state, kCommandSettings));
    step();
    EXPECT_TRUE(dock().panel.kind == DockPanelKind::Settings);
    // Searches the record rather than comparing all of it, so other docks may be drawn in the same
    // step without failing the test.
    EXPECT_NE(std::find(presented.begin(), presented.end(), kPrimary), presented.end());
}

TEST_F(FrameStepTest, AtRestAToastStillExpiresAndTheDockRedraws) {
    settle_to_rest();
    dock().toast =
        Toast{"Nothing to bring to the front", std::nullopt, desktop.fake_clock.now() + kToastLifetime};
    // The toast is placed by hand, so the dock is marked by hand too. The step that follows draws
    // it, and clearing the records afterwards leaves only later drawing to be counted, including
    // the one that removes the toast.
    dock().dirty = true;
    step();
    clear_records();
    // The bound of 200 steps turns a toast that stays for good into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 200 && dock().toast.has_value(); ++i) {
        step();
    }
    EXPECT_FALSE(dock().toast.has_value());
    EXPECT_GE(desktop.fake_clock.now(), dock().last_frame);
    EXPECT_FALSE(presented.empty());
}

TEST_F(FrameStepTest, AtRestAChangedSettingIsWrittenAndTheDisplayFlagSurveys) {
    settle_to_rest();
    state.settings.screen_only = true;
    step();
    ASSERT_EQ(saved.size(), 1U);
    EXPECT_TRUE(saved[0].screen_only);
    // The settings change ended the rest, so the docks have to settle again before the display
    // flag is tried on its own.
    settle();
    // Keeps the next steps away from the regular survey on every 45th frame, so the one extra
    // enumeration below is due to the flag.
    state.frame_count = 1;
    step();
    ASSERT_TRUE(state.rest_cursor.has_value());
    const int enumerations = desktop.enumerations;
    state.displays_dirty = true;
    step();
    EXPECT_EQ(desktop.enumerations, enumerations + 1);
    EXPECT_FALSE(state.displays_dirty);
}

// Idle memory goes back once the docks have been quiet a while, once per quiet stretch, and
// anything drawn starts a new stretch. Snapshots that change nothing drawn keep the stretch going.
TEST_F(FrameStepTest, QuietDocksGiveBackIdleMemoryOncePerQuietStretch) {
    int released = 0;
    // Replaces the service with a counter, which lets the test see how often memory is given back.
    state.services.release_idle_memory = [&released] { ++released; };
    settle_to_rest();
    // Time to the release, counted from the last step that drew; unchanged snapshots keep coming.
    const auto quiet_until_release = [&](int expected) {
        const platform::Instant from = desktop.fake_clock.now();
        // Ends as soon as the expected count is reached. With no release it gives up after 1500
        // steps, and the checks on the count then fail.
        for (int i = 0; i < 1500 && released < expected; ++i) {
            if (i % 45 == 0) {
                monitors[0].snapshots.send(state.items);
            }
            step();
        }
        return desktop.fake_clock.now() - from;
    };
    // The elapsed time is ignored here because the quiet stretch began during settle_to_rest,
    // before this call started its measurement.
    quiet_until_release(1);
    ASSERT_EQ(released, 1);
    for (int i = 0; i < 1500; ++i) {
        step();
    }
    EXPECT_EQ(released, 1) << "given back again without anything drawn in between";

    // Two items in place of three change the tiles, so this step draws and a new stretch starts at
    // its time.
    monitors[0].snapshots.send({item("exe:a"), item("exe:b")});
    step();
    ASSERT_FALSE(presented.empty());
    const auto waited = quiet_until_release(2);
    EXPECT_EQ(released, 2);
    EXPECT_GE(waited, kIdleMemoryReleaseAfter);
    // The condition is looked at only once per step, so the release may come up to one step, 20
    // ms, after the limit.
    EXPECT_LE(waited, kIdleMemoryReleaseAfter + 20ms);
}

TEST_F(FrameStepTest, DocksDrawnEverySecondNeverGiveBackIdleMemory) {
    int released = 0;
    state.services.release_idle_memory = [&released] { ++released; };
    settle_to_rest();
    // Round 0 sends two items where three are shown, round 1 brings the third back, and so on, so
    // every round changes the tiles. The 40 rounds of 50 steps make 2000 steps, more than the 1500
    // the test above allows for a release, so a count of zero is due to the drawing.
    for (int second = 0; second < 40; ++second) {
        if (second % 2 == 0) {
            monitors[0].snapshots.send({item("exe:a"), item("exe:b")});
        } else {
            monitors[0].snapshots.send({item("exe:a"), item("exe:b"), item("exe:c")});
        }
        for (int i = 0; i < 50; ++i) {
            step();
        }
    }
    EXPECT_FALSE(presented.empty());
    EXPECT_EQ(released, 0);
}

TEST_F(FrameStepTest, WithNothingHappeningNoDockIsDirtyAndNoFileIsWritten) {
    connect_monitor();
    monitors[0].snapshots.send({item("exe:a"), item("exe:b"), item("exe:c")});
    settle_until_quiet();
    ASSERT_EQ(state.docks.size(), 3U);
    ASSERT_EQ(state.docks[0].tiles.size(), 3U);
    clear_records();
    state.frame_count = 1;  // away from the topmost and survey multiples
    // The count starts at 1 and ten steps bring it to 11, short of the topmost pass at 20. That is
    // why the list of desktop calls can be expected to stay empty.
    for (int i = 0; i < 10; ++i) {
        // An equal snapshot is taken in at every step; only a difference in content may mark a
        // dock dirty.
        monitors[0].snapshots.send({item("exe:a"), item("exe:b"), item("exe:c")});
        step();
        EXPECT_FALSE(any_dock_dirty());
    }
    EXPECT_TRUE(saved.empty());
    EXPECT_TRUE(presented.empty());
    EXPECT_TRUE(desktop.calls.empty());
}

TEST_F(FrameStepTest, OnlyTheNewestQueuedSnapshotIsShownAndEveryDockRedraws) {
    connect_monitor();
    settle_until_quiet();
    clear_records();
    monitors[0].snapshots.send({item("exe:first")});
    monitors[0].snapshots.send({item("exe:second")});
    monitors[0].snapshots.send({item("exe:third")});
    // One step empties the whole queue and keeps the last entry. The docks are drawn once for it,
    // not once for each of the three snapshots.
    step();
    ASSERT_EQ(state.items.size(), 1U);
    EXPECT_EQ(state.items[0].key, "exe:third");
    EXPECT_EQ(presented, (std::vector<std::size_t>{0, 1, 2}));
}

TEST_F(FrameStepTest, EndedMonitorIsRestartedOncePerStepAndDocksRedraw) {
    connect_monitor();
    settle_until_quiet();
    clear_records();
    monitors[0].snapshots.send({item("exe:last-words")});
    // Assigning an empty sender drops the old one and closes the channel while the last snapshot
    // is still queued. The step has to take that snapshot in before it replaces the monitor, or
    // the item would be lost.
    monitors[0].snapshots = Sender<MediaSnapshot>{};
    step();
    EXPECT_EQ(monitors.size(), 2U);
    ASSERT_EQ(state.items.size(), 1U);
    EXPECT_EQ(state.items[0].key, "exe:last-words");
    EXPECT_EQ(presented.size(), 3U);

    // The new thread keeps the link alive: no further restart.
    step();
    EXPECT_EQ(monitors.size(), 2U);
}

TEST_F(FrameStepTest, NoMonitorMeansNoIntakeAndNoRestart) {
    // The items are put in directly and no link exists, so a step must not read the missing link
    // as an ended monitor.
    state.items = {item("demo:one")};
    settle_until_quiet();
    EXPECT_TRUE(monitors.empty());
    EXPECT_EQ(state.items.size(), 1U);
}

TEST_F(FrameStepTest, TopmostEveryTwentiethStepAndSurveyEveryFortyFifth) {
    settle_until_quiet();
    clear_records();
    // Starting from zero makes the loop's steps carry the numbers 1 to 90.
    state.frame_count = 0;
    const int enumerations = desktop.enumerations;
    for (int i = 0; i < 90; ++i) {
        step();
    }
    // Each pass makes one call for each of the three docks, so four passes give 12.
    EXPECT_EQ(desktop.count(CallKind::Topmost), 4U * 3U);  // steps 20, 40, 60, 80
    EXPECT_EQ(desktop.enumerations, enumerations + 2);     // steps 45, 90
}

TEST_F(FrameStepTest, DisplayChangeFlagSurveysAtTheNextStep) {
    settle_until_quiet();
    state.frame_count = 1;
    const int enumerations = desktop.enumerations;
    // Removing a display gives the survey a visible result: the docks go from three to two.
    desktop.displays.pop_back();
    state.displays_dirty = true;
    step();
    EXPECT_EQ(desktop.enumerations, enumerations + 1);
    EXPECT_FALSE(state.displays_dirty);
    EXPECT_EQ(state.docks.size(), 2U);
}

TEST_F(FrameStepTest, SettingsChangeIsWrittenOnceAtTheEndOfTheStep) {
    settle_until_quiet();
    clear_records();
    state.settings.screen_only = true;
    step();
    ASSERT_EQ(saved.size(), 1U);
    EXPECT_TRUE(saved[0].screen_only);
    // The written settings become the new reference, so the second step finds no difference and
    // writes nothing.
    EXPECT_EQ(state.saved_settings, state.settings);
    step();
    EXPECT_EQ(saved.size(), 1U);
}

TEST_F(FrameStepTest, WriteWaitsWhileADockHoldsACapture) {
    settle_until_quiet();
    clear_records();
    desktop.buttons.left = true;
    step();
    // The capture is set after a step has already seen the button down, so the following steps see
    // a held button, neither a new press nor a release.
    state.docks[1].pointer_capture = PointerCapture::opacity_drag();
    // Three different values pass while the capture lasts. After the release only the last one,
    // 40, is written, in a single write.
    for (std::uint8_t opacity : {80, 60, 40}) {
        state.settings.opacity = opacity;
        step();
    }
    EXPECT_TRUE(saved.empty());
    desktop.buttons.left = false;
    step();
    ASSERT_EQ(saved.size(), 1U);
    EXPECT_EQ(saved[0].opacity, 40);
}

TEST_F(FrameStepTest, HiddenDocksAreNotSteppedButSettingsAreStillSaved) {
    settle_until_quiet();
    state.docks_hidden = true;
    // Acts as a probe: a dock that was stepped would be drawn and lose the mark, so finding it
    // still set shows that the step passed the dock by.
    state.docks[0].dirty = true;
    clear_records();
    state.settings.vertical = true;
    step();
    EXPECT_TRUE(presented.empty());
    EXPECT_EQ(saved.size(), 1U);
    EXPECT_TRUE(state.docks[0].dirty);
}

// The expected values follow from a window of seven tiles: the largest scroll is the tile count
// minus 7, not below 0. Nine tiles give 2, eight give 1, and seven or fewer give 0.
struct ScrollCase {
    int tiles_left;
    std::uint64_t scroll_after;
};

// FrameStepTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ScrollClampTest : public FrameStepTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollClampTest, FewerTilesPullTheScrollBackToTheLastFullWindow) {
    for (int i = 0; i < 10; ++i) {
        state.items.push_back(item("exe:app" + std::to_string(10 + i)));
    }
    settle_until_quiet();
    dock().scroll = 3;
    settle_until_quiet();
    // Confirms that 3 is a valid scroll for ten tiles (10 - 7) and survives settling, so a smaller
    // value later comes from the removed tiles.
    ASSERT_EQ(dock().scroll, 3U);
    state.items.resize(static_cast<std::size_t>(GetParam().tiles_left));
    clear_records();
    step();
    EXPECT_EQ(dock().scroll, GetParam().scroll_after);
    // The case with ten tiles removes nothing and serves as the control: no dock may be drawn
    // there.
    EXPECT_EQ(presented.empty(), GetParam().tiles_left == 10);  // a dock whose tiles changed is redrawn
}

INSTANTIATE_TEST_SUITE_P(Counts, ScrollClampTest,
                         ::testing::Values(ScrollCase{10, 3}, ScrollCase{9, 2}, ScrollCase{8, 1},
                                           ScrollCase{7, 0}, ScrollCase{2, 0}, ScrollCase{0, 0}));

// The cases show the wait following the system's double-click time within limits: 500 ms is used
// as it is, 100 ms is raised to 300 ms, and for 5000 ms a wait of 1200 ms is already enough.
struct TrayClickCase {
    const char* name;
    std::uint32_t double_click_ms;
    std::chrono::milliseconds waited;
    bool hidden;
    bool shown_after;
};

class TrayClickTest : public ::testing::TestWithParam<TrayClickCase>, public test::UiFixture {};

TEST_P(TrayClickTest, SingleClickOnlyShowsAfterTheDoubleClickWait) {
    const TrayClickCase& c = GetParam();
    desktop.double_click_ms = c.double_click_ms;
    // Calls frame_step directly, so between the click and the second step the clock moves by
    // exactly the time under test. This first step runs before the click is recorded.
    frame_step(state);
    state.docks_hidden = c.hidden;
    state.tray_click_at = desktop.fake_clock.now();
    desktop.fake_clock.advance(c.waited);
    frame_step(state);
    EXPECT_EQ(!state.docks_hidden, c.shown_after);
    // The comparison is strict: a wait of exactly 500 ms counts as over. The click is then
    // forgotten even if the docks were already visible.
    EXPECT_EQ(state.tray_click_at.has_value(), c.waited < tray_single_click_wait(c.double_click_ms));
}

INSTANTIATE_TEST_SUITE_P(Cases, TrayClickTest,
                         ::testing::Values(TrayClickCase{"before_wait", 500, 499ms, true, false},
                                           TrayClickCase{"after_wait", 500, 500ms, true, true},
                                           TrayClickCase{"shown_stays_shown", 500, 600ms, false, true},
                                           TrayClickCase{"short_system_time_raised", 100, 299ms, true, false},
                                           TrayClickCase{"short_system_time_at_300", 100, 300ms, true, true},
                                           TrayClickCase{"long_system_time_capped", 5000, 1200ms, true,
                                                         true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameStepTest, TrayClickWithTheClockGoneBackwardsKeepsWaiting) {
    settle_until_quiet();
    state.docks_hidden = true;
    // The click lies 10 s ahead of the clock, which makes the elapsed time negative. It must count
    // as not yet waited, so the docks stay hidden and the click stays pending.
    state.tray_click_at = desktop.fake_clock.now() + 10s;
    step();
    EXPECT_TRUE(state.docks_hidden);
    EXPECT_TRUE(state.tray_click_at.has_value());
}

TEST_F(FrameStepTest, LanguageChangedInsideTheMenuRetitlesTheTrayAndRedrawsEveryDock) {
    settle_until_quiet();
    desktop.cursor = body_centre(1);
    settle_until_quiet();
    clear_records();
    // The language changes in the middle of the step, while the menu is open. The step has to
    // compare the settings after the menu returns, or the tray text and the other docks would lag
    // behind.
    desktop.on_menu = [this](const platform::fake::MenuRecord&) {
        state.settings.language = Language::Chinese;
        return 0;
    };
    desktop.buttons.right = true;
    step();
    ASSERT_EQ(desktop.menus.size(), 1U);
    EXPECT_EQ(desktop.menus[0].owner, state.docks[1].window);
    EXPECT_EQ(desktop.tray_tip, "Velora Media Control · 双击显示/隐藏，右键菜单");
    EXPECT_EQ(presented, (std::vector<std::size_t>{0, 1, 2}));
}

TEST_F(FrameStepTest, ButtonStatesAreTrackedWhileHidden) {
    settle_until_quiet();
    state.docks_hidden = true;
    desktop.buttons.left = true;
    step();
    // Keeping the last button state current while hidden means a button held down then is already
    // known as down at the next step.
    EXPECT_TRUE(state.left_was_down);
}

TEST_F(FrameStepTest, QuittingStopsTheStep) {
    state.quitting = true;
    frame_step(state);
    // The step leaves before it raises the frame count and before it creates any dock.
    EXPECT_EQ(state.frame_count, 0U);
    EXPECT_TRUE(state.docks.empty());
}

}  // namespace
}  // namespace velora
