/*
 * Checks the context menu in two stages: which entries are built for a given context, and what
 * happens once the menu is shown and an entry is chosen or not. Showing the menu only posts
 * messages; a chosen command takes effect when the loop drains them. For that the tests install a
 * message sink and point APP_STATE_CELL at the fixture's state.
 */
#include "ui/context_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/dock_sync.h"
#include "ui/window_messages.h"
#include "ui_fixture.h"

namespace velora {
namespace {

using platform::MessageKind;

// Separators have id 0 and are turned into "-", so one comparison covers texts, order and
// grouping.
std::vector<std::string> texts(const std::vector<platform::MenuEntry>& entries) {
    std::vector<std::string> out;
    for (const platform::MenuEntry& e : entries) {
        out.push_back(e.id == 0 ? "-" : e.text);
    }
    return out;
}

TEST(ContextMenuModelTest, TrayMenuInEnglishWithTheDocksVisible) {
    const auto entries = context_menu_entries(MenuContext{Language::English, false, false, false});
    EXPECT_EQ(texts(entries),
              (std::vector<std::string>{"Hide dock", "-", "Toggle orientation", "Settings", "Language 语言",
                                        "User Guide", "About", "-", "Exit"}));
    // Ids do not follow the order on screen: Exit is last but has id 4. They are checked apart
    // from the texts, which change with the language.
    std::vector<std::int32_t> ids;
    for (const auto& e : entries) {
        ids.push_back(e.id);
    }
    EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 0, 2, 3, 5, 6, 7, 0, 4}));
}

TEST(ContextMenuModelTest, DockMenuInChineseBeforeALanguageIsChosen) {
    const auto entries = context_menu_entries(MenuContext{std::nullopt, true, false, true});
    EXPECT_EQ(texts(entries), (std::vector<std::string>{"横竖屏切换", "设置", "语言 Language", "使用指南",
                                                        "关于", "-", "关闭"}));
    // With the second flag set, the tray menu offers to show the docks instead of hiding them. The
    // dock menu above has the same flag but no such entry, and it ends in close where this one
    // ends in exit.
    const auto hidden_tray = context_menu_entries(MenuContext{Language::Chinese, true, false, false});
    EXPECT_EQ(hidden_tray.front().text, "显示悬浮窗");
    EXPECT_EQ(hidden_tray.back().text, "退出程序");
}

struct GreyCase {
    const char* name;
    Placement owner_placement;
    bool greyed;
};

class MenuGreyingTest : public ::testing::TestWithParam<GreyCase>, public test::UiFixture {};

TEST_P(MenuGreyingTest, OrientationIsGreyedForASideDock) {
    sync_docks(state);
    for (bool from_dock : {true, false}) {
        // Each pass must leave exactly one menu, or entry 0 below would still be the one from the
        // previous pass.
        desktop.menus.clear();
        // From the tray the owning window is the tray icon's dock, the primary one.
        state.docks[1].placement = GetParam().owner_placement;
        show_context_menu(state, *state.tray_window, from_dock);
        ASSERT_EQ(desktop.menus.size(), 1U);
        for (const platform::MenuEntry& e : desktop.menus[0].entries) {
            // Only the orientation entry may be disabled, and only for a dock at the left or
            // right. For Left that entry makes both halves false, so it must be greyed, while any
            // other id makes the first half true.
            EXPECT_EQ(e.enabled, e.id != kCommandToggleOrientation || !GetParam().greyed) << e.text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Placements, MenuGreyingTest,
                         ::testing::Values(GreyCase{"free", Placement::None, false},
                                           GreyCase{"left", Placement::Left, true},
                                           GreyCase{"right", Placement::Right, true},
                                           GreyCase{"top", Placement::Top, false},
                                           GreyCase{"bottom", Placement::Bottom, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class ShowMenuTest : public ::testing::Test, public test::UiFixture {
  protected:
    ShowMenuTest() {
        sync_docks(state);
        desktop.set_message_sink(&sink);
        APP_STATE_CELL = &state;
    }
    // The cell is global and outlives the fixture, so it is reset before a later test could follow
    // it to a destroyed state.
    ~ShowMenuTest() override { APP_STATE_CELL = nullptr; }
    AppMessageSink sink;
};

// No menu choice is set, so the menu returns without a command and the null message is the only
// one queued.
TEST_F(ShowMenuTest, DismissingPostsOnlyTheWakeUp) {
    show_context_menu(state, state.docks[0].window, true);
    ASSERT_EQ(desktop.loop.pending_messages(), 1U);
    EXPECT_EQ(desktop.calls.back().message.kind, MessageKind::Null);
}

TEST_F(ShowMenuTest, CloseFromADockEndsTheProgramLikeExit) {
    desktop.menu_choice = kCommandExit;
    show_context_menu(state, state.docks[2].window, true);
    EXPECT_FALSE(state.quitting);  // the command arrives through the queue
    // Two messages: the chosen command and the wake-up that is posted after a dismissed menu as
    // well.
    ASSERT_EQ(desktop.loop.pending_messages(), 2U);
    // Draining carries out the exit: the docks go, the settings are saved once and the tray icon
    // loses its owner.
    EXPECT_EQ(desktop.loop.drain_messages(), platform::DrainResult::Quit);
    EXPECT_TRUE(state.quitting);
    EXPECT_TRUE(state.docks.empty());
    EXPECT_EQ(saved.size(), 1U);
    EXPECT_FALSE(desktop.tray_owner.has_value());
}

TEST_F(ShowMenuTest, ChosenCommandIsCarriedOutAtTheNextDrain) {
    desktop.menu_choice = kCommandToggleDocks;
    show_context_menu(state, *state.tray_window, false);
    // Still unchanged here, because showing the menu has only queued the command.
    EXPECT_FALSE(state.docks_hidden);
    desktop.loop.drain_messages();
    EXPECT_TRUE(state.docks_hidden);
}

}  // namespace
}  // namespace velora
