// Drives the real UI core over the fake desktop with the Cairo canvas: the docks are created,
// stepped, hovered and given panels exactly as the program does it, and the dock window's last
// update is what gets saved.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/settings.h"
#include "layout/dock.h"
#include "layout/dock_layout.h"
#include "media/media_item.h"
#include "platform/bitmap.h"
#include "platform/cairo/cairo_canvas.h"
#include "platform/fake/fake_desktop.h"
#include "platform/fake/fake_launch_store.h"
#include "platform/fake/fake_system.h"
#include "ui/app_state.h"

namespace velora::tools {

inline constexpr const char* kDisplayName = "\\\\.\\DISPLAY1";

class Harness {
  public:
    // One 1920 x 1080 display (task bar 40 pixels) at `dpi`, the settings and the items shown.
    Harness(std::uint32_t dpi, Settings settings, MediaSnapshot items);

    // Runs frame steps 16 ms apart for `seconds` of fake time.
    void run(double seconds);
    // Puts the pointer on a point of the dock's current layout (window units).
    void point_at(PointF local);
    void point_away();
    // Presses and releases a button over a point of the current layout, as a user's click.
    void click(PointF local, bool right = false);

    Dock& dock();
    AppState& state() { return state_; }
    platform::fake::FakeDesktop& desktop() { return desktop_; }
    // The layout the dock is drawn with now (placed, tooltip added).
    DockLayout layout();
    // Content of the dock window's last update; empty when it was never drawn.
    platform::Bitmap picture() const;

    // Notes a state the scene did not reach, so that a picture of the wrong state is not taken
    // for the right one.
    void require(bool reached, const char* what) {
        if (!reached) {
            problems.emplace_back(what);
        }
    }
    std::vector<std::string> problems;

    // Launch at sign-in cannot be written here: switching it on shows the error text.
    static constexpr int kLaunchWriteFailure = 5;

  private:
    platform::fake::FakeDesktop desktop_;
    platform::fake::FakeSystem system_;
    platform::fake::FakeLaunchStore launch_store_;
    platform::cairo::CairoCanvasFactory canvases_;
    AppState state_;
};

}  // namespace velora::tools
