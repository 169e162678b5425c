/*
 * Checks hiding and showing the docks and opening panels on the primary one. The fixture first
 * gives every dock a full set of leftovers from interaction, clears the dirty marks and empties
 * the desktop's call log. Whatever is reset, marked or logged afterwards therefore comes from the
 * call under test. Opening a panel also depends on whether a language has been chosen, which the
 * shared fixture does by default.
 */
#include "ui/visibility.h"

#include <gtest/gtest.h>

#include "ui/dock_sync.h"
#include "ui_fixture.h"

namespace velora {
namespace {

using platform::fake::CallKind;

class VisibilityTest : public ::testing::Test, public test::UiFixture {
  protected:
    VisibilityTest() {
        sync_docks(state);
        for (Dock& dock : state.docks) {
            // Each field gets a value other than its resting one, so a reset that forgets a field
            // shows up in interaction_reset.
            dock.dirty = false;
            dock.activity = 0.0F;
            dock.hovered_tile = 0;
            dock.hot = HotControl{HotKind::Mute, 0, 0};
            dock.cursor_shape = platform::CursorShape::Hand;
            dock.pointer_capture = PointerCapture::dock_drag(3, 4);
            dock.panel = DockPanel::tile_card("exe:a");
            dock.panel_close_at = desktop.fake_clock.now();
        }
        // Setting up the docks may have logged calls of its own; the counts in the tests have to
        // start at zero.
        desktop.calls.clear();
    }

    static bool interaction_reset(const Dock& dock) {
        return dock.panel.is_none() && !dock.panel_close_at.has_value() && !dock.pointer_capture.active() &&
               dock.hot == HotControl{} && !dock.hovered_tile.has_value() &&
               dock.cursor_shape == platform::CursorShape::Arrow;
    }
};

TEST_F(VisibilityTest, ToggleHidesThenShowsWithTheInteractionReset) {
    toggle_docks(state);
    EXPECT_TRUE(state.docks_hidden);
    // One call for each of the three docks.
    EXPECT_EQ(desktop.count(CallKind::Hide), 3U);
    for (const Dock& dock : state.docks) {
        EXPECT_TRUE(interaction_reset(dock));
        EXPECT_FALSE(desktop.windows.at(dock.window).visible);
    }
    // A drag is put back while the docks are hidden, so the second toggle has to do its own reset
    // and cannot rely on the one made when hiding.
    state.docks[0].pointer_capture = PointerCapture::opacity_drag();
    toggle_docks(state);
    EXPECT_FALSE(state.docks_hidden);
    EXPECT_EQ(desktop.count(CallKind::Show), 3U);
    EXPECT_EQ(desktop.count(CallKind::Topmost), 3U);
    for (const Dock& dock : state.docks) {
        EXPECT_TRUE(interaction_reset(dock));
        EXPECT_TRUE(dock.dirty);
        EXPECT_TRUE(desktop.windows.at(dock.window).visible);
    }
}

struct PanelCase {
    const char* name;
    bool language_chosen;
    DockPanelKind kind;
    bool opens;
};

// VisibilityTest already derives from testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would add a second Test base.
class OpenPanelTest : public VisibilityTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(OpenPanelTest, OpensOnThePrimaryDockBehindTheLanguageGate) {
    const PanelCase& c = GetParam();
    if (!c.language_chosen) {
        state.settings.language.reset();
    }
    open_panel(state, DockPanel::of(c.kind));
    // The primary display is second in survey order.
    EXPECT_EQ(state.docks[1].panel.kind, c.opens ? c.kind : DockPanelKind::TileCard);
    // Opening a panel touches all docks: the others lose their panels, and each one wakes from
    // activity 0 to 1, is marked for drawing and drops its drag. A refused panel leaves the
    // primary dock with the tile card from the fixture and unmarked.
    if (c.opens) {
        EXPECT_TRUE(state.docks[0].panel.is_none());
        EXPECT_TRUE(state.docks[2].panel.is_none());
        for (const Dock& dock : state.docks) {
            EXPECT_FLOAT_EQ(dock.activity, 1.0F);
            EXPECT_TRUE(dock.dirty);
            EXPECT_FALSE(dock.pointer_capture.active());
        }
    } else {
        EXPECT_FALSE(state.docks[1].dirty);
    }
}

// Until a language is chosen, the language page is the one kind in these rows that opens.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenPanelTest,
    ::testing::Values(PanelCase{"settings", true, DockPanelKind::Settings, true},
                      PanelCase{"about", true, DockPanelKind::AboutPage, true},
                      PanelCase{"language", true, DockPanelKind::LanguagePage, true},
                      PanelCase{"gate_settings", false, DockPanelKind::Settings, false},
                      PanelCase{"gate_about", false, DockPanelKind::AboutPage, false},
                      PanelCase{"gate_guide", false, DockPanelKind::UserGuidePage, false},
                      PanelCase{"gate_language", false, DockPanelKind::LanguagePage, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VisibilityTest, OpeningWhileHiddenShowsTheDocks) {
    toggle_docks(state);
    open_panel(state, DockPanel::of(DockPanelKind::AboutPage));
    EXPECT_FALSE(state.docks_hidden);
    EXPECT_EQ(state.docks[1].panel.kind, DockPanelKind::AboutPage);
}

TEST_F(VisibilityTest, SettingsPanelRereadsTheSignInStateAndDropsTheOldError) {
    state.autostart_enabled = false;
    state.autostart_error = "old failure";
    // The state says false and the service now answers true, so the value can turn true only by
    // asking the service again.
    autostart_on_disk = true;  // changed by another program meanwhile
    open_panel(state, DockPanel::of(DockPanelKind::Settings));
    EXPECT_TRUE(state.autostart_enabled);
    EXPECT_FALSE(state.autostart_error.has_value());

    // The about page has no part in the sign-in setting, so an error must outlive its opening.
    state.autostart_error = "kept";
    open_panel(state, DockPanel::of(DockPanelKind::AboutPage));
    EXPECT_TRUE(state.autostart_error.has_value());
}

TEST_F(VisibilityTest, WithoutDocksNothingOpens) {
    // With no primary dock to open on, the call must return without touching the empty list.
    state.docks.clear();
    open_panel(state, DockPanel::of(DockPanelKind::Settings));
    EXPECT_TRUE(state.docks.empty());
}

}  // namespace
}  // namespace velora
