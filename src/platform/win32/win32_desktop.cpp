// Win32Desktop: the dock window class and its procedure, dock windows, pointer, buttons and
// cursors. The procedure reaches the desktop through the window's own user data (Windows calls it
// without one of ours) and hands each message, translated, to the core's sink; the answer decides
// between the core's result and DefWindowProcW. The frame clock, displays, tray and menu, and the
// layered update live in their own files.
#include "platform/win32/win32_desktop.h"

#include "platform/win32/win32_messages.h"

namespace velora::platform::win32 {
namespace {

// Each dock window keeps its desktop in GWLP_USERDATA, set from the creation parameters on the
// first message that carries them; the few messages before it get the default handling.
LRESULT CALLBACK dock_window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* desktop = reinterpret_cast<Win32Desktop*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (desktop == nullptr) {
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
    return desktop->handle(hwnd, message, wparam, lparam);
}

void register_dock_class() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = dock_window_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = app_icon(false);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kDockWindowClass;
    wc.hIconSm = app_icon(true);
    // A failure shows later as windows that cannot be created; nothing else to do here.
    (void)RegisterClassExW(&wc);
}

const wchar_t* cursor_id(CursorShape shape) {
    switch (shape) {
        case CursorShape::Arrow:
            return IDC_ARROW;
        case CursorShape::Hand:
            return IDC_HAND;
        case CursorShape::Move:
            break;
    }
    return IDC_SIZEALL;
}

}  // namespace

HICON app_icon(bool small) {
    const int w = small ? GetSystemMetrics(SM_CXSMICON) : 32;
    const int h = small ? GetSystemMetrics(SM_CYSMICON) : 32;
    HANDLE icon = LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, w, h, LR_SHARED);
    if (icon == nullptr) {
        icon = LoadIconW(nullptr, IDI_INFORMATION);
    }
    return static_cast<HICON>(icon);
}

Win32Desktop::Win32Desktop() {
    taskbar_created_ = RegisterWindowMessageW(L"TaskbarCreated");
    register_dock_class();
}

Win32Desktop::~Win32Desktop() {
    if (tray_owner_ != nullptr) {
        remove_tray_icon(from_hwnd(tray_owner_));
    }
    for (HWND hwnd : std::set<HWND>(docks_)) {
        DestroyWindow(hwnd);
    }
    close_timer();
}

