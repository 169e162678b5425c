// The Desktop seam on Windows: the performance counter, a high-resolution waitable frame timer and
// the message wait, the compositor's refresh timing, monitors with their effective DPI, pointer
// and buttons, layered dock windows updated with per-pixel alpha, cursors, the notification-area
// icon and the popup menu. One dock window class; its procedure hands every message to the core's
// sink. Leaves out drawing (the GDI+ canvas does that) and everything the media half polls.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/desktop.h"
#include "platform/win32/portable/win32_pointer_reads.h"
#include "platform/win32/win32_unique_handle.h"
#include "platform/win32/win32_window_handle.h"

namespace velora::platform::win32 {

inline constexpr wchar_t kDockWindowClass[] = L"VeloraMediaControlDockWindow";
inline constexpr wchar_t kDockWindowTitle[] = L"Velora Media Control";

// The program's own icon (resource 1) at the small size or at 32 x 32, else the stock
// information icon; null when neither loads. Shared icons: never destroyed.
HICON app_icon(bool small);

class Win32Desktop final : public Desktop, public EventSource {
  public:
    // Registers the dock window class. Only one desktop exists per UI thread.
    Win32Desktop();
    ~Win32Desktop() override;
    Win32Desktop(const Win32Desktop&) = delete;
    Win32Desktop& operator=(const Win32Desktop&) = delete;

    // Desktop
    const Clock& clock() const override { return clock_; }
    EventSource& events() override { return *this; }
    void set_message_sink(WindowMessageSink* sink) override { sink_ = sink; }
    std::optional<Point> cursor_position() override;
    MouseButtons mouse_buttons() override;
    std::uint32_t double_click_time_ms() override;
    std::optional<DragThreshold> drag_threshold() override;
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

    // EventSource
    std::optional<std::int64_t> counter_frequency() override;
    std::int64_t counter_now() override;
    bool create_timer() override;
    bool arm_timer(std::chrono::nanoseconds delay) override;
    void close_timer() override;
    WakeReason wait() override;
    DrainResult drain_messages() override;
    void post_quit() override;
    void sleep_for(std::chrono::milliseconds delay) override;
    std::optional<CompositionTiming> composition_timing() override;

    // The dock window procedure's work, reached through the thread's current desktop.
    LRESULT handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

  private:
    bool notify_add(HWND owner);
    // The session's last-input tick, read once per wake (none when it cannot be read).
    std::optional<std::uint32_t> last_input_tick();
    // Whether `p` lies within kNearDock pixels of a dock window.
    bool near_a_dock(Point p) const;

    SteadyClock clock_;
    WindowMessageSink* sink_ = nullptr;
    UniqueHandle timer_;
    UINT taskbar_created_ = 0;
    std::set<HWND> docks_;
    // A press on a dock seen as a message, kept until the next button poll reports it: a click
    // shorter than a frame would otherwise fall between two polls of the button state.
    bool latched_left_ = false;
    bool latched_right_ = false;
    std::optional<Point> press_at_;
    // Each dock window's bounds as last updated, for near_a_dock.
    std::map<HWND, WindowBounds> dock_bounds_;
    // Each dock window's bounds as last shown by an update the system took: its content is that
    // frame's, so the next frame of the same size need only send its dirty part.
    std::map<HWND, WindowBounds> dock_shown_;
    // The pointer and buttons as last read, and when to read them again (win32_pointer_reads.h).
    std::optional<Point> cursor_;
    MouseButtons buttons_{};
    PointerRead cursor_read_;
    PointerRead buttons_read_;
    std::optional<std::uint32_t> last_input_;
    bool last_input_known_ = false;  // last_input_ was read since the last wake
    // The dock the tray icon belongs to, as last asked for whether or not the shell took it, so
    // that it can go in or come back when Explorer (re)starts.
    HWND tray_owner_ = nullptr;
    std::wstring tray_tip_;
};

// The tip as the notification area takes it: at most 127 UTF-16 units, never ending in half of a
// surrogate pair.
std::wstring tray_tip_units(std::string_view utf8);

}  // namespace velora::platform::win32
