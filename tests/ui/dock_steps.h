// Frame steps on the fake desktop seen from one dock: the pointer put on places of the dock's
// layout as it is drawn, buttons pressed and held, time advanced in steps.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "layout/dock_layout.h"
#include "ui/frame_step.h"
#include "ui_fixture.h"

namespace velora::test {

// The fake desktop's docks: 0 on "\\.\DISPLAY2" (x -1920, scale 1), 1 on the primary "\\.\DISPLAY1"
// (x 0, scale 1), 2 on "\\.\DISPLAY3" (x 1920, scale 1.5). Every work area is 1920 x 1040 from y 0.
inline constexpr std::size_t kPrimary = 1;
inline constexpr std::size_t kHighDpi = 2;

class DockSteps : public UiFixture {
  protected:
    void step(std::chrono::milliseconds dt = std::chrono::milliseconds{20}) {
        desktop.fake_clock.advance(dt);
        frame_step(state);
    }
    void settle() {
        for (int i = 0; i < 100; ++i) {
            step();
        }
    }
    // Runs steps until no dock is dirty or animating.
    void settle_until_quiet() {
        for (int i = 0; i < 400; ++i) {
            step();
            if (std::none_of(state.docks.begin(), state.docks.end(),
                             [](const Dock& d) { return d.dirty || d.animating; })) {
                return;
            }
        }
        ADD_FAILURE() << "docks never settled";
    }
    Dock& dock(std::size_t i = kPrimary) { return state.docks.at(i); }

    // The layout as drawn, tooltip included: window coordinates of the window as it is.
    DockLayout placed(std::size_t i = kPrimary) {
        DockLayout layout = place_dock(dock(i), dock(i).panel, state.settings.vertical);
        layout_tooltip(dock(i), layout, state.settings.language, desktop.fake_clock.now());
        return layout;
    }

    platform::Point screen(std::size_t i, PointF p) {
        return {dock(i).window_rect.x + static_cast<std::int32_t>(p.x * dock(i).scale),
                dock(i).window_rect.y + static_cast<std::int32_t>(p.y * dock(i).scale)};
    }

    // Rests the pointer on a point of the layout, following the dock while it grows around it.
    template <typename PointOfLayout>
    void rest_on(std::size_t i, PointOfLayout point_of) {
        for (int round = 0; round < 3; ++round) {
            desktop.cursor = screen(i, point_of(placed(i)));
            settle();
        }
    }
    void rest_on_tile(std::size_t i, std::size_t slot) {
        rest_on(i, [slot](const DockLayout& l) { return l.slots[slot].centre(); });
    }

    void move_to(platform::Point p) {
        desktop.cursor = p;
        step();
    }

    // Button down in one step and up in the next.
    void click(bool right = false) {
        bool& button = right ? desktop.buttons.right : desktop.buttons.left;
        button = true;
        step();
        button = false;
        step();
    }
};

}  // namespace velora::test
