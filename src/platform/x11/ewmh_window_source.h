// Top-level windows on X11 through EWMH: the window manager's stacking list, titles, owning
// processes (_NET_WM_PID, else the server's X-Resource client ids; then /proc), frame rectangles,
// minimised and other-desktop states, app ids, and activation through _NET_ACTIVE_WINDOW with a
// real server timestamp. Each source has its own X connection, guarded by a lock, so the monitor and
// activation threads never share one.
// A survey (begin_survey) fetches the facts of every listed window in a few pipelined batches; that
// picture answers the surveying thread until its end_survey, and every other call asks the server.
// Leaves out: input-queue threads (X has none: answers 0 and false).
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/window_source.h"
#include "platform/x11/window_facts.h"
#include "platform/x11/x11_connection.h"

namespace velora::platform::x11 {

class EwmhWindowSource final : public WindowSource {
  public:
    // None without an X display.
    static std::unique_ptr<EwmhWindowSource> open();
    ~EwmhWindowSource() override;

    void begin_survey() override;
    void end_survey() override;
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
    void bring_to_front(WindowHandle w) override;
    std::optional<std::string> shell_display_name(std::string_view path) override;

  private:
    explicit EwmhWindowSource(std::unique_ptr<XConnection> x);
    std::vector<long> cardinals(::Window w, const char* property, unsigned long type);
    // Calls `answer` with the window's facts: this thread's picture when it knows the window, else live.
    template <typename Answer>
    auto with_facts(::Window w, Answer answer);
    // The answers, decided from facts (lock held).
    bool has_state(WindowFacts& f, const char* state);
    std::vector<WindowHandle> list_in(WindowFacts& root);
    bool visible_in(WindowFacts& f);
    std::string title_in(WindowFacts& f);
    bool tool_in(WindowFacts& f);
    bool cloaked_in(WindowFacts& f, WindowFacts& root);
    std::uint32_t pid_in(WindowFacts& f);
    std::optional<ScreenRect> rect_in(WindowFacts& f);
    std::string app_id_in(WindowFacts& f);
    bool minimized_in(WindowFacts& f);
    // A survey's requests for one window: what the filter asks, and what is collected of an accepted one.
    void ask_filter_facts(FactBatch& batch, ::Window w);
    void ask_collected_facts(FactBatch& batch, ::Window w);
    unsigned long server_time();
    // The steps of bring_to_front, each under the lock.
    void restore(WindowHandle w);         // map it and remove _NET_WM_STATE_HIDDEN
    void bring_to_top(WindowHandle w);    // raise it in the stacking order
    bool set_foreground(WindowHandle w);  // _NET_ACTIVE_WINDOW, waiting briefly for the answer
    void switch_to(WindowHandle w);       // the request again, and the input focus forced
    void send_active_window(::Window w, long source);
    bool window_manager_running();
    bool wait_until_active(::Window w);

    std::mutex mutex_;
    std::unique_ptr<XConnection> x_;
    ::Window time_window_ = 0;
    std::unordered_map<std::string, std::string> desktop_names_;  // executable file name -> Name=
    bool desktop_names_loaded_ = false;
    std::unordered_map<std::thread::id, WindowPicture> pictures_;  // of the threads amid a survey
    // What the latest survey listed and accepted: the next one asks these windows' facts up front.
    std::vector<::Window> previous_list_;
    std::vector<::Window> previous_accepted_;
};

// Desktop entries: "Name=" of the first entry whose Exec (or TryExec) program has the given file
// name. Reads $XDG_DATA_HOME and $XDG_DATA_DIRS applications folders.
std::unordered_map<std::string, std::string> load_desktop_entry_names();

}  // namespace velora::platform::x11
