#include "platform/x11/x11_desktop.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "platform/x11/x11_displays.h"
#include "platform/x11/x11_popup_menu.h"

namespace velora::platform::x11 {
namespace {

constexpr std::int32_t kExitCommand = 4;
constexpr std::int32_t kWheelStep = 120;
// Desktops whose per-monitor work areas (_GTK_WORKAREAS_D<n>) are watched for changes.
constexpr std::size_t kPerMonitorAreaDesktops = 16;
// How often a tray item whose session bus went away tries to connect again.
constexpr std::uint64_t kBusRetryMs = 2000;
// Every change of the monitors, work areas or DPI comes as an event that makes the displays read
// again; without one they are still read again after this long, for servers that send none.
constexpr std::uint64_t kDisplaysRereadMs = 10'000;
// Where the wait keeps each descriptor.
constexpr std::size_t kXSlot = 0;
constexpr std::size_t kTimerSlot = 1;
constexpr std::size_t kWakeSlot = 2;
constexpr std::size_t kSignalSlot = 3;
constexpr std::size_t kBusSlot = 4;

}  // namespace

X11Desktop::X11Desktop(std::unique_ptr<XConnection> connection)
    : x_(std::move(connection)), cursors_(*x_), compositor_(*x_) {
    wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    xi_opcode_ = select_raw_pointer_events(*x_);
    // The root properties whose change moves a work area, interned in one request.
    std::vector<std::string> names = {"_NET_WORKAREA", "_NET_CURRENT_DESKTOP"};
    for (std::size_t i = 0; i < kPerMonitorAreaDesktops; ++i) {
        names.push_back("_GTK_WORKAREAS_D" + std::to_string(i));
    }
    std::vector<char*> pointers;
    for (std::string& n : names) {
        pointers.push_back(n.data());
    }
    work_area_atoms_.resize(names.size());
    if (XInternAtoms(x_->display(), pointers.data(), static_cast<int>(pointers.size()), False,
                     work_area_atoms_.data()) == 0) {
        work_area_atoms_ = {x_->atom("_NET_WORKAREA")};
    }
}

X11Desktop::~X11Desktop() {
    sni_.reset();
    xembed_.reset();
    docks_.clear();
    close_timer();
    if (wake_fd_ >= 0) {
        close(wake_fd_);
    }
    if (signal_fd_ >= 0) {
        close(signal_fd_);
    }
}

void X11Desktop::handle_termination_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    // Blocked on this thread before any other thread starts, so every thread inherits the mask and
    // the signals are only ever read here, between frames: never in the middle of a settings write.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    signal_fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

std::int64_t X11Desktop::counter_now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

std::uint64_t X11Desktop::now_ms() const {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000 + static_cast<std::uint64_t>(ts.tv_nsec) / 1'000'000;
}

bool X11Desktop::create_timer() {
    timer_fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    return timer_fd_ >= 0;
}

bool X11Desktop::arm_timer(std::chrono::nanoseconds delay) {
    if (timer_fd_ < 0) {
        return false;
    }
    auto ns = std::max<std::int64_t>(delay.count(), 1);
    // The timer repeats at the delay it was last armed with: arming that delay again (every idle
    // frame) keeps it ticking on the same cadence without a call.
    if (ns == timer_period_ns_) {
        return true;
    }
    itimerspec spec{};
    spec.it_value.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
    spec.it_value.tv_nsec = static_cast<long>(ns % 1'000'000'000);
    spec.it_interval = spec.it_value;
    if (timerfd_settime(timer_fd_, 0, &spec, nullptr) != 0) {
        timer_period_ns_ = 0;
        return false;
    }
    timer_period_ns_ = ns;
    return true;
}

void X11Desktop::close_timer() {
    if (timer_fd_ >= 0) {
        watch_.forget(kTimerSlot);
        close(timer_fd_);
        timer_fd_ = -1;
    }
    timer_period_ns_ = 0;
}

void X11Desktop::wake() {
    if (wake_fd_ >= 0) {
        std::uint64_t one = 1;
        [[maybe_unused]] auto n = write(wake_fd_, &one, sizeof one);
    }
}

void X11Desktop::drain_wake_fd() {
    std::uint64_t value = 0;
    while (wake_fd_ >= 0 && read(wake_fd_, &value, sizeof value) > 0) {
    }
}

WakeReason X11Desktop::wait() {
    Display* d = x_->display();
    ready_ = Ready{};
    // The queue's length as Xlib keeps it (XEventsQueued with QueuedAlready without the display
    // lock and its bookkeeping, on every frame): only this thread uses this connection.
    if (QLength(d) > 0 || !posted_.empty() || quit_requested_) {
        return WakeReason::Message;
    }
    // XPending flushes the requests and reads what the connection holds: replies to requests may
    // have brought events into the client's buffers, where the poll below cannot see them. Without
    // a request since the last look (an idle frame sends none) everything new is still in the
    // socket, and the poll sees it; skipping XPending then saves its system calls.
    if (XNextRequest(d) != checked_request_) {
        if (XPending(d) > 0) {
            return WakeReason::Message;
        }
        checked_request_ = XNextRequest(d);
    }
    watch_.watch(kXSlot, x_->fd(), POLLIN);
    watch_.watch(kTimerSlot, timer_fd_, POLLIN);
    watch_.watch(kWakeSlot, wake_fd_, POLLIN);
    watch_.watch(kSignalSlot, signal_fd_, POLLIN);
    int timeout = -1;
    if (sni_) {
        watch_.watch(kBusSlot, sni_->fd(), sni_->poll_events());
        timeout = sni_->timeout_ms();
    }
    if (timer_fd_ < 0) {
        timeout = timeout < 0 ? 20 : std::min(timeout, 20);
    }
    int r = watch_.wait(timeout);
    if (r < 0) {
        return errno == EINTR ? WakeReason::Message : WakeReason::Failed;
    }
    if (sni_ && watch_.ready(kBusSlot) != 0) {
        sni_->process();
    }
    // The bus is processed again by the drain only when its timeout ran out.
    ready_ = Ready{true, watch_.ready(kXSlot) != 0, watch_.ready(kWakeSlot) != 0,
                   watch_.ready(kSignalSlot) != 0, sni_ && r == 0};
    if (timer_fd_ >= 0 && (watch_.ready(kTimerSlot) & POLLIN) != 0) {
        // The read also restarts a repeating timer: the kernel sets its next expiry only then.
        std::uint64_t expirations = 0;
        [[maybe_unused]] auto got = read(timer_fd_, &expirations, sizeof expirations);
        // A frame longer than the period missed ticks: start the period afresh at the next arming
        // rather than running frames back to back.
        if (expirations > 1) {
            timer_period_ns_ = 0;
        }
        return WakeReason::Timer;
    }
    return WakeReason::Message;
}

void X11Desktop::sleep_for(std::chrono::milliseconds delay) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(delay.count() / 1000);
    ts.tv_nsec = static_cast<long>(delay.count() % 1000) * 1'000'000;
    nanosleep(&ts, nullptr);
}

void X11Desktop::post_quit() {
    quit_requested_ = true;
    wake();
}

void X11Desktop::post_message(DockWindowId window, const WindowMessage& message) {
    posted_.emplace_back(window, message);
    wake();
}

void X11Desktop::dispatch(DockWindowId window, const WindowMessage& message) {
    if (sink_ != nullptr) {
        sink_->handle_window_message(window, message);
    }
}

DockWindowId X11Desktop::window_id_of(::Window w) const {
    for (const auto& [id, dock] : docks_) {
        if (dock->id() == w) {
            return id;
        }
    }
    return kNoDockWindow;
}

DockWindowId X11Desktop::any_dock() const {
    if (tray_owner_ != kNoDockWindow && docks_.count(tray_owner_) != 0) {
        return tray_owner_;
    }
    return docks_.empty() ? kNoDockWindow : docks_.begin()->first;
}

void X11Desktop::translate(const XEvent& event) {
    if (is_raw_pointer_event(event, xi_opcode_) || event.type == EnterNotify || event.type == LeaveNotify ||
        event.type == MotionNotify) {
        pointer_stale_ = true;
        return;
    }
    if (compositor_.handle_event(event)) {
        apply_dock_shapes();
        return;
    }
    if (xembed_ && xembed_->handle_event(event)) {
        return;
    }
    if (x_->has_randr() && (event.type == x_->randr_event_base() + RRScreenChangeNotify ||
                            event.type == x_->randr_event_base() + RRNotify)) {
        XRRUpdateConfiguration(const_cast<XEvent*>(&event));
        displays_stale_ = true;
        dispatch(any_dock(), WindowMessage{.kind = MessageKind::DisplayChange});
        return;
    }
    switch (event.type) {
        case Expose: {
            auto it = docks_.find(window_id_of(event.xexpose.window));
            if (it != docks_.end() && event.xexpose.count == 0) {
                it->second->repaint();
            }
            break;
        }
        case ButtonRelease:
            if (event.xbutton.button == Button1 && window_id_of(event.xbutton.window) != kNoDockWindow) {
                released_left_ = true;
                pointer_stale_ = true;
            }
            break;
        case ButtonPress: {
            DockWindowId id = window_id_of(event.xbutton.window);
            // A tap shorter than a frame would fall between two polls of the buttons; remember it
            // so the next poll still sees the button down once.
            if (id != kNoDockWindow && (event.xbutton.button == Button1 || event.xbutton.button == Button3)) {
                (event.xbutton.button == Button1 ? latched_left_ : latched_right_) = true;
                // The press acts where it happened, even when the pointer has moved on before the
                // frame step reads it (a busy machine, a quick press-and-move).
                press_at_ = Point{event.xbutton.x_root, event.xbutton.y_root};
                pointer_stale_ = true;
            }
            if (id != kNoDockWindow && (event.xbutton.button == Button4 || event.xbutton.button == Button5)) {
                WindowMessage wheel{.kind = MessageKind::MouseWheel};
                wheel.wheel_delta = event.xbutton.button == Button4 ? kWheelStep : -kWheelStep;
                dispatch(id, wheel);
            }
            break;
        }
        case PropertyNotify:
            if (event.xproperty.window == x_->root()) {
                if (event.xproperty.atom == x_->atom("_NET_CLIENT_LIST_STACKING")) {
                    stacking_dirty_ = true;
                } else if (std::find(work_area_atoms_.begin(), work_area_atoms_.end(),
                                     event.xproperty.atom) != work_area_atoms_.end()) {
                    displays_stale_ = true;
                    dispatch(any_dock(), WindowMessage{.kind = MessageKind::SettingChange});
                } else if (event.xproperty.atom == XA_RESOURCE_MANAGER) {
                    displays_stale_ = true;
                    dispatch(any_dock(), WindowMessage{.kind = MessageKind::DpiChanged});
                }
            }
            break;
        case MapNotify:
        case CirculateNotify:
        case ReparentNotify:
            note_bare_stacking(event);
            break;
        case ConfigureNotify:
            note_bare_stacking(event);
            if (event.xconfigure.window == x_->root()) {
                displays_stale_ = true;
                dispatch(any_dock(), WindowMessage{.kind = MessageKind::DisplayChange});
            }
            break;
        default:
            break;
    }
}

DrainResult X11Desktop::drain_messages() {
    const Ready ready = std::exchange(ready_, Ready{});
    if (!ready.known || ready.wake) {
        drain_wake_fd();
    }
    if (signal_fd_ >= 0 && (!ready.known || ready.signal)) {
        signalfd_siginfo info{};
        while (read(signal_fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
            posted_.emplace_back(any_dock(),
                                 WindowMessage{.kind = MessageKind::Command, .command_id = kExitCommand});
        }
    }
    if (sni_ && (!ready.known || ready.bus)) {
        sni_->process();
    }
    keep_tray_on_bus();
    Display* d = x_->display();
    // After a poll that found the connection quiet, the wait's XPending already saw every event.
    while ((!ready.known || ready.x) && XPending(d) > 0) {
        XEvent event{};
        XNextEvent(d, &event);
        translate(event);
    }
    // Messages posted while dispatching are delivered in this drain too, as on a real queue.
    while (!posted_.empty()) {
        auto [window, message] = posted_.front();
        posted_.pop_front();
        dispatch(window, message);
    }
    if (quit_requested_) {
        quit_requested_ = false;
        return DrainResult::Quit;
    }
    return DrainResult::Drained;
}

const PointerState& X11Desktop::pointer() {
    if (xi_opcode_ < 0 || pointer_stale_ || !pointer_.valid) {
        pointer_ = query_pointer(*x_);
        pointer_stale_ = false;
    }
    return pointer_;
}

std::optional<Point> X11Desktop::cursor_position() {
    if (press_at_ && (latched_left_ || latched_right_)) {
        return *press_at_;
    }
    const PointerState& s = pointer();
    if (!s.valid) {
        return std::nullopt;
    }
    return Point{s.x, s.y};
}

MouseButtons X11Desktop::mouse_buttons() {
    const PointerState& s = pointer();
    MouseButtons buttons{s.left || latched_left_, s.right || latched_right_};
    if (released_left_ && reported_left_ && buttons.left) {
        // Released and pressed again between two polls: report the release now and the new press
        // at the next poll, which still sees the button down (or the latch, if it is up again).
        buttons.left = false;
        latched_left_ = latched_left_ || s.left;
    } else {
        latched_left_ = false;
    }
    released_left_ = false;
    latched_right_ = false;
    if (!latched_left_) {
        press_at_.reset();
    }
    reported_left_ = buttons.left;
    return buttons;
}

std::uint32_t X11Desktop::double_click_time_ms() {
    return x11::double_click_time_ms(*x_);
}

std::optional<DragThreshold> X11Desktop::drag_threshold() {
    if (const std::optional<int> px = x11::drag_threshold_px(*x_)) {
        return DragThreshold{*px, *px};
    }
    return std::nullopt;
}

std::vector<DisplayInfo> X11Desktop::enumerate_displays() {
    const std::uint64_t now = now_ms();
    if (!displays_stale_ && now - displays_read_at_ms_ < kDisplaysRereadMs) {
        return displays_;
    }
    displays_ = query_displays();
    displays_stale_ = false;
    // A server without XFixes tells nothing when a compositing manager comes or goes: look again
    // as often as the displays are read.
    if (compositor_.recheck()) {
        apply_dock_shapes();
    }
    displays_read_at_ms_ = now;
    return displays_;
}

std::vector<DisplayInfo> X11Desktop::query_displays() {
    std::vector<DisplayInfo> out;
    std::uint64_t index = 0;
    for (const MonitorFacts& m : query_monitors(*x_)) {
        DisplayInfo info;
        info.device_name = m.name;
        info.monitor = ++index;
        info.monitor_rect = {m.left, m.top, m.right, m.bottom};
        info.work_area = {m.work_left, m.work_top, m.work_right, m.work_bottom};
        info.dpi = std::max(m.dpi, kMinDpi);
        info.primary = m.primary;
        out.push_back(std::move(info));
    }
    return out;
}

std::optional<DockWindowId> X11Desktop::create_dock_window(WindowBounds bounds) {
    auto window = std::make_unique<DockWindow>(*x_, bounds.x, bounds.y,
                                               static_cast<unsigned>(std::max(1, bounds.width)),
                                               static_cast<unsigned>(std::max(1, bounds.height)));
    if (!window->valid()) {
        return std::nullopt;
    }
    XDefineCursor(x_->display(), window->id(), cursors_.get(cursor_));
    window->set_shaped(docks_need_shape());
    DockWindowId id = next_id_++;
    docks_.emplace(id, std::move(window));
    return id;
}

bool X11Desktop::docks_need_shape() const {
    return compositor_.can_shape() && !compositor_.present();
}

void X11Desktop::apply_dock_shapes() {
    const bool shaped = docks_need_shape();
    for (auto& [id, window] : docks_) {
        window->set_shaped(shaped);
    }
}

void X11Desktop::destroy_dock_window(DockWindowId window) {
    if (window == tray_owner_) {
        // The tray belongs to the program, not to one window; the core removes and re-adds it.
        tray_owner_ = kNoDockWindow;
    }
    if (auto it = docks_.find(window); it != docks_.end()) {
        stacking_.forget(it->second->id());
        bare_raised_.erase(window);
    }
    docks_.erase(window);
}

void X11Desktop::show_dock_window(DockWindowId window) {
    if (auto it = docks_.find(window); it != docks_.end()) {
        it->second->show();
    }
}

void X11Desktop::hide_dock_window(DockWindowId window) {
    if (auto it = docks_.find(window); it != docks_.end()) {
        it->second->hide();
    }
}

void X11Desktop::watch_bare_stacking(bool on) {
    if (on == watching_bare_stacking_) {
        return;
    }
    watching_bare_stacking_ = on;
    // Under a window manager the stacking list says the same, and the root's substructure would
    // wake the loop for every move of every window.
    long mask = PropertyChangeMask | StructureNotifyMask | (on ? SubstructureNotifyMask : 0);
    XSelectInput(x_->display(), x_->root(), mask);
    // What happened before the watch began is unknown: every dock is raised once more.
    ++bare_stacking_changes_;
}

void X11Desktop::note_bare_stacking(const XEvent& event) {
    // Reported to the root: one of its children came up or moved in the stacking order. Our own
    // docks' raises and moves do not count, nor the root's own configuration.
    if (!watching_bare_stacking_ || event.xany.window != x_->root()) {
        return;
    }
    ::Window w = event.type == ConfigureNotify   ? event.xconfigure.window
                 : event.type == MapNotify       ? event.xmap.window
                 : event.type == CirculateNotify ? event.xcirculate.window
                                                 : event.xreparent.window;
    if (w != x_->root() && window_id_of(w) == kNoDockWindow) {
        ++bare_stacking_changes_;
    }
}

void X11Desktop::raise_topmost(DockWindowId window) {
    if (in_menu_) {
        return;  // the open menu stays above the docks
    }
    auto it = docks_.find(window);
    if (it == docks_.end()) {
        return;
    }
    if (stacking_dirty_) {
        stacking_dirty_ = false;
        XConnection::Property list;
        stacking_known_ =
            x_->get_property(x_->root(), x_->atom("_NET_CLIENT_LIST_STACKING"), XA_WINDOW, list) &&
            list.format == 32;
        stacking_list_.clear();
        if (stacking_known_) {
            const long* v = reinterpret_cast<const long*>(list.bytes.data());
            for (unsigned long i = 0; i < list.count; ++i) {
                stacking_list_.push_back(static_cast<std::uint64_t>(static_cast<unsigned long>(v[i])));
            }
        }
    }
    if (!stacking_known_) {
        // No window manager's list. The root's substructure events tell when another window was
        // mapped or restacked since this dock's last raise; only then can one be above it.
        watch_bare_stacking(true);
        auto [raised, fresh] = bare_raised_.try_emplace(window, 0);
        if (fresh || raised->second != bare_stacking_changes_) {
            raised->second = bare_stacking_changes_;
            it->second->raise();
        }
        return;
    }
    watch_bare_stacking(false);
    std::vector<std::uint64_t> ours;
    for (const auto& [id, dock] : docks_) {
        ours.push_back(dock->id());
    }
    if (stacking_.should_raise(stacking_list_, ours, it->second->id())) {
        it->second->raise();
    }
}

void X11Desktop::update_dock_window(DockWindowId window, WindowBounds bounds, PixelView pixels,
                                    ScreenRect dirty) {
    auto it = docks_.find(window);
    if (it == docks_.end() || pixels.pixels == nullptr || pixels.width <= 0 || pixels.height <= 0) {
        return;
    }
    std::span<const std::uint32_t> view(
        pixels.pixels, static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height));
    it->second->update(bounds.x, bounds.y, pixels.width, pixels.height, view, dirty);
}

void X11Desktop::set_cursor(CursorShape shape) {
    // Asked every frame; every dock already shows the current shape (a new one is made with it).
    if (shape == cursor_) {
        return;
    }
    cursor_ = shape;
    Cursor c = cursors_.get(shape);
    for (const auto& [id, dock] : docks_) {
        XDefineCursor(x_->display(), dock->id(), c);
    }
    XFlush(x_->display());
}

bool X11Desktop::is_window_visible(WindowHandle window) {
    if (window == 0) {
        return false;
    }
    XWindowAttributes attrs{};
    Status ok = XGetWindowAttributes(x_->display(), static_cast<::Window>(window), &attrs);
    int error = x_->sync_and_take_error();
    return ok != 0 && error == 0 && attrs.map_state == IsViewable;
}

void X11Desktop::tray_click(sni::TrayClick click) {
    if (tray_owner_ == kNoDockWindow) {
        return;
    }
    WindowMessage m{.kind = MessageKind::TrayCallback};
    switch (click) {
        case sni::TrayClick::LeftUp:
            m.tray_event = TrayEvent::LeftButtonUp;
            break;
        case sni::TrayClick::LeftDoubleClick:
            m.tray_event = TrayEvent::LeftDoubleClick;
            break;
        case sni::TrayClick::ContextMenu:
            m.tray_event = TrayEvent::ContextMenu;
            break;
    }
    post_message(tray_owner_, m);
}

std::vector<sni::TrayMenuEntry> X11Desktop::tray_menu_entries() {
    // The core builds the tray's menu itself when the tray reports a context-menu request; asking it
    // here, with the popup suppressed, gives a bus host exactly the entries of our own popup.
    tray_menu_.clear();
    if (tray_owner_ != kNoDockWindow) {
        capturing_menu_ = true;
        dispatch(tray_owner_,
                 WindowMessage{.kind = MessageKind::TrayCallback, .tray_event = TrayEvent::ContextMenu});
        capturing_menu_ = false;
    }
    std::vector<sni::TrayMenuEntry> out;
    for (const MenuEntry& e : tray_menu_) {
        out.push_back(sni::TrayMenuEntry{e.id, e.text, e.enabled});
    }
    return out;
}

void X11Desktop::connect_sni() {
    sni::SniTray::Handlers handlers;
    handlers.click = [this](sni::TrayClick c) { tray_click(c); };
    handlers.menu = [this] { return tray_menu_entries(); };
    handlers.command = [this](int id) {
        if (tray_owner_ != kNoDockWindow) {
            post_message(tray_owner_, WindowMessage{.kind = MessageKind::Command, .command_id = id});
        }
    };
    handlers.now_ms = [this] { return now_ms(); };
    handlers.double_click_ms = double_click_time_ms();
    // A new connection may reuse the old one's descriptor number, which the wait's set has dropped.
    watch_.forget(kBusSlot);
    sni_ = sni::SniTray::create(std::move(handlers), tray_icons_, tray_tip_);
}

void X11Desktop::keep_tray_on_bus() {
    // sd-bus never reconnects: a session bus that restarted (or whose daemon was killed) leaves the
    // item on a dead connection. While the program has a tray icon, connect afresh every couple of
    // seconds; the new item registers with whatever watcher the new bus has, and the watcher's
    // own restarts are followed by the item itself.
    if ((sni_ && sni_->connected()) || tray_owner_ == kNoDockWindow) {
        return;
    }
    const std::uint64_t now = now_ms();
    if (sni_) {
        watch_.forget(kBusSlot);
        sni_.reset();
        sni_retry_at_ms_ = now + kBusRetryMs;
        return;
    }
    if (now < sni_retry_at_ms_) {
        return;
    }
    sni_retry_at_ms_ = now + kBusRetryMs;
    connect_sni();
}

bool X11Desktop::add_tray_icon(DockWindowId owner, std::string_view tip) {
    tray_owner_ = owner;
    tray_tip_ = std::string(tip);
    if (!sni_) {
        connect_sni();
    } else {
        sni_->set_tooltip(tray_tip_);
        sni_->menu_changed();
    }
    // Where no bus host will show the item, dock into an XEmbed tray as well.
    bool watcher = false;
    if (sni_) {
        sni_->process();
        watcher = sni_->watcher_present();
    }
    if (!watcher && !xembed_) {
        XEmbedTray::Handlers handlers;
        handlers.click = [this](sni::TrayClick c, int, int) { tray_click(c); };
        handlers.now_ms = [this] { return now_ms(); };
        handlers.double_click_ms = double_click_time_ms();
        xembed_ = std::make_unique<XEmbedTray>(*x_, std::move(handlers), tray_icons_);
    }
    return (sni_ && watcher) || (xembed_ && xembed_->docked());
}

void X11Desktop::set_tray_tip(DockWindowId /*owner*/, std::string_view tip) {
    tray_tip_ = std::string(tip);
    if (sni_) {
        sni_->set_tooltip(tray_tip_);
        sni_->menu_changed();  // the menu's texts follow the same language
    }
}

void X11Desktop::remove_tray_icon(DockWindowId /*owner*/) {
    // The bus item and the XEmbed window stay registered across dock rebuilds (hosts dislike items
    // that come and go); only the owner changes. Clicks in between are dropped.
    tray_owner_ = kNoDockWindow;
}

std::int32_t X11Desktop::track_popup_menu(DockWindowId owner, std::span<const MenuEntry> entries, Point at) {
    if (capturing_menu_) {
        tray_menu_.assign(entries.begin(), entries.end());
        return 0;
    }
    if (!menu_painter_ || entries.empty()) {
        return 0;
    }
    float scale = 1.0F;
    for (const DisplayInfo& d : enumerate_displays()) {
        if (at.x >= d.monitor_rect.left && at.x < d.monitor_rect.right && at.y >= d.monitor_rect.top &&
            at.y < d.monitor_rect.bottom) {
            scale = std::max(static_cast<float>(d.dpi) / 96.0F, 0.5F);
        }
    }
    (void)owner;
    in_menu_ = true;
    std::int32_t chosen =
        run_popup_menu(*x_, menu_painter_, entries, at, scale, signal_fd_, docks_need_shape());
    in_menu_ = false;
    // The menu's own loop took the pointer's events.
    pointer_stale_ = true;
    return chosen;
}

}  // namespace velora::platform::x11
