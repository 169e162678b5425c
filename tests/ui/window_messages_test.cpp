/*
 * Checks how window messages change the state and what answer each gets. Small builders make a
 * message, send passes it to window_proc for one dock's window, and the tests read the returned
 * pass_on flag and result along with the state. Some effects appear at once, such as a scroll or a
 * toggle, while the settings write is looked for after a frame step. The wheel tests place the
 * fake cursor first, because its position decides whether a dock scrolls.
 */
#include "ui/window_messages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "dock_steps.h"
#include "layout/dock_layout.h"
#include "ui/dock_sync.h"
#include "ui/tray_icon.h"
#include "ui/visibility.h"

namespace velora {
namespace {

using namespace std::chrono_literals;
using platform::MessageKind;
using platform::MessageResult;
using platform::TrayEvent;
using platform::WindowMessage;
using platform::fake::CallKind;

// Each builder sets the one field that belongs to its kind of message and leaves the rest at their
// defaults.
WindowMessage command(std::int32_t id) {
    WindowMessage m{MessageKind::Command};
    m.command_id = id;
    return m;
}

WindowMessage wheel(std::int32_t delta) {
    WindowMessage m{MessageKind::MouseWheel};
    m.wheel_delta = delta;
    return m;
}

WindowMessage tray(TrayEvent event) {
    WindowMessage m{MessageKind::TrayCallback};
    m.tray_event = event;
    return m;
}

class WindowMessagesTest : public ::testing::Test, public test::DockSteps {
  protected:
    // The docks and their windows have to exist before a message can be addressed to one.
    WindowMessagesTest() { sync_docks(state); }

