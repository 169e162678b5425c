// The Desktop seam on X11: the UI thread's clock and event loop (epoll on the X connection, a
// frame timer, the tray's bus and a wake-up eventfd), pointer polling, XRandR displays, ARGB dock
// windows, cursors, the tray (StatusNotifierItem, else XEmbed) and our own popup menu window.
// There is no compositor timing on X11: the loop uses its fixed cadences.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop.h"
#include "platform/posix/fd_watch.h"
#include "platform/sni/sni_tray.h"
#include "platform/x11/compositor_watch.h"
#include "platform/x11/dock_stacking.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_dock_window.h"
#include "platform/x11/x11_pointer.h"
#include "platform/x11/xembed_tray.h"

namespace velora::platform::x11 {

class PopupMenu;

// Draws the popup menu: the entries, the highlighted row (-1 none) and the scale, into premultiplied
// pixels; also reports the row rectangles for hit testing. Supplied by the program, which owns the
// renderer.
struct MenuPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::vector<std::pair<int, int>> row_spans;  // per entry: top and bottom in pixels
};
using MenuPainter =
    std::function<MenuPicture(std::span<const MenuEntry> entries, int highlighted, float scale)>;

class X11Desktop final : public Desktop, public EventSource {
  public:
    explicit X11Desktop(std::unique_ptr<XConnection> connection);
    ~X11Desktop() override;

    void set_tray_icons(std::vector<sni::TrayPixmap> icons) { tray_icons_ = std::move(icons); }
    void set_menu_painter(MenuPainter painter) { menu_painter_ = std::move(painter); }
    // SIGINT and SIGTERM end the program through the orderly exit, as the menu's Exit does.
    void handle_termination_signals();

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
    std::optional<std::int64_t> counter_frequency() override { return 1'000'000'000; }
    std::int64_t counter_now() override;
    bool create_timer() override;
    bool arm_timer(std::chrono::nanoseconds delay) override;
    void close_timer() override;
    WakeReason wait() override;
    DrainResult drain_messages() override;
    void post_quit() override;
    void sleep_for(std::chrono::milliseconds delay) override;
    std::optional<CompositionTiming> composition_timing() override { return std::nullopt; }

  private:
    void dispatch(DockWindowId window, const WindowMessage& message);
    void translate(const XEvent& event);
    void tray_click(sni::TrayClick click);
    DockWindowId window_id_of(::Window w) const;
    DockWindowId any_dock() const;
    void wake();
    void drain_wake_fd();
    const PointerState& pointer();
    std::uint64_t now_ms() const;
    std::vector<DisplayInfo> query_displays();
    void watch_bare_stacking(bool on);
    void note_bare_stacking(const XEvent& event);
    std::vector<sni::TrayMenuEntry> tray_menu_entries();
    void connect_sni();
    void keep_tray_on_bus();
    // Cuts every dock to its outline while no compositing manager blends the screen.
    bool docks_need_shape() const;
    void apply_dock_shapes();

    std::unique_ptr<XConnection> x_;
    SteadyClock clock_;
    Cursors cursors_;
    CompositorWatch compositor_;
    WindowMessageSink* sink_ = nullptr;
    std::map<DockWindowId, std::unique_ptr<DockWindow>> docks_;
    DockWindowId next_id_ = 1;
    CursorShape cursor_ = CursorShape::Arrow;
    std::deque<std::pair<DockWindowId, WindowMessage>> posted_;
    bool quit_requested_ = false;
    int timer_fd_ = -1;
    int wake_fd_ = -1;
    int signal_fd_ = -1;
    posix::FdWatch watch_;

    std::vector<sni::TrayPixmap> tray_icons_;
    std::unique_ptr<sni::SniTray> sni_;
    std::uint64_t sni_retry_at_ms_ = 0;  // monotonic ms before which no new bus connection is tried
    std::unique_ptr<XEmbedTray> xembed_;
    DockWindowId tray_owner_ = kNoDockWindow;
    std::string tray_tip_;
    // The last menu shown through the tray, kept so a bus host can read it between our frames.
    std::vector<MenuEntry> tray_menu_;
    MenuPainter menu_painter_;
    bool in_menu_ = false;
    // The window manager's stacking list, read again only after it changed.
    DockStacking stacking_;
    std::vector<std::uint64_t> stacking_list_;
    bool stacking_known_ = false;
    bool stacking_dirty_ = true;
    // Without a window manager: how often another top-level window was mapped or restacked (root
    // substructure events, watched only then), and that count at each dock's last raise.
    bool watching_bare_stacking_ = false;
    std::uint64_t bare_stacking_changes_ = 0;
    std::map<DockWindowId, std::uint64_t> bare_raised_;
    bool capturing_menu_ = false;
    bool latched_left_ = false;
    bool latched_right_ = false;
    std::optional<Point> press_at_;  // root position of the latched press
    // A release since the last poll, and what the last poll reported: an up-and-down again within
    // one frame must still end the drag that the first press started.
    bool released_left_ = false;
    bool reported_left_ = false;

    // Idle frames must cost next to nothing, and on virtual machines every round trip counts: the
    // pointer is queried only when something since the last query says it may have moved. Raw
    // pointer events report every motion and button of a real device anywhere; a pointer that
    // another client warps makes no raw events, but where it matters (onto, within or off a dock)
    // it makes an enter, a motion hint or a leave on the dock window.
    int xi_opcode_ = -1;
    // Root properties whose change moves a work area: the EWMH area, the current desktop and the
    // per-monitor areas of the first desktops.
    std::vector<Atom> work_area_atoms_;
    PointerState pointer_;
    bool pointer_stale_ = true;
    // The displays as last read, kept until an event says they changed: reading them is several
    // round trips, and the loop asks every 45 frames.
    std::vector<DisplayInfo> displays_;
    bool displays_stale_ = true;
    std::uint64_t displays_read_at_ms_ = 0;
    // The request number at the wait's last XPending: while no request went out since, it need not
    // read the connection again.
    unsigned long checked_request_ = 0;
    // The timer's period while it repeats, so that re-arming the same delay is no system call.
    std::int64_t timer_period_ns_ = 0;
    // Which descriptors the last wait's poll found ready, so that the drain after it reads only
    // those; unknown when the wait returned without polling.
    struct Ready {
        bool known = false;
        bool x = false;
        bool wake = false;
        bool signal = false;
        bool bus = false;
    };
    Ready ready_;
};

}  // namespace velora::platform::x11
