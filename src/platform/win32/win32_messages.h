// Translation between the dock window procedure's Windows messages and the core's WindowMessage,
// both ways: incoming messages become WindowMessage values for the sink, and messages the core
// posts to a dock window become Windows messages again. Leaves out messages the core never looks
// at (they translate to Other and get the default procedure).
#pragma once

#include <windows.h>

#include <optional>

#include "platform/window_message.h"

namespace velora::platform::win32 {

// The tray icon's callback message: WM_APP + 1.
inline constexpr UINT kTrayCallbackMessage = WM_APP + 1;
inline constexpr UINT kTrayIconId = 1;

WindowMessage translate_message(UINT message, WPARAM wparam, LPARAM lparam);

struct RawMessage {
    UINT message = WM_NULL;
    WPARAM wparam = 0;
    LPARAM lparam = 0;
};

// The Windows form of a message the core posts; none for kinds that have no meaning when posted
// (Other).
std::optional<RawMessage> encode_message(const WindowMessage& message);

}  // namespace velora::platform::win32
