// The UI thread's view of the desktop: time, pointer, displays, the dock windows, the tray icon and
// the popup menu. Every method is called on the UI thread only. Failures are values: a call that
// cannot be carried out reports none or false, or is silently skipped where the caller ignores it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/cursor_shape.h"
#include "platform/display.h"
#include "platform/dock_window.h"
#include "platform/event_source.h"
#include "platform/geometry.h"
#include "platform/window_handle.h"
#include "platform/window_message.h"

namespace velora::platform {

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct MouseButtons {
    bool left = false;
    bool right = false;
    friend bool operator==(const MouseButtons&, const MouseButtons&) = default;
};

// How far the pointer may move from a press, in device pixels on either side along each axis,
// before the press becomes a drag.
struct DragThreshold {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const DragThreshold&, const DragThreshold&) = default;
};

// Pixels for a dock window: premultiplied BGRA, top-down rows, `width` pixels per row with no padding.
// The view borrows the caller's memory for the duration of the call.
struct PixelView {
    const std::uint32_t* pixels = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// One popup menu row; id 0 is a separator.
struct MenuEntry {
    std::int32_t id = 0;
    std::string text;
    bool enabled = true;
    friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
};

class Desktop {
  public:
    virtual ~Desktop() = default;

    virtual const Clock& clock() const = 0;
    virtual EventSource& events() = 0;
    // The core's message handling; the backend forwards every dock window message to it.
    // Null until the core installs it (messages then get the default answer).
    virtual void set_message_sink(WindowMessageSink* sink) = 0;

    // Pointer in virtual-screen device pixels; none when the query failed.
    virtual std::optional<Point> cursor_position() = 0;
    virtual MouseButtons mouse_buttons() = 0;
    virtual std::uint32_t double_click_time_ms() = 0;
    // The system's drag threshold; none when the desktop has no such setting or it cannot be read
    // (the core then uses its own default).
    virtual std::optional<DragThreshold> drag_threshold() = 0;

    // Every display in the platform's enumeration order; a display whose facts cannot be read is
    // left out. DPI falls back to 96 when unknown.
    virtual std::vector<DisplayInfo> enumerate_displays() = 0;

    // A non-activating, topmost, per-pixel-alpha window without a task bar entry, created hidden.
    virtual std::optional<DockWindowId> create_dock_window(WindowBounds bounds) = 0;
    virtual void destroy_dock_window(DockWindowId window) = 0;
    virtual void show_dock_window(DockWindowId window) = 0;  // shown without taking the focus
    virtual void hide_dock_window(DockWindowId window) = 0;
    virtual void raise_topmost(DockWindowId window) = 0;  // re-asserts the always-on-top order
    // Gives the window the content `pixels` and moves and sizes it to `bounds` in one step. `dirty`
    // (the picture's own pixels, right and bottom exclusive) is where `pixels` may differ from the
    // window's last content: a backend need only copy that part, and copies none when it is empty.
    // A backend copies the whole picture all the same where it holds no earlier content of this
    // size (a new window, a new size). `whole_picture` gives the rectangle that means "all of it".
    virtual void update_dock_window(DockWindowId window, WindowBounds bounds, PixelView pixels,
                                    ScreenRect dirty) = 0;
    virtual void set_cursor(CursorShape shape) = 0;

    // True when `window` (any top-level window, not only ours) exists and is visible.
    virtual bool is_window_visible(WindowHandle window) = 0;

    // The tray icon belongs to one dock window; the tip is UTF-8 and already cut to its limit.
    virtual bool add_tray_icon(DockWindowId owner, std::string_view tip) = 0;
    virtual void set_tray_tip(DockWindowId owner, std::string_view tip) = 0;
    virtual void remove_tray_icon(DockWindowId owner) = 0;

    // Shows a popup menu whose bottom edge is at `at`, owned by `owner`, and returns once it closes:
    // the chosen id, or 0 when dismissed or when no menu could be shown. Messages are dispatched
    // while it is open.
    virtual std::int32_t track_popup_menu(DockWindowId owner, std::span<const MenuEntry> entries,
                                          Point at) = 0;
    // Queues a message for `window`; it reaches the sink at the next drain.
    virtual void post_message(DockWindowId window, const WindowMessage& message) = 0;
};

}  // namespace velora::platform
