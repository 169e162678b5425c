/*
 * Checks how the displays reported by the fake desktop become a row of docks, one window for each
 * display, with the tray icon attached to one of them. A test edits the desktop or the settings,
 * calls sync_docks, and reads the docks, the recorded window calls and the list of drawn docks. A
 * further call compares the displays with the docks that exist: if they agree nothing is touched,
 * otherwise the docks are torn down and built anew.
 */
#include "ui/dock_sync.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui_fixture.h"

namespace velora {
namespace {

using platform::DisplayInfo;
using platform::fake::CallKind;

class DockSyncTest : public ::testing::Test, public test::UiFixture {
  protected:
    // Keeps the order of state.docks, which is the order the tests rely on when they index docks
    // by number.
    std::vector<std::string> dock_names() const {
        std::vector<std::string> names;
        for (const Dock& dock : state.docks) {
            names.push_back(dock.display.device_name);
        }
        return names;
    }
};

TEST_F(DockSyncTest, SecondaryLeftOfPrimaryComesFirstWhileTheTrayGoesToThePrimary) {
    sync_docks(state);
    // The desktop lists the primary display first, but docks are sorted by left edge: -1920, 0,
    // 1920. The primary one is therefore dock 1, and the tray must be found by the primary flag
    // and not by position.
    EXPECT_EQ(dock_names(),
              (std::vector<std::string>{"\\\\.\\DISPLAY2", "\\\\.\\DISPLAY1", "\\\\.\\DISPLAY3"}));
    ASSERT_TRUE(state.tray_window.has_value());
    EXPECT_EQ(*state.tray_window, state.docks[1].window);
    EXPECT_EQ(desktop.tray_owner, state.docks[1].window);
    EXPECT_EQ(desktop.tray_tip, "Velora Media Control · Double-click to show/hide, right-click for menu");
    for (const Dock& dock : state.docks) {
        EXPECT_TRUE(desktop.windows.at(dock.window).visible);
    }
    EXPECT_EQ(presented, (std::vector<std::size_t>{0, 1, 2}));
}

TEST_F(DockSyncTest, StackedDisplaysWithTheSameLeftEdgeOrderByTop) {
    // All three are copies of the primary display, so they share one left edge and the top
    // decides. The first is then moved down to 1080 and has to end up last.
    desktop.displays = {desktop.displays[0], desktop.displays[0], desktop.displays[0]};
    desktop.displays[0].device_name = "lower";
    desktop.displays[0].monitor_rect = {0, 1080, 1920, 2160};
    desktop.displays[1].device_name = "upper";
    desktop.displays[2].device_name = "upper-twin";  // same left and top: keeps enumeration order
    sync_docks(state);
    EXPECT_EQ(dock_names(), (std::vector<std::string>{"upper", "upper-twin", "lower"}));
}

TEST_F(DockSyncTest, ScaleFollowsDpiAndLowDpiIsRaised) {
    // Entry 1 of the desktop's list is the left display, which becomes dock 0. Scale is DPI
    // divided by 96, and 50 is raised to 72 first, giving 0.75 and not 0.52.
    desktop.displays[1].dpi = 50;
    sync_docks(state);
    ASSERT_EQ(state.docks.size(), 3U);
    EXPECT_FLOAT_EQ(state.docks[0].scale, 0.75F);  // raised to 72 DPI
    EXPECT_FLOAT_EQ(state.docks[1].scale, 1.0F);
    EXPECT_FLOAT_EQ(state.docks[2].scale, 1.5F);  // 144 DPI
}

struct ChangeCase {
    const char* name;
    // Edits the desktop's list in place between the two syncs.
    std::function<void(std::vector<DisplayInfo>&)> change;
    bool rebuilds;
};

class DisplayChangeTest : public ::testing::TestWithParam<ChangeCase>, public test::UiFixture {};

TEST_P(DisplayChangeTest, RebuildsOnlyWhenTheDisplaysDiffer) {
    sync_docks(state);
    const std::vector<platform::DockWindowId> before = desktop.live_windows();
    const std::size_t creates = desktop.count(CallKind::Create);
    GetParam().change(desktop.displays);
    sync_docks(state);
    if (GetParam().rebuilds) {
        // A difference in one display rebuilds the whole row: every old window is destroyed and
        // one is created for each display now present, two after a removal. The tray icon goes
        // with its window, so it is removed once and added a second time.
        EXPECT_EQ(desktop.count(CallKind::Create), creates + desktop.displays.size());
        EXPECT_EQ(desktop.count(CallKind::Destroy), before.size());
        EXPECT_EQ(desktop.count(CallKind::TrayRemove), 1U);
        EXPECT_EQ(desktop.count(CallKind::TrayAdd), 2U);
    } else {
        EXPECT_EQ(desktop.count(CallKind::Create), creates);
        // Window ids are compared too, so docks replaced by equal ones would not pass.
        EXPECT_EQ(desktop.live_windows(), before);
    }
}

// Name, monitor rectangle, work area, DPI and the number of displays count as differences. The
// primary flag, the monitor handle and the listing order do not, and swapping two entries changes
// nothing because the docks are sorted by position.
INSTANTIATE_TEST_SUITE_P(
    Changes, DisplayChangeTest,
    ::testing::Values(ChangeCase{"nothing", [](auto&) {}, false},
                      ChangeCase{"primary_flag_only",
                                 [](auto& d) {
                                     d[0].primary = false;
                                     d[2].primary = true;
                                 },
                                 false},
                      ChangeCase{"monitor_handle_only", [](auto& d) { d[1].monitor = 99; }, false},
                      ChangeCase{"enumeration_order_only", [](auto& d) { std::swap(d[0], d[2]); }, false},
                      ChangeCase{"work_area_only", [](auto& d) { d[0].work_area.bottom = 1000; }, true},
                      ChangeCase{"monitor_rect", [](auto& d) { d[2].monitor_rect.right += 640; }, true},
                      ChangeCase{"dpi", [](auto& d) { d[0].dpi = 144; }, true},
                      ChangeCase{"device_name", [](auto& d) { d[0].device_name = "\\\\.\\DISPLAY9"; }, true},
                      ChangeCase{"display_removed", [](auto& d) { d.pop_back(); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DockSyncTest, EmptySurveyLeavesDocksAndTrayAlone) {
    sync_docks(state);
    const auto windows = desktop.live_windows();
    // A survey with no displays is ignored. Treating it as a change would destroy every dock and
    // take the tray icon with them.
    desktop.displays.clear();
    sync_docks(state);
    EXPECT_EQ(desktop.live_windows(), windows);
    EXPECT_EQ(state.docks.size(), 3U);
    EXPECT_TRUE(desktop.tray_owner.has_value());
}

TEST_F(DockSyncTest, PlacementsComeFromPlacesWithAsciiCaseInsensitiveKeys) {
    // The first entry matches despite its small letters and wins over the exact match after it, so
    // dock 2 goes right with y 200.
    state.settings.places = {
        PlaceEntry{"\\\\.\\display3", 2100, 200, Placement::Right},
        PlaceEntry{"\\\\.\\DISPLAY3", 0, 0, Placement::Top},  // a later match loses
        PlaceEntry{"\\\\.\\DISPLAY2", -1500, kCenterCoordinate, Placement::None},
    };
    sync_docks(state);
    ASSERT_EQ(state.docks.size(), 3U);
    EXPECT_EQ(state.docks[0].placement, Placement::None);
    EXPECT_EQ(state.docks[0].anchor.x, -1500);
    // The primary display has no entry and falls back to the bottom edge with a default anchor.
    EXPECT_EQ(state.docks[1].placement, Placement::Bottom);
    EXPECT_EQ(state.docks[1].anchor, DockAnchor{});
    EXPECT_EQ(state.docks[2].placement, Placement::Right);
    EXPECT_EQ(state.docks[2].anchor.y, 200);
}

TEST_F(DockSyncTest, FirstRunLanguagePageOpensOnThePrimaryDockAfterEveryRebuild) {
    state.settings.language.reset();
    sync_docks(state);
    ASSERT_EQ(state.docks.size(), 3U);
    EXPECT_EQ(state.docks[1].panel.kind, DockPanelKind::LanguagePage);
    EXPECT_TRUE(state.docks[0].panel.is_none());
    EXPECT_TRUE(state.docks[2].panel.is_none());
    EXPECT_EQ(desktop.tray_tip, "Velora Media Control · 双击显示/隐藏，右键菜单");

    // Changes the left display, not the primary one. The rebuild still replaces the primary dock,
    // and with no language chosen yet the page has to open again on the new one.
    desktop.displays[1].dpi = 120;
    sync_docks(state);
    EXPECT_EQ(state.docks[1].panel.kind, DockPanelKind::LanguagePage);
}

TEST_F(DockSyncTest, WithALanguageNoPanelOpensAndWithoutAPrimaryTheFirstDockServes) {
    // With no primary display reported, dock 0 takes the tray icon.
    for (DisplayInfo& d : desktop.displays) {
        d.primary = false;
    }
    sync_docks(state);
    for (const Dock& dock : state.docks) {
        EXPECT_TRUE(dock.panel.is_none());
    }
    EXPECT_EQ(desktop.tray_owner, state.docks[0].window);
}

TEST_F(DockSyncTest, HiddenDocksAreCreatedButNotShownOrDrawn) {
    state.docks_hidden = true;
    sync_docks(state);
    EXPECT_EQ(state.docks.size(), 3U);
    // The windows exist but are neither shown nor drawn. The tray icon is added all the same,
    // since its double-click is the way to show the docks again.
    EXPECT_EQ(desktop.count(CallKind::Show), 0U);
    EXPECT_TRUE(presented.empty());
    EXPECT_TRUE(desktop.tray_owner.has_value());
}

TEST_F(DockSyncTest, DisplayWhoseWindowFailsGetsNoDockAndAFailedTrayIsRetriedNextRebuild) {
    desktop.create_succeeds = false;
    desktop.tray_add_succeeds = false;
    sync_docks(state);
    EXPECT_TRUE(state.docks.empty());
    EXPECT_FALSE(state.tray_window.has_value());

    desktop.create_succeeds = true;
    // The displays are the same as in the failed call, yet this one builds: the comparison is with
    // the docks, and there are none. Adding the tray icon still fails, which must not cost the
    // docks.
    sync_docks(state);
    EXPECT_EQ(state.docks.size(), 3U);
    EXPECT_FALSE(state.tray_window.has_value());
    desktop.tray_add_succeeds = true;
    sync_docks(state);  // nothing differs: no rebuild, no retry
    EXPECT_FALSE(state.tray_window.has_value());
    // Removing a display forces a rebuild, and that is what tries the tray icon again.
    desktop.displays.pop_back();
    sync_docks(state);
    EXPECT_TRUE(state.tray_window.has_value());
}

TEST_F(DockSyncTest, NewDocksStartFresh) {
    sync_docks(state);
    for (const Dock& dock : state.docks) {
        EXPECT_FLOAT_EQ(dock.activity, 1.0F);
        // The fake clock has not moved since the sync, so the exact time can be compared.
        EXPECT_EQ(dock.last_frame, desktop.fake_clock.now());
        EXPECT_EQ(dock.scroll, 0U);
        EXPECT_FALSE(dock.animating);
    }
    const platform::fake::WindowCall& create = desktop.calls.front();
    ASSERT_EQ(create.kind, CallKind::Create);
    // The first recorded call creates the window of the leftmost display, whose work area starts
    // at x -1920 and ends at y 1040. The window therefore starts at -1910 and 940, and at 84 high
    // it ends at 1024, inside that area.
    EXPECT_EQ(create.bounds, (WindowBounds{-1920 + 10, 1040 - 100, 200, 84}));
}

}  // namespace
}  // namespace velora
