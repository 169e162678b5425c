// The top-level windows of the desktop as raw facts, the window calls that bring one to the front,
// and the shell's display name of an executable. Which windows count, how they are ranked and when
// a window is raised are core decisions (media/window_survey.h, media/activation.h); a backend only
// answers these questions about one window at a time.
//
// Every call is safe from any thread and from several threads at once: the monitor thread and any
// number of activation threads survey windows concurrently. A failing query answers with the
// neutral value documented at the call; nothing throws.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/window_handle.h"

namespace velora::platform {

class WindowSource {
  public:
    virtual ~WindowSource() = default;

    // Survey scope --------------------------------------------------------------------------------
    // survey_windows brackets its walk with these two calls on the walking thread. In between, that
    // thread's calls may be answered from facts the backend fetched together when the scope began,
    // as they were at that moment (a window closed meanwhile still answers as it was); every other
    // thread, and this one after end_survey, is answered live. By default every answer is live.
    virtual void begin_survey() {}
    virtual void end_survey() {}

    // Enumeration ---------------------------------------------------------------------------------
    // Every top-level window, in z-order from the top (EnumWindows order; on X11 the reversed
    // _NET_CLIENT_LIST_STACKING). Windows that vanish meanwhile simply fail the queries below.
    virtual std::vector<WindowHandle> top_level_windows() = 0;
    // The window that has the keyboard focus at the desktop level; none when there is none.
    virtual std::optional<WindowHandle> foreground_window() = 0;

    // Filter facts, asked in this order and only while the window is still accepted, so that the
    // costly ones (process path, app id) are asked for few windows -------------------------------
    // False for a window that no longer exists.
    virtual bool is_window(WindowHandle w) = 0;
    // IsWindowVisible; X11: mapped (viewable) and not withdrawn.
    virtual bool is_visible(WindowHandle w) = 0;
    // True when the window reports a title of at least one character (GetWindowTextLengthW > 0).
    virtual bool has_title(WindowHandle w) = 0;
    // A window that a user does not switch to: WS_EX_TOOLWINDOW; X11: _NET_WM_STATE_SKIP_TASKBAR or
    // a window type other than normal / dialog.
    virtual bool is_tool_window(WindowHandle w) = 0;
    // Hidden by the compositor although "visible" (another virtual desktop, a suspended app). A
    // failed query answers false: the window counts as not cloaked.
    virtual bool is_cloaked(WindowHandle w) = 0;
    // Process that owns the window; 0 when unknown.
    virtual std::uint32_t process_id(WindowHandle w) = 0;
    virtual std::uint32_t current_process_id() = 0;
    // Full executable path of a process, letter case kept; none when the process cannot be opened.
    virtual std::optional<std::string> process_image_path(std::uint32_t pid) = 0;

    // Collected facts of an accepted window --------------------------------------------------------
    // The title as UTF-8 (invalid units replaced); empty when it cannot be read.
    virtual std::string title(WindowHandle w) = 0;
    // Screen rectangle in physical pixels; none when the query fails.
    virtual std::optional<ScreenRect> rect(WindowHandle w) = 0;
    // The window's application id (Windows: PKEY_AppUserModel_ID of its property store; X11:
    // _GTK_APPLICATION_ID, the desktop file name or WM_CLASS) as reported, not yet trimmed; empty
    // when it has none or the query fails.
    virtual std::string app_id(WindowHandle w) = 0;
    // IsIconic; X11: _NET_WM_STATE_HIDDEN.
    virtual bool is_minimized(WindowHandle w) = 0;

    // Bringing a window to the front ---------------------------------------------------------------
    // ShowWindow(SW_RESTORE); X11: map it and remove _NET_WM_STATE_HIDDEN.
    virtual void restore(WindowHandle w) = 0;
    // BringWindowToTop; X11: raise it in the stacking order.
    virtual void bring_to_top(WindowHandle w) = 0;
    // SetForegroundWindow; X11: the _NET_ACTIVE_WINDOW request. False when refused.
    virtual bool set_foreground(WindowHandle w) = 0;
    // The last resort when the ordinary request was refused (SwitchToThisWindow(w, TRUE); X11: the
    // _NET_ACTIVE_WINDOW request with the pager source indication).
    virtual void switch_to(WindowHandle w) = 0;
    // Input-queue threads: the foreground lock of Windows lets a thread bring a window forward when
    // it shares input with the foreground window's thread. A platform without such threads answers
    // 0, and the core then skips attaching.
    virtual std::uint32_t window_thread_id(WindowHandle w) = 0;
    virtual std::uint32_t current_thread_id() = 0;
    // AttachThreadInput(from, to, attach); false when it failed or the platform has no such thing.
    virtual bool attach_input(std::uint32_t from_thread, std::uint32_t to_thread, bool attach) = 0;

    // Naming ----------------------------------------------------------------------------------------
    // The shell's display name of a file (SHGetFileInfoW with SHGFI_DISPLAYNAME: its UTF-16 text up
    // to the first zero, at most 260 units, converted to UTF-8), untrimmed; none when the call
    // fails. X11 answers from the Name of a matching desktop entry, or none.
    virtual std::optional<std::string> shell_display_name(std::string_view path) = 0;
};

}  // namespace velora::platform
