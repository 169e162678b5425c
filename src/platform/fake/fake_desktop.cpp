/*
 * Simulates a desktop in memory: dock windows, displays, one tray icon, menus and posted messages.
 * Most calls first go into a log through note, then change the window that find returns, so a test
 * can check both the request and its effect. Destroyed windows stay in the table marked as dead,
 * and calls on them are logged but change nothing. Messages pass through the event loop object,
 * which is given the same sink.
 */
#include "platform/fake/fake_desktop.h"

#include <algorithm>
#include <utility>

namespace velora::platform::fake {

namespace {

DisplayInfo display(std::string name, MonitorHandle monitor, std::int32_t left, std::uint32_t dpi,
                    bool primary) {
    DisplayInfo d;
    d.device_name = std::move(name);
    d.monitor = monitor;
    d.monitor_rect = ScreenRect{left, 0, left + 1920, 1080};
    // The bottom 40 rows are kept out of the work area, as if a task bar were there.
    d.work_area = ScreenRect{left, 0, left + 1920, 1040};
    d.dpi = dpi;
    d.primary = primary;
    return d;
}

}  // namespace

FakeDesktop::FakeDesktop() : displays(three_displays()) {}

// The displays sit side by side from x = -1920 to 3840 with the primary in the middle; the left
// one tests negative coordinates and the right one a scale of 144 / 96 = 1.5.
std::vector<DisplayInfo> FakeDesktop::three_displays() {
    return {
        display("\\\\.\\DISPLAY1", 1, 0, 96, true),
        display("\\\\.\\DISPLAY2", 2, -1920, 96, false),
        display("\\\\.\\DISPLAY3", 3, 1920, 144, false),
    };
}

// Sees only what was logged, so calls made while record is off are missing from the result.
std::size_t FakeDesktop::count(CallKind kind) const {
    return static_cast<std::size_t>(
        std::count_if(calls.begin(), calls.end(), [kind](const WindowCall& c) { return c.kind == kind; }));
}

std::vector<DockWindowId> FakeDesktop::live_windows() const {
    std::vector<DockWindowId> out;
    for (const auto& [handle, window] : windows) {
        if (window.alive) {
            out.push_back(handle);
        }
    }
    return out;
}

void FakeDesktop::note(WindowCall call) {
    if (record) {
        calls.push_back(std::move(call));
    }
}

// The pointer is null for an unknown or destroyed window, and each caller has to test it.
FakeWindow* FakeDesktop::find(DockWindowId window) {
    auto it = windows.find(window);
    if (it == windows.end() || !it->second.alive) {
        return nullptr;
    }
    return &it->second;
}

void FakeDesktop::set_message_sink(WindowMessageSink* sink) {
    sink_ = sink;
    loop.set_sink(sink);
}

std::vector<DisplayInfo> FakeDesktop::enumerate_displays() {
    ++enumerations;
    return displays;
}

std::optional<DockWindowId> FakeDesktop::create_dock_window(WindowBounds bounds) {
    // A refused creation uses up no id and leaves no entry in the log.
    if (!create_succeeds) {
        return std::nullopt;
    }
    // Ids count upward and a destroyed window keeps its entry, so an old id does not come to mean
    // a new window.
    const DockWindowId handle = next_window_++;
    FakeWindow w;
    w.bounds = bounds;
    windows[handle] = std::move(w);
    note({CallKind::Create, handle, bounds, {}, {}, {}});
    return handle;
}

void FakeDesktop::destroy_dock_window(DockWindowId window) {
    note({CallKind::Destroy, window, {}, {}, {}, {}});
    if (FakeWindow* w = find(window)) {
        w->alive = false;
        w->visible = false;
    }
}

void FakeDesktop::show_dock_window(DockWindowId window) {
    note({CallKind::Show, window, {}, {}, {}, {}});
    if (FakeWindow* w = find(window)) {
        w->visible = true;
    }
}

void FakeDesktop::hide_dock_window(DockWindowId window) {
    note({CallKind::Hide, window, {}, {}, {}, {}});
    if (FakeWindow* w = find(window)) {
        w->visible = false;
    }
}

void FakeDesktop::raise_topmost(DockWindowId window) {
    note({CallKind::Topmost, window, {}, {}, {}, {}});
}

// Keeps two pictures: pixels is the full content handed in, shown is what a backend copying only
// the dirty part would display. If the caller reports too small a dirty area, the two differ.
void FakeDesktop::update_dock_window(DockWindowId window, WindowBounds bounds, PixelView pixels,
                                     ScreenRect dirty) {
    note({CallKind::Update, window, bounds, {}, {}, {}});
    if (FakeWindow* w = find(window)) {
        w->bounds = bounds;
        ++w->updates;
        w->dirty = dirty;
        if (pixels.pixels != nullptr && pixels.width > 0 && pixels.height > 0) {
            // Both factors are widened first, so the product is not computed in 32-bit signed
            // arithmetic.
            const auto n = static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height);
            w->pixels.assign(pixels.pixels, pixels.pixels + n);
            if (!keep_shown) {
                return;
            }
            // The loop below indexes without checks, so the rectangle has to lie inside the
            // picture.
            ScreenRect copy = clamp_to_picture(dirty, pixels.width, pixels.height);
            // The count alone is not enough: 4 by 2 and 2 by 4 both hold 8 pixels but differ in
            // row length. After a size change the old content is useless, so everything is copied.
            if (w->shown.size() != n || w->shown_size.width != pixels.width ||
                w->shown_size.height != pixels.height) {
                w->shown.assign(n, 0U);
                w->shown_size = WindowBounds{0, 0, pixels.width, pixels.height};
                copy = whole_picture(pixels.width, pixels.height);
            }
            for (std::int32_t y = copy.top; y < copy.bottom; ++y) {
                // For width 4 and a rectangle with left 1, top 2, right 3, bottom 3, the row
                // starts at 8 and pixels 9 and 10 are copied.
                const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels.width);
                std::copy(pixels.pixels + row + copy.left, pixels.pixels + row + copy.right,
                          w->shown.begin() +
                              static_cast<std::ptrdiff_t>(row + static_cast<std::size_t>(copy.left)));
            }
        } else {
            w->pixels.clear();
        }
    }
}

