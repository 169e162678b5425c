// The dock windows' messages in platform-free form. The Windows window procedure and the X11 event
// pump translate what they receive into a WindowMessage and hand it to the one WindowMessageSink the
// core installs; the answer says whether the platform's default handling should run.
#pragma once

#include <cstdint>

#include "platform/dock_window.h"

namespace velora::platform {

enum class MessageKind : std::uint8_t {
    Null,             // wakes the loop; carries nothing
    EraseBackground,  // the window asks for its background to be painted
    SettingChange,    // a system setting changed (work areas among them)
    DisplayChange,    // displays were added, removed or changed mode
    DpiChanged,       // a display's DPI changed
    SetCursor,        // the pointer moved over the window and wants a cursor
    Command,          // a menu command with `command_id`
    MouseWheel,       // a wheel turn with `wheel_delta` (positive away from the user)
    TrayCallback,     // the tray icon reported `tray_event`
    Other,            // anything the core does not look at
};

enum class TrayEvent : std::uint8_t {
    LeftButtonUp,
    LeftDoubleClick,
    RightButtonUp,
    ContextMenu,
    Other,
};

struct WindowMessage {
    MessageKind kind = MessageKind::Other;
    std::int32_t command_id = 0;
    std::int32_t wheel_delta = 0;
    TrayEvent tray_event = TrayEvent::Other;

    friend bool operator==(const WindowMessage&, const WindowMessage&) = default;
};

struct MessageResult {
    bool pass_on = false;  // true: let the platform's default procedure answer
    std::intptr_t value = 0;

    friend bool operator==(const MessageResult&, const MessageResult&) = default;
};

class WindowMessageSink {
  public:
    virtual ~WindowMessageSink() = default;
    virtual MessageResult handle_window_message(DockWindowId window,
                                                const WindowMessage& message) noexcept = 0;
};

}  // namespace velora::platform