LRESULT Win32Desktop::handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if ((message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_MOUSELEAVE ||
        message == WM_NCMOUSEMOVE || message == WM_SETCURSOR) {
        cursor_read_.message();
        buttons_read_.message();
    }
    if (taskbar_created_ != 0 && message == taskbar_created_) {
        // Explorer restarted and forgot every icon: put ours back with the tip it had.
        if (hwnd == tray_owner_) {
            (void)notify_add(hwnd);
        }
        return 0;
    }
    // A press on a dock never activates it: the window its tile brings forward must keep the
    // foreground. WS_EX_NOACTIVATE says so on Windows; Wine 8 activates a window on a click
    // regardless, sometimes after the raise, so the answer is given here too.
    if (message == WM_MOUSEACTIVATE && docks_.count(hwnd) != 0) {
        return MA_NOACTIVATE;
    }
    if (sink_ == nullptr || docks_.count(hwnd) == 0) {
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) {
        (message == WM_LBUTTONDOWN ? latched_left_ : latched_right_) = true;
        const DWORD at = GetMessagePos();
        press_at_ = Point{static_cast<std::int32_t>(static_cast<short>(LOWORD(at))),
                          static_cast<std::int32_t>(static_cast<short>(HIWORD(at)))};
    }
    const WindowMessage translated = translate_message(message, wparam, lparam);
    if (translated.kind == MessageKind::Other) {
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
    const MessageResult result = sink_->handle_window_message(from_hwnd(hwnd), translated);
    if (result.pass_on) {
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
    return static_cast<LRESULT>(result.value);
}

namespace {

// Within this many pixels of a dock window the pointer is read on every frame: the core's active
// margin around a dock is a few pixels, and hover and drags follow the pointer there.
constexpr std::int64_t kNearDock = 64;

}  // namespace

std::optional<std::uint32_t> Win32Desktop::last_input_tick() {
    if (!last_input_known_) {
        LASTINPUTINFO info{};
        info.cbSize = sizeof info;
        last_input_ = GetLastInputInfo(&info) != 0 ? std::optional<std::uint32_t>(info.dwTime) : std::nullopt;
        last_input_known_ = true;
    }
    return last_input_;
}

bool Win32Desktop::near_a_dock(Point p) const {
    for (const auto& [hwnd, b] : dock_bounds_) {
        (void)hwnd;
        if (p.x >= b.x - kNearDock && p.x < static_cast<std::int64_t>(b.x) + b.width + kNearDock &&
            p.y >= b.y - kNearDock && p.y < static_cast<std::int64_t>(b.y) + b.height + kNearDock) {
            return true;
        }
    }
    return false;
}

// Read again only when it can have changed (win32_pointer_reads.h); otherwise as last read.
std::optional<Point> Win32Desktop::cursor_position() {
    // A latched press is tested where it happened, wherever the pointer went since.
    if (press_at_ && (latched_left_ || latched_right_)) {
        return *press_at_;
    }
    const std::optional<std::uint32_t> input = last_input_tick();
    if (!cursor_read_.due(input, cursor_ && near_a_dock(*cursor_))) {
        return cursor_;
    }
    POINT p{};
    const bool ok = GetCursorPos(&p) != 0;
    cursor_read_.read(ok, input, GetTickCount());
    cursor_ = ok ? std::optional<Point>(Point{static_cast<std::int32_t>(p.x), static_cast<std::int32_t>(p.y)})
                 : std::nullopt;
    return cursor_;
}

MouseButtons Win32Desktop::mouse_buttons() {
    const std::optional<std::uint32_t> input = last_input_tick();
    // A latched press came as a message, which makes the read due as well.
    if (!latched_left_ && !latched_right_ && !buttons_read_.due(input, buttons_.left || buttons_.right)) {
        return buttons_;
    }
    const auto down = [](int key) {
        return (static_cast<unsigned short>(GetAsyncKeyState(key)) & 0x8000U) != 0;
    };
    buttons_ = MouseButtons{down(VK_LBUTTON), down(VK_RBUTTON)};
    buttons_read_.read(true, input, GetTickCount());
    const MouseButtons buttons{buttons_.left || latched_left_, buttons_.right || latched_right_};
    latched_left_ = false;
    latched_right_ = false;
    press_at_.reset();
    return buttons;
}

std::uint32_t Win32Desktop::double_click_time_ms() {
    return static_cast<std::uint32_t>(GetDoubleClickTime());
}

std::optional<DragThreshold> Win32Desktop::drag_threshold() {
    // Read at every press: the user may change it in the control panel while we run.
    const int x = GetSystemMetrics(SM_CXDRAG);
    const int y = GetSystemMetrics(SM_CYDRAG);
    if (x <= 0 || y <= 0) {
        return std::nullopt;
    }
    return DragThreshold{x, y};
}

std::optional<DockWindowId> Win32Desktop::create_dock_window(WindowBounds bounds) {
    HWND hwnd =
        CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kDockWindowClass,
                        kDockWindowTitle, WS_POPUP, bounds.x, bounds.y, bounds.width, bounds.height, nullptr,
                        nullptr, GetModuleHandleW(nullptr), this);
    if (hwnd == nullptr) {
        return std::nullopt;
    }
    docks_.insert(hwnd);
    return from_hwnd(hwnd);
}

void Win32Desktop::destroy_dock_window(DockWindowId window) {
    HWND hwnd = to_hwnd(window);
    if (docks_.erase(hwnd) == 0) {
        return;
    }
    dock_bounds_.erase(hwnd);
    dock_shown_.erase(hwnd);
    if (hwnd == tray_owner_) {
        // The icon may have been put back on TaskbarCreated without the core knowing: take it
        // away with its window, and forget it so a later restart does not re-add it.
        remove_tray_icon(window);
    }
    DestroyWindow(hwnd);
}

void Win32Desktop::show_dock_window(DockWindowId window) {
    if (docks_.count(to_hwnd(window)) != 0) {
        ShowWindow(to_hwnd(window), SW_SHOWNOACTIVATE);
    }
}

void Win32Desktop::hide_dock_window(DockWindowId window) {
    if (docks_.count(to_hwnd(window)) != 0) {
        ShowWindow(to_hwnd(window), SW_HIDE);
    }
}

void Win32Desktop::raise_topmost(DockWindowId window) {
    if (docks_.count(to_hwnd(window)) != 0) {
        SetWindowPos(to_hwnd(window), HWND_TOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    }
}

void Win32Desktop::set_cursor(CursorShape shape) {
    if (HCURSOR cursor = LoadCursorW(nullptr, cursor_id(shape)); cursor != nullptr) {
        SetCursor(cursor);
    }
}

bool Win32Desktop::is_window_visible(WindowHandle window) {
    HWND hwnd = to_hwnd(window);
    return hwnd != nullptr && IsWindow(hwnd) != 0 && IsWindowVisible(hwnd) != 0;
}

void Win32Desktop::post_message(DockWindowId window, const WindowMessage& message) {
    if (const auto raw = encode_message(message)) {
        // A lost post loses that one command, as a failed PostMessageW always would.
        (void)PostMessageW(to_hwnd(window), raw->message, raw->wparam, raw->lparam);
    }
}

}  // namespace velora::platform::win32
