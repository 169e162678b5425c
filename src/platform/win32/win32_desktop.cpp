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

std::optional<Point> Win32Desktop::cursor_position() {
    // A latched press is tested where it happened, wherever the pointer went since.
    if (press_at_ && (latched_left_ || latched_right_)) {
        return *press_at_;
    }
    POINT p{};
    if (GetCursorPos(&p) == 0) {
        return std::nullopt;
    }
    return Point{static_cast<std::int32_t>(p.x), static_cast<std::int32_t>(p.y)};
}

MouseButtons Win32Desktop::mouse_buttons() {
    const auto down = [](int key) {
        return (static_cast<unsigned short>(GetAsyncKeyState(key)) & 0x8000U) != 0;
    };
    const MouseButtons buttons{down(VK_LBUTTON) || latched_left_, down(VK_RBUTTON) || latched_right_};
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
