// The desktop's top-level windows behind platform::WindowSource: user32 for the survey and the
// raising calls, the compositor's cloaking flag, the shell's property store for application ids and
// its display names of executables.
#pragma once

#include "platform/window_source.h"

namespace velora::platform::win32 {

// Holds no state of its own: every call asks the system afresh, so one object serves any number of
// threads at once.
class Win32WindowSource final : public WindowSource {
  public:
    std::vector<WindowHandle> top_level_windows() override;
    std::optional<WindowHandle> foreground_window() override;
    bool is_window(WindowHandle w) override;
    bool is_visible(WindowHandle w) override;
    bool has_title(WindowHandle w) override;
    bool is_tool_window(WindowHandle w) override;
    bool is_cloaked(WindowHandle w) override;
    std::uint32_t process_id(WindowHandle w) override;
    std::uint32_t current_process_id() override;
    std::optional<std::string> process_image_path(std::uint32_t pid) override;
    std::string title(WindowHandle w) override;
    std::optional<ScreenRect> rect(WindowHandle w) override;
    std::string app_id(WindowHandle w) override;
    bool is_minimized(WindowHandle w) override;
    void restore(WindowHandle w) override;
    void bring_to_top(WindowHandle w) override;
    bool set_foreground(WindowHandle w) override;
    void switch_to(WindowHandle w) override;
    std::uint32_t window_thread_id(WindowHandle w) override;
    std::uint32_t current_thread_id() override;
    bool attach_input(std::uint32_t from_thread, std::uint32_t to_thread, bool attach) override;
    std::optional<std::string> shell_display_name(std::string_view path) override;
};

}  // namespace velora::platform::win32
