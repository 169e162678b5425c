// A scriptable desktop for tests and benchmarks: displays, a pointer and buttons a test moves, a
// clock it advances, and a record of every window, cursor, tray and menu call the core makes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_event_source.h"

namespace velora::platform::fake {

enum class CallKind : std::uint8_t {
    Create,
    Destroy,
    Show,
    Hide,
    Topmost,
    Update,
    SetCursor,
    TrayAdd,
    TrayTip,
    TrayRemove,
    Menu,
    Post,
};

struct WindowCall {
    CallKind kind = CallKind::Create;
    DockWindowId window = 0;
    WindowBounds bounds;
    std::string text;  // tray tip
    CursorShape shape = CursorShape::Arrow;
    WindowMessage message;
    friend bool operator==(const WindowCall&, const WindowCall&) = default;
};

struct FakeWindow {
    WindowBounds bounds;
    bool alive = true;
    bool visible = false;
    int updates = 0;
    std::vector<std::uint32_t> pixels;  // content of the last update
    ScreenRect dirty;                   // the part of it the last update said had changed
    // With FakeDesktop::keep_shown, what a window that copies only the changed part shows: each
    // update's dirty rectangle copied over what it showed before (the whole picture on its first
    // update and on a new size).
    std::vector<std::uint32_t> shown;
    WindowBounds shown_size;
};

struct MenuRecord {
    DockWindowId owner = 0;
    std::vector<MenuEntry> entries;
    Point at;
};

class FakeDesktop final : public Desktop {
  public:
    FakeDesktop();

    // Three displays side by side, the middle one primary: "\\.\DISPLAY2" at x -1920 (96 DPI),
    // "\\.\DISPLAY1" at 0 (primary, 96 DPI), "\\.\DISPLAY3" at 1920 (144 DPI), each with a 40-pixel
    // task bar at the bottom. Listed in that enumeration order: primary first.
    static std::vector<DisplayInfo> three_displays();

    // Script -----------------------------------------------------------------------------------
    FakeClock fake_clock;
    FakeEventSource loop;
    std::vector<DisplayInfo> displays;
    std::optional<Point> cursor = Point{-100000, -100000};
    MouseButtons buttons;
    std::uint32_t double_click_ms = 500;
    std::optional<DragThreshold> threshold;  // none: as a desktop without the setting
    int drag_threshold_reads = 0;
    bool create_succeeds = true;
    bool keep_shown = false;  // keep FakeWindow::shown up to date (a copy per update)
    bool tray_add_succeeds = true;
    std::int32_t menu_choice = 0;
    // Runs inside track_popup_menu (messages may be posted and drained there) and gives the choice.
    std::function<std::int32_t(const MenuRecord&)> on_menu;
    // Visible top-level windows of other programs, for is_window_visible.
    std::vector<WindowHandle> foreign_visible_windows;
    // Off in benchmarks, so that recording does not count as the core's work.
    bool record = true;

    // Record -----------------------------------------------------------------------------------
    std::vector<WindowCall> calls;
    std::map<DockWindowId, FakeWindow> windows;
    std::optional<DockWindowId> tray_owner;
    std::string tray_tip;
    std::vector<MenuRecord> menus;
    CursorShape cursor_shape = CursorShape::Arrow;
    int enumerations = 0;

    std::size_t count(CallKind kind) const;
    std::vector<DockWindowId> live_windows() const;
    WindowMessageSink* sink() const { return sink_; }

    // Desktop ----------------------------------------------------------------------------------
    const Clock& clock() const override { return fake_clock; }
    EventSource& events() override { return loop; }
    void set_message_sink(WindowMessageSink* sink) override;
    std::optional<Point> cursor_position() override { return cursor; }
    MouseButtons mouse_buttons() override { return buttons; }
    std::uint32_t double_click_time_ms() override { return double_click_ms; }
    std::optional<DragThreshold> drag_threshold() override {
        ++drag_threshold_reads;
        return threshold;
    }
    std::vector<DisplayInfo> enumerate_displays() override;
    std::optional<DockWindowId> create_dock_window(WindowBounds bounds) override;
    void destroy_dock_window(DockWindowId window) override;
    void show_dock_window(DockWindowId window) override;
    void hide_dock_window(DockWindowId window) override;
    void raise_topmost(DockWindowId window) override;
    void update_dock_window(DockWindowId window, WindowBounds bounds, PixelView pixels,
                            ScreenRect dirty) override;
    void set_cursor(CursorShape shape) override;
    bool is_window_visible(WindowHandle window) override;
    bool add_tray_icon(DockWindowId owner, std::string_view tip) override;
    void set_tray_tip(DockWindowId owner, std::string_view tip) override;
    void remove_tray_icon(DockWindowId owner) override;
    std::int32_t track_popup_menu(DockWindowId owner, std::span<const MenuEntry> entries, Point at) override;
    void post_message(DockWindowId window, const WindowMessage& message) override;

  private:
    void note(WindowCall call);
    FakeWindow* find(DockWindowId window);

    WindowMessageSink* sink_ = nullptr;
    DockWindowId next_window_ = 0x1000;
};

}  // namespace velora::platform::fake
