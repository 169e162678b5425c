// WM_* <-> WindowMessage for the dock window class. The tray callback carries the mouse or
// keyboard message in the low word of lParam (no NIM_SETVERSION, so the old form).
#include "platform/win32/win32_messages.h"

namespace velora::platform::win32 {
namespace {

#ifndef WM_DPICHANGED
constexpr UINT WM_DPICHANGED = 0x02E0;
#endif

TrayEvent tray_event_of(LPARAM lparam) {
    switch (static_cast<UINT>(LOWORD(static_cast<DWORD_PTR>(lparam)))) {
        case WM_LBUTTONUP:
            return TrayEvent::LeftButtonUp;
        case WM_LBUTTONDBLCLK:
            return TrayEvent::LeftDoubleClick;
        case WM_RBUTTONUP:
            return TrayEvent::RightButtonUp;
        case WM_CONTEXTMENU:
            return TrayEvent::ContextMenu;
        default:
            return TrayEvent::Other;
    }
}

UINT tray_code_of(TrayEvent event) {
    switch (event) {
        case TrayEvent::LeftButtonUp:
            return WM_LBUTTONUP;
        case TrayEvent::LeftDoubleClick:
            return WM_LBUTTONDBLCLK;
        case TrayEvent::RightButtonUp:
            return WM_RBUTTONUP;
        case TrayEvent::ContextMenu:
            return WM_CONTEXTMENU;
        case TrayEvent::Other:
            break;
    }
    return WM_MOUSEMOVE;
}

}  // namespace

WindowMessage translate_message(UINT message, WPARAM wparam, LPARAM lparam) {
    WindowMessage out;
    switch (message) {
        case WM_NULL:
            out.kind = MessageKind::Null;
            break;
        case WM_ERASEBKGND:
            out.kind = MessageKind::EraseBackground;
            break;
        case WM_SETTINGCHANGE:
            out.kind = MessageKind::SettingChange;
            break;
        case WM_DISPLAYCHANGE:
            out.kind = MessageKind::DisplayChange;
            break;
        case WM_DPICHANGED:
            out.kind = MessageKind::DpiChanged;
            break;
        case WM_SETCURSOR:
            out.kind = MessageKind::SetCursor;
            break;
        case WM_COMMAND:
            out.kind = MessageKind::Command;
            out.command_id = LOWORD(wparam);
            break;
        case WM_MOUSEWHEEL:
            out.kind = MessageKind::MouseWheel;
            out.wheel_delta = GET_WHEEL_DELTA_WPARAM(wparam);
            break;
        case kTrayCallbackMessage:
            out.kind = MessageKind::TrayCallback;
            out.tray_event = tray_event_of(lparam);
            break;
        default:
            out.kind = MessageKind::Other;
            break;
    }
    return out;
}

std::optional<RawMessage> encode_message(const WindowMessage& message) {
    switch (message.kind) {
        case MessageKind::Null:
            return RawMessage{WM_NULL, 0, 0};
        case MessageKind::EraseBackground:
            return RawMessage{WM_ERASEBKGND, 0, 0};
        case MessageKind::SettingChange:
            return RawMessage{WM_SETTINGCHANGE, 0, 0};
        case MessageKind::DisplayChange:
            return RawMessage{WM_DISPLAYCHANGE, 0, 0};
        case MessageKind::DpiChanged:
            return RawMessage{WM_DPICHANGED, 0, 0};
        case MessageKind::SetCursor:
            return RawMessage{WM_SETCURSOR, 0, 0};
        case MessageKind::Command:
            return RawMessage{WM_COMMAND, static_cast<WPARAM>(static_cast<WORD>(message.command_id)), 0};
        case MessageKind::MouseWheel:
            return RawMessage{
                WM_MOUSEWHEEL,
                static_cast<WPARAM>(static_cast<DWORD>(static_cast<WORD>(message.wheel_delta)) << 16), 0};
        case MessageKind::TrayCallback:
            return RawMessage{kTrayCallbackMessage, kTrayIconId,
                              static_cast<LPARAM>(tray_code_of(message.tray_event))};
        case MessageKind::Other:
            break;
    }
    return std::nullopt;
}

}  // namespace velora::platform::win32
