// A scriptable desktop of top-level windows: tests list windows top-first with their facts, name
// processes, refuse or grant foreground requests, and read back every raising call the core made.
// Guarded by a mutex, so that detached activation threads may use it while a test waits.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/window_source.h"

namespace velora::platform::fake {

struct ScriptedWindow {
    WindowHandle handle = 0;
    bool exists = true;
    bool visible = true;
    bool tool_window = false;
    bool cloaked = false;
    bool minimized = false;
    std::string title;
    std::uint32_t pid = 0;
    std::optional<Rect> rect;
    std::string app_id;
    std::uint32_t thread_id = 0;
};

enum class RaiseCallKind : std::uint8_t { Restore, BringToTop, SetForeground, SwitchTo, Attach, Detach };

struct RaiseCall {
    RaiseCallKind kind = RaiseCallKind::Restore;
    WindowHandle window = 0;        // for the window calls
    std::uint32_t from_thread = 0;  // for Attach / Detach
    std::uint32_t to_thread = 0;
    friend bool operator==(const RaiseCall&, const RaiseCall&) = default;
};

class FakeWindowSource final : public WindowSource {
  public:
    // Script: set before the code under test runs (or under `lock()`).
    std::vector<ScriptedWindow> windows;                 // z-order, top first
    std::map<std::uint32_t, std::string> process_paths;  // pids without an entry cannot be opened
    std::map<std::string, std::string> display_names;    // path -> shell display name
    std::optional<WindowHandle> foreground;
    std::uint32_t own_pid = 4242;
    std::uint32_t own_thread = 7;
    bool grant_foreground = true;  // SetForegroundWindow succeeds
    bool grant_switch = true;      // SwitchToThisWindow brings the window forward
    bool attach_succeeds = true;

    // Record.
    std::vector<RaiseCall> raise_calls;
    std::vector<std::uint32_t> path_queries;  // pids asked for their executable
    std::vector<std::string> display_name_queries;
    int surveys = 0;  // calls of top_level_windows

    ScriptedWindow& add(ScriptedWindow w);
    // The accepted-window basics in one line: visible, titled, owned by `pid` whose path is `path`.
    ScriptedWindow& add_app_window(WindowHandle handle, std::uint32_t pid, const std::string& path,
                                   std::string title);
    ScriptedWindow* find(WindowHandle w);
    std::unique_lock<std::mutex> lock() { return std::unique_lock<std::mutex>(mutex_); }
    std::vector<RaiseCall> calls();
    // For code on another thread: waits until `count` raising calls were made, at most `limit`
    // (a bound against a hang, not a timing rule). False when the limit passed first.
    bool wait_for_calls(std::size_t count, std::chrono::milliseconds limit);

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
    std::optional<Rect> rect(WindowHandle w) override;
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

  private:
    const ScriptedWindow* live(WindowHandle w) const;
    const ScriptedWindow* first_with_handle(WindowHandle w) const;
    void record(RaiseCall call);

    std::mutex mutex_;
    std::condition_variable called_;
    mutable std::unordered_map<WindowHandle, std::size_t> position_of_;
    mutable const ScriptedWindow* indexed_data_ = nullptr;
    mutable std::size_t indexed_size_ = 0;
};

}  // namespace velora::platform::fake
