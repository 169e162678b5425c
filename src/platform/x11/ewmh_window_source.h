// Top-level windows on X11 through EWMH: the window manager's stacking list, titles, owning
// processes (_NET_WM_PID, else the server's X-Resource client ids; then /proc), frame rectangles,
// minimised and other-desktop states, app ids, and activation through _NET_ACTIVE_WINDOW with a
// real server timestamp. Each source has its own X connection, guarded by a lock, so the monitor and
// activation threads never share one.
// A survey (begin_survey) answers from facts kept between surveys: the source watches the root and
// every listed window for changes (property changes, and the windows' making, mapping, moving,
// restacking, reparenting and destruction), forgets what changed and fetches only what it no longer
// knows, in a few pipelined batches, so a survey of a desktop at rest asks the server nothing. All
// is fetched anew at least every kFullRefresh, for changes no event tells of (a window nested in a
// frame's frame moving). That picture answers the surveying thread until its end_survey; every
// other call asks the server.
// Leaves out: input-queue threads (X has none: answers 0 and false).
#pragma once

#include <chrono>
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
    // The longest the kept facts go without being fetched anew.
    static constexpr std::chrono::seconds kFullRefresh{10};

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
    // A property a survey reads: its name, the type asked and the most units read.
    struct PropertyAsk {
        Atom name = 0;
        Atom type = 0;
        long units = kPropertyReadUnits;
    };
    // A survey's requests for what the kept facts lack of one window: the root's lists, what the
    // filter asks of a window, and what is collected of an accepted one. True when one was made.
    bool ask_root_facts(FactBatch& batch);
    bool ask_filter_facts(FactBatch& batch, ::Window w);
    bool ask_collected_facts(FactBatch& batch, ::Window w);
    bool ask_properties(FactBatch& batch, ::Window w, const std::vector<PropertyAsk>& asks);
    // Watches the window first when it is not yet (see FactBatch::watch).
    void watch_before_asking(FactBatch& batch, ::Window w);
    // Takes what the connection's events say changed (every event this connection receives passes
    // here) and forgets it in the kept facts.
    void note_event(const XEvent& e);
    void take_events();
    void forget_what_changed();
    WindowPicture& kept_for_writing();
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
    // The facts kept between surveys; a survey shares them, and a change while one is open is made
    // in a copy.
    std::shared_ptr<WindowPicture> kept_;
    std::chrono::steady_clock::time_point kept_since_{};
    // What the events said since the kept facts last took them. Capped: past the cap everything is
    // forgotten.
    std::vector<std::pair<::Window, Atom>> changed_properties_;
    std::vector<::Window> destroyed_;
    bool geometry_changed_ = false;
    bool forget_all_ = false;
    std::vector<PropertyAsk> root_asks_, filter_asks_, collected_asks_;
    struct Survey {
        std::shared_ptr<const WindowPicture> facts;
        std::vector<::Window> list;       // the top-level windows, top first
        std::vector<::Window> collected;  // the windows whose collected facts the survey asked for
    };
    std::unordered_map<std::thread::id, Survey> surveys_;  // of the threads amid a survey
    // What the latest survey listed and accepted: the next one asks these windows' facts up front.
    std::vector<::Window> previous_list_;
    std::vector<::Window> previous_accepted_;
};

// Desktop entries: "Name=" of the first entry whose Exec (or TryExec) program has the given file
// name. Reads $XDG_DATA_HOME and $XDG_DATA_DIRS applications folders.
std::unordered_map<std::string, std::string> load_desktop_entry_names();

}  // namespace velora::platform::x11
