/*
 * Brings a window to the front through the ForegroundSteps interface, restoring it first if it is
 * minimised. Input is attached only around the foreground request, and the outcome is judged by
 * asking again which window is in front, not by what the request returned.
 */
#include "platform/win32/portable/win32_foreground_lock.h"

namespace velora::platform::win32 {

void bring_to_front_past_foreground_lock(ForegroundSteps& steps, WindowHandle w) {
    if (steps.is_minimized(w)) {
        steps.restore(w);
    }
    const std::optional<WindowHandle> foreground = steps.foreground_window();
    if (foreground == w) {
        steps.bring_to_top(w);
        return;
    }
    const std::uint32_t own_thread = steps.current_thread_id();
    std::uint32_t foreground_thread = 0;
    bool attached = false;
    if (foreground) {
        foreground_thread = steps.window_thread_id(*foreground);
        if (foreground_thread != 0 && foreground_thread != own_thread) {
            attached = steps.attach_input(own_thread, foreground_thread, true);
        }
    }
    steps.set_foreground(w);
    steps.bring_to_top(w);
    // Detaches only what was really attached, so the two thread inputs don't stay joined.
    if (attached) {
        steps.attach_input(own_thread, foreground_thread, false);
    }
    if (steps.foreground_window() != w) {
        steps.switch_to(w);
    }
}

}  // namespace velora::platform::win32
