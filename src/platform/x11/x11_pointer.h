// Pointer polling and cursor shapes on X11: XQueryPointer once per frame step (like GetCursorPos and
// GetAsyncKeyState), theme cursors with a core-font fallback, and the double-click time.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/cursor_shape.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_xlib.h"

namespace velora::platform::x11 {

struct PointerState {
    int x = 0;
    int y = 0;
    bool left = false;
    bool right = false;
    bool valid = false;
};

PointerState query_pointer(XConnection& x);

// Asks the server for XInput 2 raw motion and button events on the root window: they arrive for
// every pointer movement and button change anywhere on the screen, so a frame in which none
// arrived can reuse the last query's answer instead of a round trip. The extension's major opcode,
// or -1 when the server has no XInput 2 (then every read queries).
int select_raw_pointer_events(XConnection& x);
bool is_raw_pointer_event(const XEvent& event, int xi_opcode);

class Cursors {
  public:
    explicit Cursors(XConnection& x);
    ~Cursors();
    Cursors(const Cursors&) = delete;
    Cursors& operator=(const Cursors&) = delete;
    Cursor get(CursorShape shape) const { return cursors_[static_cast<std::size_t>(shape)]; }

  private:
    XConnection& x_;
    std::array<Cursor, 3> cursors_{};
};

// XSETTINGS Net/DoubleClickTime from the settings manager when one runs, else 400 ms.
unsigned double_click_time_ms(XConnection& x);

// XSETTINGS Net/DndDragThreshold (one value for both axes, as GTK reads it) when a settings manager
// runs and sets it; none otherwise.
std::optional<int> drag_threshold_px(XConnection& x);

}  // namespace velora::platform::x11