    platform::DockWindowId dock_window(std::size_t i = test::kPrimary) const {
        return state.docks.at(i).window;
    }
    MessageResult send(const WindowMessage& m, std::size_t dock = test::kPrimary) {
        return window_proc(&state, dock_window(dock), m);
    }
};

TEST_F(WindowMessagesTest, OnlyCommandIdsOneToSevenAreHandled) {
    state.docks_hidden = true;  // keeps command 1 from hiding anything in between
    for (std::int32_t id : {0, 8, -1, 100}) {
        EXPECT_TRUE(send(command(id)).pass_on) << id;
    }
    // Command 4 comes last because it sets the quitting flag; the others are sent before that can
    // affect them.
    for (std::int32_t id : {1, 2, 3, 5, 6, 7, 4}) {
        EXPECT_EQ(send(command(id)), (MessageResult{false, 0})) << id;
    }
    EXPECT_TRUE(state.quitting);
}

TEST_F(WindowMessagesTest, WithoutStateNothingChanges) {
    const AppState* none = nullptr;
    // The sink at the end is given no state, so this cell has to be empty for that part to mean
    // anything.
    ASSERT_EQ(none, APP_STATE_CELL);
    EXPECT_EQ(window_proc(nullptr, dock_window(), command(4)), (MessageResult{false, 0}));
    EXPECT_EQ(window_proc(nullptr, dock_window(), WindowMessage{MessageKind::DisplayChange}),
              (MessageResult{false, 0}));
    // The answers differ even without a state: the cursor message is passed on, while the erase
    // message is answered with 1, which tells the system that the background is dealt with.
    EXPECT_TRUE(window_proc(nullptr, dock_window(), WindowMessage{MessageKind::SetCursor}).pass_on);
    EXPECT_EQ(window_proc(nullptr, dock_window(), WindowMessage{MessageKind::EraseBackground}),
              (MessageResult{false, 1}));
    EXPECT_FALSE(state.quitting);

    AppMessageSink sink;
    EXPECT_EQ(sink.handle_window_message(dock_window(), command(4)), (MessageResult{false, 0}));
    EXPECT_FALSE(state.quitting);
}

TEST_F(WindowMessagesTest, DisplayMessagesAskForASurvey) {
    for (MessageKind kind :
         {MessageKind::SettingChange, MessageKind::DisplayChange, MessageKind::DpiChanged}) {
        // Cleared in each round, so every kind of message has to set the flag itself.
        state.displays_dirty = false;
        EXPECT_EQ(send(WindowMessage{kind}), (MessageResult{false, 0}));
        EXPECT_TRUE(state.displays_dirty);
    }
}

TEST_F(WindowMessagesTest, SetCursorAppliesTheDockShapeOnlyForDocks) {
    state.docks[1].cursor_shape = platform::CursorShape::Move;
    EXPECT_EQ(send(WindowMessage{MessageKind::SetCursor}), (MessageResult{false, 1}));
    EXPECT_EQ(desktop.cursor_shape, platform::CursorShape::Move);
    // This window belongs to no dock, so the message is passed on and the system may choose the
    // cursor.
    EXPECT_TRUE(window_proc(&state, 0xdead, WindowMessage{MessageKind::SetCursor}).pass_on);
}

TEST_F(WindowMessagesTest, ToggleOrientationFlipsTheSettingAndWakesEveryDock) {
    send(command(kCommandToggleOrientation));
    EXPECT_TRUE(state.settings.vertical);
    for (const Dock& dock : state.docks) {
        EXPECT_FLOAT_EQ(dock.activity, 1.0F);
        EXPECT_TRUE(dock.dirty);
    }
    // The message changes the state; the write to the settings store is checked once a frame step
    // has run, and there must be exactly one.
    frame_step(state);
    ASSERT_EQ(saved.size(), 1U);
    EXPECT_TRUE(saved[0].vertical);
}

TEST_F(WindowMessagesTest, TrayDoubleClickTogglesOnceAndSwallowsItsLastRelease) {
    // A double click arrives as release, double click, release. The first release leaves a pending
    // single click, which the double click must cancel as it toggles, and the last release must
    // not start another.
    send(tray(TrayEvent::LeftButtonUp));
    EXPECT_TRUE(state.tray_click_at.has_value());
    send(tray(TrayEvent::LeftDoubleClick));
    EXPECT_TRUE(state.docks_hidden);
    EXPECT_FALSE(state.tray_click_at.has_value());
    send(tray(TrayEvent::LeftButtonUp));
    EXPECT_FALSE(state.tray_click_at.has_value());
    EXPECT_FALSE(state.swallow_tray_click);
    // Two seconds give a leftover single click time to fall due. It would toggle the docks back
    // into view, so they must still be hidden.
    desktop.fake_clock.advance(2s);
    frame_step(state);
    EXPECT_TRUE(state.docks_hidden);
}

TEST_F(WindowMessagesTest, TrayRightClickShowsTheTrayMenu) {
    send(tray(TrayEvent::RightButtonUp));
    // Either message alone opens a menu, so two menus are recorded.
    send(tray(TrayEvent::ContextMenu));
    ASSERT_EQ(desktop.menus.size(), 2U);
    EXPECT_EQ(desktop.menus[0].entries.front().id, kCommandToggleDocks);
}

class WheelTest : public WindowMessagesTest, public ::testing::WithParamInterface<int> {};

TEST_P(WheelTest, ScrollsOneTilePerMessageWithinRange) {
    const int tiles = GetParam();
    for (int i = 0; i < tiles; ++i) {
        // Starting at 10 keeps all the suffixes at two digits, so sorting the keys as text gives
        // the same order as counting.
        state.items.push_back(test::item("exe:app" + std::to_string(10 + i)));
    }
    settle();
    const WindowBounds r = state.docks[1].window_rect;
    // The centre of the window lies over the dock's body, where the wheel scrolls.
    desktop.cursor = platform::Point{r.x + r.width / 2, r.y + r.height / 2};
    std::vector<std::uint64_t> seen;
    for (int i = 0; i < 4; ++i) {
        send(wheel(-120));
        seen.push_back(state.docks[1].scroll);
    }
    for (int i = 0; i < 4; ++i) {
        // Twice the delta of the first loop, yet still one tile back per message: the sign counts,
        // not the size.
        send(wheel(240));
        seen.push_back(state.docks[1].scroll);
    }
    // With ten tiles the scroll stops at 3, so seven fit at once: four messages give 1, 2, 3, 3
    // and four back give 2, 1, 0, 0. With seven tiles there is nothing to scroll, and all eight
    // values stay 0.
    if (tiles == 10) {
        EXPECT_EQ(seen, (std::vector<std::uint64_t>{1, 2, 3, 3, 2, 1, 0, 0}));
    } else {
        EXPECT_EQ(seen, std::vector<std::uint64_t>(8, 0));
    }
}

INSTANTIATE_TEST_SUITE_P(TileCounts, WheelTest, ::testing::Values(10, 7));

TEST_F(WindowMessagesTest, WheelOutsideTheBodyOrWhileHiddenDoesNothing) {
    for (int i = 0; i < 10; ++i) {
        state.items.push_back(test::item("exe:app" + std::to_string(10 + i)));
    }
    settle();
    const WindowBounds r = state.docks[1].window_rect;
    desktop.cursor = platform::Point{r.x + 1, r.y + 1};  // the window's margin, outside the body
    send(wheel(-120));
    EXPECT_EQ(state.docks[1].scroll, 0U);
    // Over the body again, so the delta of 0 and then the hidden flag are what prevent the scroll
    // in the next two messages.
    desktop.cursor = platform::Point{r.x + r.width / 2, r.y + r.height / 2};
    send(wheel(0));
    state.docks_hidden = true;
    send(wheel(-120));
    EXPECT_EQ(state.docks[1].scroll, 0U);
}

TEST_F(WindowMessagesTest, WheelOverThePanelOrTheTooltipDoesNotScroll) {
    for (int i = 0; i < 10; ++i) {
        state.items.push_back(test::item("exe:app" + std::to_string(10 + i)));
    }
    // A reference, so each check below reads the live scroll value.
    const Dock& dock = state.docks[test::kPrimary];
    const auto at = [&](const RectF& r) { return screen(test::kPrimary, r.centre()); };
    settle();
    rest_on_tile(test::kPrimary, 0);
    // The tooltip has to be showing and placed, otherwise the cursor would be aimed at an empty
    // rectangle.
    ASSERT_TRUE(dock.tooltip_visible);
    const DockLayout with_tooltip = placed();
    ASSERT_TRUE(with_tooltip.tooltip_present);
    desktop.cursor = at(with_tooltip.tooltip);
    send(wheel(-120));
    EXPECT_EQ(dock.scroll, 0U);

    open_panel(state, DockPanel::of(DockPanelKind::Settings));
    settle();
    desktop.cursor = at(placed().settings.panel);
    send(wheel(-120));
    EXPECT_EQ(dock.scroll, 0U);

    desktop.cursor = at(placed().body);  // the body itself still scrolls with the panel open
    send(wheel(-120));
    // This last scroll shows that there was room to move, so the zeros above come from where the
    // cursor was.
    EXPECT_EQ(dock.scroll, 1U);
}

TEST(TrayTipTest, CutsAt127UnitsWithoutSplittingASurrogatePair) {
    // The limit counts UTF-16 units, not bytes. 200 letters are cut to 127. 126 letters and a pair
    // need 128, so the whole pair goes and 126 remain, while 125 and a pair make exactly 127 and
    // stay whole.
    const std::string ascii(200, 'a');
    EXPECT_EQ(cut_tray_tip(ascii).size(), 127U);
    const std::string pair_at_end = std::string(126, 'a') + "\xF0\x9F\x8E\xB5";  // U+1F3B5 needs two units
    EXPECT_EQ(cut_tray_tip(pair_at_end), std::string(126, 'a'));
    const std::string fits = std::string(125, 'a') + "\xF0\x9F\x8E\xB5";
    EXPECT_EQ(cut_tray_tip(fits), fits);
    // U+10FFFF: the highest first half of a pair, still never left alone.
    EXPECT_EQ(cut_tray_tip(std::string(126, 'a') + "\xF4\x8F\xBF\xBF"), std::string(126, 'a'));
    // Without a chosen language the tip is the Chinese one.
    EXPECT_EQ(tray_tip(std::nullopt), tray_tip(Language::Chinese));
    EXPECT_NE(tray_tip(Language::English), tray_tip(Language::Chinese));
}

}  // namespace
}  // namespace velora
