// Bringing a window to the front under Windows' foreground lock. The system grants the foreground
// only to the thread that owns the foreground input, so the request borrows that thread's input for
// its duration (AttachThreadInput), and falls back to SwitchToThisWindow when it was refused.
// The order of the steps is the Windows backend's; it is written against the steps' interface so
// that it builds and is tested on every host (the fake window source runs it too).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/window_handle.h"

namespace velora::platform::win32 {

// The system calls the sequence is made of, one call each.
class ForegroundSteps {
  public:
    virtual ~ForegroundSteps() = default;
    // IsIconic.
    virtual bool is_minimized(WindowHandle w) = 0;
    // ShowWindow(SW_RESTORE).
    virtual void restore(WindowHandle w) = 0;
    // GetForegroundWindow; none when there is none.
    virtual std::optional<WindowHandle> foreground_window() = 0;
    // BringWindowToTop.
    virtual void bring_to_top(WindowHandle w) = 0;
    // SetForegroundWindow. False when refused.
    virtual bool set_foreground(WindowHandle w) = 0;
    // SwitchToThisWindow(w, TRUE): the last resort.
    virtual void switch_to(WindowHandle w) = 0;
    // GetWindowThreadProcessId's thread; 0 when unknown.
    virtual std::uint32_t window_thread_id(WindowHandle w) = 0;
    virtual std::uint32_t current_thread_id() = 0;
    // AttachThreadInput(from, to, attach); false when it failed.
    virtual bool attach_input(std::uint32_t from_thread, std::uint32_t to_thread, bool attach) = 0;
};

// Restores a minimised window; a window already in front only goes to the top; otherwise the
// foreground is requested with the foreground window's input borrowed (and given back), the window
// goes to the top, and where it still is not in front, SwitchToThisWindow.
void bring_to_front_past_foreground_lock(ForegroundSteps& steps, WindowHandle w);

}  // namespace velora::platform::win32