void FakeDesktop::set_cursor(CursorShape shape) {
    note({CallKind::SetCursor, 0, {}, {}, shape, {}});
    cursor_shape = shape;
}

bool FakeDesktop::is_window_visible(WindowHandle window) {
    // A live dock window answers from its own flag, even when hidden; other handles are looked up
    // in the foreign list.
    if (const FakeWindow* w = find(window)) {
        return w->visible;
    }
    return std::find(foreign_visible_windows.begin(), foreign_visible_windows.end(), window) !=
           foreign_visible_windows.end();
}

bool FakeDesktop::add_tray_icon(DockWindowId owner, std::string_view tip) {
    note({CallKind::TrayAdd, owner, {}, std::string(tip), {}, {}});
    // The icon needs a live owner. A later successful add takes over the single icon.
    if (!tray_add_succeeds || find(owner) == nullptr) {
        return false;
    }
    tray_owner = owner;
    tray_tip = std::string(tip);
    return true;
}

void FakeDesktop::set_tray_tip(DockWindowId owner, std::string_view tip) {
    note({CallKind::TrayTip, owner, {}, std::string(tip), {}, {}});
    // Calls from a window that does not own the icon are logged but leave the tip alone.
    if (tray_owner == owner) {
        tray_tip = std::string(tip);
    }
}

void FakeDesktop::remove_tray_icon(DockWindowId owner) {
    note({CallKind::TrayRemove, owner, {}, {}, {}, {}});
    if (tray_owner == owner) {
        tray_owner.reset();
        tray_tip.clear();
    }
}

std::int32_t FakeDesktop::track_popup_menu(DockWindowId owner, std::span<const MenuEntry> entries, Point at) {
    note({CallKind::Menu, owner, {}, {}, {}, {}});
    // The entries are copied because the span only borrows the caller's memory, and tests read the
    // record later.
    menus.push_back(MenuRecord{owner, std::vector<MenuEntry>(entries.begin(), entries.end()), at});
    // A hook decides the answer from the recorded menu; without one the fixed menu_choice is
    // returned at once.
    if (on_menu) {
        return on_menu(menus.back());
    }
    return menu_choice;
}

void FakeDesktop::post_message(DockWindowId window, const WindowMessage& message) {
    note({CallKind::Post, window, {}, {}, {}, message});
    loop.post(window, message);
}

}  // namespace velora::platform::fake
