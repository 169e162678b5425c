/*
 * Feeds a hand-built display, settings and item list into the application state and moves time
 * forward only through a fake clock. Pointer and button input is just written to the fake desktop,
 * and takes effect when run() makes the frame steps that follow. layout() works out the dock's
 * geometry for the present moment, and point_at() uses it to turn a point in window units into a
 * display pixel. picture() copies what the last update left in the first dock's window.
 */
#include "harness.h"

#include <chrono>
#include <cmath>

#include "config/launch_at_sign_in.h"
#include "render/present.h"
#include "ui/frame_step.h"
#include "ui/present_dock.h"

namespace velora::tools {

namespace {

platform::DisplayInfo display(std::uint32_t dpi) {
    platform::DisplayInfo d;
    d.device_name = kDisplayName;
    d.monitor = 1;
    d.monitor_rect = {0, 0, 1920, 1080};
    d.work_area = {0, 0, 1920, 1040};
    d.dpi = dpi;
    d.primary = true;
    return d;
}

// The callbacks hold references to all three arguments, so these must outlive the returned
// services.
AppServices services(platform::CanvasFactory& canvases, platform::System& system,
                     platform::LaunchStore& store) {
    AppServices s;
    // Wired as start-up wires them, over the fake system and launch store.
    s.launch_at_sign_in_enabled = [&system, &store] { return launch_at_sign_in_enabled(system, store); };
    s.switch_launch_at_sign_in = [&system, &store](AppState& state) {
        // The new error replaces the old one even when it is empty, so a later success clears an
        // earlier failure text.
        LaunchSwitchResult result = switch_launch_at_sign_in(state.autostart_enabled, system, store);
        state.autostart_enabled = result.enabled;
        state.autostart_error = std::move(result.error);
    };
    // An activation thread starts for every item that names a window.
    s.start_activation = [](const MediaItem& item) { return item.window.has_value(); };
    s.text_measure = canvases.text_measure();
    // Letter avatars throughout: no icon source is wired, so the pictures do not depend on the
    // icons installed here.
    s.present_dock = [&canvases](AppState& state, std::size_t index) {
        present_dock(state, index, canvases);
    };
    return s;
}

}  // namespace

// state_ is built from the other members, which is why the header declares it last; moving it up
// would hand out members not yet constructed.
Harness::Harness(std::uint32_t dpi, Settings settings, MediaSnapshot items)
    : system_('\\'), state_(desktop_, services(canvases_, system_, launch_store_)) {
    system_.set_executable_path("C:\\Program Files\\Velora Media Control\\VeloraMediaControl.exe");
    launch_store_.fail(platform::fake::LaunchCall::Write, kLaunchWriteFailure);
    desktop_.displays = {display(dpi)};
    desktop_.record = false;
    adopt_settings(state_, std::move(settings));
    state_.items = std::move(items);
    state_.displays_dirty = true;
    point_away();
    run(0.05);
}

void Harness::run(double seconds) {
    const auto step = std::chrono::milliseconds(16);
    // Rounds up and takes at least one step: 0.05 s is 3.125 steps, so 4 are run, and 0 s still
    // runs one.
    const int steps = std::max(1, static_cast<int>(std::ceil(seconds / 0.016)));
    for (int i = 0; i < steps; ++i) {
        desktop_.fake_clock.advance(step);
        frame_step(state_);
    }
}

Dock& Harness::dock() {
    // Needs at least one dock, since front() on an empty list is undefined; the constructor's
    // first steps come before any caller.
    return state_.docks.front();
}

DockLayout Harness::layout() {
    Dock& d = dock();
    DockLayout l = place_dock(d, d.panel, state_.settings.vertical);
    // The tooltip is added to a layout already placed, so this has to follow place_dock.
    layout_tooltip(d, l, state_.settings.language, desktop_.fake_clock.now(), state_.services.text_measure);
    return l;
}

void Harness::point_at(PointF local) {
    const Dock& d = dock();
    const WindowBounds rect = dock_window_rect(layout(), d.scale);
    // Window units are scaled before rounding: at scale 2 a local x of 10.3 lands 21 pixels right
    // of the window's edge.
    desktop_.cursor = platform::Point{rect.x + static_cast<std::int32_t>(std::lround(local.x * d.scale)),
                                      rect.y + static_cast<std::int32_t>(std::lround(local.y * d.scale))};
}

void Harness::click(PointF local, bool right) {
    point_at(local);
    // The pixel is fixed before these steps, so the pointer does not follow if the dock changes
    // size under it. The press and the release then get one frame step each; without a step
    // between them the press would go unseen.
    run(0.05);
    (right ? desktop_.buttons.right : desktop_.buttons.left) = true;
    run(0.016);
    desktop_.buttons = platform::MouseButtons{};
    run(0.016);
}

void Harness::point_away() {
    desktop_.cursor = platform::Point{-100000, -100000};
}

platform::Bitmap Harness::picture() const {
    platform::Bitmap bmp;
    if (state_.docks.empty()) {
        return bmp;
    }
    const auto it = desktop_.windows.find(state_.docks.front().window);
    if (it == desktop_.windows.end() || it->second.updates == 0) {
        return bmp;
    }
    bmp.width = it->second.bounds.width;
    bmp.height = it->second.bounds.height;
    bmp.pixels = it->second.pixels;
    return bmp;
}

}  // namespace velora::tools
