// The display set changing under the pointer: in the middle of a dock drag, of a slider drag, or
// with a panel open. The docks are rebuilt from the new displays, whatever was held ends with its
// dock, and the settings keep what was true before the change (plus a slider's value reached so
// far, which took effect on the screen already).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "dock_steps.h"
#include "layout/dock_layout.h"
#include "ui/dock_sync.h"
#include "ui/visibility.h"

namespace velora {
namespace {

using platform::DisplayInfo;
using test::item;
using test::kPrimary;

enum class Held { DockDrag, OpacityDrag, VolumeDrag, SettingsPanel };

struct HeldCase {
    const char* what;
    Held held;
};

struct ChangeCase {
    const char* what;
    std::function<void(std::vector<DisplayInfo>&)> change;
    bool rebuilds;  // an empty survey changes nothing
};

class DisplayChangeWhileHeld : public test::DockSteps,
                               public ::testing::TestWithParam<std::tuple<HeldCase, ChangeCase>> {
  protected:
    Held held() const { return std::get<0>(GetParam()).held; }

    // Presses on a point of the primary dock's layout and keeps the button down.
    void press_on(PointF point) {
        desktop.cursor = screen(kPrimary, point);
        step();
        desktop.buttons.left = true;
        step();
    }

    void hold() {
        switch (held()) {
            case Held::DockDrag:
                rest_on(kPrimary, [](const DockLayout& l) {
                    return PointF{l.body.x + 2.0F, l.body.y + 2.0F};
                });
                desktop.buttons.left = true;
                step();
                move_to({700, 400});
                ASSERT_EQ(dock().pointer_capture.kind, PointerCaptureKind::DockDrag);
                break;
            case Held::OpacityDrag: {
                open_panel(state, DockPanel::of(DockPanelKind::Settings));
                settle();
                const SliderTrack track = placed().settings.opacity_track;
                press_on({track.x0 + 0.5F * (track.x1 - track.x0), track.y});
                ASSERT_EQ(dock().pointer_capture.kind, PointerCaptureKind::OpacityDrag);
                break;
            }
            case Held::VolumeDrag: {
                rest_on_tile(kPrimary, 0);
                click(true);
                ASSERT_TRUE(dock().panel.is_tile_card());
                const SliderTrack track = placed().card.volume_track;
                press_on({track.x0 + 0.2F * (track.x1 - track.x0), track.y});
                ASSERT_EQ(dock().pointer_capture.kind, PointerCaptureKind::VolumeDrag);
                break;
            }
            case Held::SettingsPanel:
                open_panel(state, DockPanel::of(DockPanelKind::Settings));
                settle();
                ASSERT_EQ(dock().panel.kind, DockPanelKind::Settings);
                break;
        }
    }

    std::vector<float> volumes_sent() {
        std::vector<float> levels;
        for (const MonitorCommand& command : commands_sent()) {
            if (const auto* v = std::get_if<SetVolume>(&command)) {
                levels.push_back(v->level);
            }
        }
        return levels;
    }
};

TEST_P(DisplayChangeWhileHeld, RebuildsTheDocksEndsWhatWasHeldAndKeepsTheSettings) {
    const ChangeCase& change = std::get<1>(GetParam());
    connect_monitor();
    state.items = {item("exe:player", PlaybackState::Audio, 0.5F), item("exe:other")};
    settle();
    ASSERT_NO_FATAL_FAILURE(hold());
    const Settings settings_before = state.settings;
    const Settings on_disk = state.saved_settings;
    const std::vector<platform::DockWindowId> windows_before = desktop.live_windows();
    // The slider has set its value on the press; the drag moves it on a little before the change.
    move_to({desktop.cursor->x + 25, desktop.cursor->y});
    const std::uint8_t opacity_at_change = state.settings.opacity;
    if (held() == Held::OpacityDrag) {
        ASSERT_NE(opacity_at_change, on_disk.opacity) << "the slider did not move before the change";
    }
    commands_sent();
    saved.clear();

    change.change(desktop.displays);
    state.displays_dirty = true;  // what the window procedure does on the display message
    move_to({desktop.cursor->x + 25, desktop.cursor->y});

    if (!change.rebuilds) {
        EXPECT_EQ(desktop.live_windows(), windows_before);
        EXPECT_EQ(state.docks.size(), 3U);
        if (held() != Held::SettingsPanel) {
            EXPECT_TRUE(dock().pointer_capture.active()) << "the held control went away without a change";
        }
        return;
    }

    const std::vector<DisplayInfo> displays = survey_displays(desktop);
    ASSERT_EQ(state.docks.size(), displays.size());
    EXPECT_TRUE(docks_match_displays(state.docks, displays));
    EXPECT_EQ(desktop.live_windows().size(), displays.size());
    for (const platform::DockWindowId old : windows_before) {
        EXPECT_FALSE(desktop.windows.at(old).alive) << "an old dock window survived the rebuild";
    }
    for (const Dock& d : state.docks) {
        EXPECT_FALSE(d.pointer_capture.active()) << d.display.device_name;
        EXPECT_TRUE(d.panel.is_none()) << d.display.device_name;
        EXPECT_TRUE(desktop.windows.at(d.window).alive);
    }
    ASSERT_TRUE(state.tray_window.has_value());
    EXPECT_EQ(desktop.tray_owner, state.tray_window);
    EXPECT_TRUE(desktop.windows.at(*state.tray_window).alive);

    // The rest of the gesture touches nothing: no drag resumes, no level is sent, the release
    // (no press edge on the new docks) does nothing either.
    for (int dx = 0; dx < 5; ++dx) {
        move_to({desktop.cursor->x + 10, desktop.cursor->y});
    }
    desktop.buttons.left = false;
    settle();
    for (const Dock& d : state.docks) {
        EXPECT_FALSE(d.pointer_capture.active());
        EXPECT_TRUE(d.panel.is_none());
    }
    EXPECT_TRUE(volumes_sent().empty()) << "the slider of a dock that is gone still sent levels";

    // An unfinished dock drag leaves no placement; a slider keeps the value it had reached, which the
    // docks already showed, and it is written once.
    Settings expected = settings_before;
    expected.opacity = opacity_at_change;
    EXPECT_EQ(state.settings, expected);
    EXPECT_EQ(state.saved_settings, state.settings);
    EXPECT_EQ(saved.size(), expected != on_disk ? 1U : 0U);
    EXPECT_FALSE(presented.empty());

    // The new docks work as any others: a drag on the primary one is remembered for its display.
    const std::size_t primary = primary_dock_index(state.docks).value_or(0);
    rest_on(primary, [](const DockLayout& l) { return PointF{l.body.x + 2.0F, l.body.y + 2.0F}; });
    desktop.buttons.left = true;
    step();
    ASSERT_EQ(dock(primary).pointer_capture.kind, PointerCaptureKind::DockDrag);
    const ScreenRect area = dock(primary).display.work_area;
    move_to({(area.left + area.right) / 2, (area.top + area.bottom) / 2});
    desktop.buttons.left = false;
    step();
    ASSERT_EQ(state.settings.places.size(), settings_before.places.size() + 1);
    EXPECT_EQ(state.settings.places.back().display_key, dock(primary).display.device_name);
    EXPECT_EQ(state.saved_settings, state.settings);
}

std::string name_of(const ::testing::TestParamInfo<std::tuple<HeldCase, ChangeCase>>& info) {
    std::string name = std::string(std::get<0>(info.param).what) + "_" + std::get<1>(info.param).what;
    for (char& c : name) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
            c = '_';
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayChangeWhileHeld,
    ::testing::Combine(
        ::testing::Values(HeldCase{"dock drag", Held::DockDrag},
                          HeldCase{"opacity slider", Held::OpacityDrag},
                          HeldCase{"volume slider", Held::VolumeDrag},
                          HeldCase{"settings panel open", Held::SettingsPanel}),
        ::testing::Values(ChangeCase{"work area of the held display",
                                     [](auto& d) { d[0].work_area.bottom = 1000; }, true},
                          ChangeCase{"held display unplugged", [](auto& d) { d.erase(d.begin()); }, true},
                          ChangeCase{"display added",
                                     [](auto& d) {
                                         DisplayInfo extra = d[2];
                                         extra.device_name = "\\\\.\\DISPLAY4";
                                         extra.monitor_rect.left += 1920;
                                         extra.monitor_rect.right += 1920;
                                         extra.work_area.left += 1920;
                                         extra.work_area.right += 1920;
                                         d.push_back(extra);
                                     },
                                     true},
                          ChangeCase{"DPI of the held display", [](auto& d) { d[0].dpi = 144; }, true},
                          ChangeCase{"every display gone for a moment", [](auto& d) { d.clear(); }, false})),
    name_of);

}  // namespace
}  // namespace velora
