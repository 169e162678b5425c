// The window survey of the X11 backend against a real X server (a private Xvfb): a survey answers
// from one batch of requests, and those answers must be the ones the server gives call by call,
// for windows gone before the batch, after changes between surveys, and while another thread asks
// at the same time. The facts are kept between surveys and forgotten as the server's events say they
// changed, so every kind of change between two surveys must reach the second one. The test plays
// the window manager: it sets the root's stacking list itself (or none, as without a manager).
// clang-format off
#include <gtest/gtest.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "media/window_survey.h"
#include "platform/x11/ewmh_window_source.h"
#include "server_process.h"

namespace velora::platform::x11 {
namespace {

// What a window is made with; unset fields leave the property off.
struct WindowSpec {
    const char* name = "";
    std::optional<std::string> net_wm_name{};
    std::optional<std::string> wm_name{};  // as STRING (Latin-1)
    bool mapped = true;
    bool input_only = false;
    std::vector<const char*> states{};
    const char* type = nullptr;
    std::optional<unsigned long> desktop{};
    std::optional<unsigned long> pid{};  // 0 in a case stands for "the parent process"
    std::optional<std::string> gtk_app_id{};
    std::optional<std::string> wm_class{};  // "instance\0class\0"
    std::optional<std::vector<long>> frame_extents{};
    bool iconic_wm_state = false;
};

// Every per-window answer of the source, to compare a survey's with the live ones.
struct Answers {
    bool window = false;
    bool visible = false;
    bool titled = false;
    bool tool = false;
    bool cloaked = false;
    std::uint32_t pid = 0;
    std::string title;
    std::optional<ScreenRect> rect;
    std::string app_id;
    bool minimized = false;
    friend bool operator==(const Answers&, const Answers&) = default;
};

std::ostream& operator<<(std::ostream& out, const Answers& a) {
    out << "{window " << a.window << " visible " << a.visible << " titled " << a.titled << " tool " << a.tool
        << " cloaked " << a.cloaked << " pid " << a.pid << " title '" << a.title << "' rect ";
    if (a.rect) {
        out << a.rect->left << ',' << a.rect->top << ',' << a.rect->right << ',' << a.rect->bottom;
    } else {
        out << "none";
    }
    return out << " app '" << a.app_id << "' minimized " << a.minimized << '}';
}

Answers answers(WindowSource& source, WindowHandle w) {
    return Answers{source.is_window(w),  source.is_visible(w),  source.has_title(w), source.is_tool_window(w),
                   source.is_cloaked(w), source.process_id(w),  source.title(w),     source.rect(w),
                   source.app_id(w),     source.is_minimized(w)};
}

class SurveyPicture : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        server_ = new test::ServerProcess(
            {"Xvfb", "-displayfd", "{fd}", "-nolisten", "tcp", "-screen", "0", "1280x800x24"}, true);
        ASSERT_FALSE(server_->report().empty()) << "Xvfb did not start";
        display_ = ":" + server_->report();
        setenv("DISPLAY", display_.c_str(), 1);
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        ASSERT_NE(server_, nullptr);
        client_ = XOpenDisplay(display_.c_str());
        ASSERT_NE(client_, nullptr);
        root_ = DefaultRootWindow(client_);
        set_cardinals(root_, "_NET_CURRENT_DESKTOP", XA_CARDINAL, {0});
        source_ = EwmhWindowSource::open();
        ASSERT_NE(source_, nullptr);
    }
    void TearDown() override {
        source_.reset();
        if (client_ != nullptr) {
            XCloseDisplay(client_);
        }
    }

    Atom atom(const char* name) { return XInternAtom(client_, name, False); }

    // Until the source's connection has the events of everything this client did: the server
    // sends a request's events to the other clients in the same flush as this client's reply to a
    // later request, not necessarily before it; the reply to a second one comes after that flush.
    void settle() {
        XSync(client_, False);
        XSync(client_, False);
    }

    void set_cardinals(::Window w, const char* property, Atom type, const std::vector<long>& values) {
        XChangeProperty(client_, w, atom(property), type, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(values.data()),
                        static_cast<int>(values.size()));
    }
    void set_text(::Window w, Atom property, Atom type, const std::string& text) {
        XChangeProperty(client_, w, property, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    }
    void set_title(::Window w, const std::string& title) {
        set_text(w, atom("_NET_WM_NAME"), atom("UTF8_STRING"), title);
        settle();
    }

    ::Window make(const WindowSpec& spec) {
        XSetWindowAttributes attrs{};
        attrs.override_redirect = True;
        const ::Window w = XCreateWindow(client_, root_, 40, 30, 200, 100, 0, CopyFromParent,
                                         spec.input_only ? InputOnly : InputOutput, CopyFromParent,
                                         CWOverrideRedirect, &attrs);
        if (spec.net_wm_name) {
            set_text(w, atom("_NET_WM_NAME"), atom("UTF8_STRING"), *spec.net_wm_name);
        }
        if (spec.wm_name) {
            set_text(w, XA_WM_NAME, XA_STRING, *spec.wm_name);
        }
        std::vector<long> states;
        for (const char* s : spec.states) {
            states.push_back(static_cast<long>(atom(s)));
        }
        if (!states.empty()) {
            set_cardinals(w, "_NET_WM_STATE", XA_ATOM, states);
        }
        if (spec.type != nullptr) {
            set_cardinals(w, "_NET_WM_WINDOW_TYPE", XA_ATOM, {static_cast<long>(atom(spec.type))});
        }
        if (spec.desktop) {
            set_cardinals(w, "_NET_WM_DESKTOP", XA_CARDINAL, {static_cast<long>(*spec.desktop)});
        }
        if (spec.pid) {
            const long pid = *spec.pid == 0 ? static_cast<long>(getppid()) : static_cast<long>(*spec.pid);
            set_cardinals(w, "_NET_WM_PID", XA_CARDINAL, {pid});
        }
        if (spec.gtk_app_id) {
            set_text(w, atom("_GTK_APPLICATION_ID"), atom("UTF8_STRING"), *spec.gtk_app_id);
        }
        if (spec.wm_class) {
            set_text(w, XA_WM_CLASS, XA_STRING, *spec.wm_class);
        }
        if (spec.frame_extents) {
            set_cardinals(w, "_NET_FRAME_EXTENTS", XA_CARDINAL, *spec.frame_extents);
        }
        if (spec.iconic_wm_state) {
            set_cardinals(w, "WM_STATE", atom("WM_STATE"), {IconicState, 0});
        }
        if (spec.mapped) {
            XMapWindow(client_, w);
        }
        settle();
        return w;
    }

    // The window manager's stacking list, given top first.
    void list(const std::vector<::Window>& top_first) {
        std::vector<long> bottom_first(top_first.rbegin(), top_first.rend());
        set_cardinals(root_, "_NET_CLIENT_LIST_STACKING", XA_WINDOW, bottom_first);
        settle();
    }

    std::vector<std::string> survey_titles() {
        std::vector<std::string> titles;
        for (const WindowInfo& info : survey_windows(*source_)) {
            titles.push_back(info.title);
        }
        return titles;
    }

    static test::ServerProcess* server_;
    static std::string display_;
    Display* client_ = nullptr;
    ::Window root_ = 0;
    std::unique_ptr<EwmhWindowSource> source_;
};

test::ServerProcess* SurveyPicture::server_ = nullptr;
std::string SurveyPicture::display_;

WindowHandle handle(::Window w) {
    return static_cast<WindowHandle>(w);
}

struct AnswerCase {
    WindowSpec spec;
    Answers expected;
};

// Each window alone, top of the list; rects are at (40,30) 200x100 with the frame added.
const AnswerCase kAnswerCases[] = {
    {{.name = "ordinary", .net_wm_name = "Player — ü", .pid = 0, .gtk_app_id = "org.example.Player"},
     {true, true, true, false, false, 0, "Player — ü", ScreenRect{40, 30, 240, 130}, "org.example.Player",
      false}},
    {{.name = "latin1_wm_name_and_class",
      .wm_name = "Caf\xE9",
      .pid = 0,
      .wm_class = std::string("inst\0Klass\0", 11)},
     {true, true, true, false, false, 0, "Caf\xC3\xA9", ScreenRect{40, 30, 240, 130}, "Klass", false}},
    {{.name = "unmapped", .net_wm_name = "Gone", .mapped = false, .pid = 0},
     {true, false, true, false, false, 0, "Gone", ScreenRect{40, 30, 240, 130}, "", false}},
    {{.name = "hidden_counts_as_visible_and_minimised",
      .net_wm_name = "Min",
      .mapped = false,
      .states = {"_NET_WM_STATE_HIDDEN"},
      .pid = 0},
     {true, true, true, false, false, 0, "Min", ScreenRect{40, 30, 240, 130}, "", true}},
    {{.name = "iconic_wm_state", .net_wm_name = "Icon", .pid = 0, .iconic_wm_state = true},
     {true, true, true, false, false, 0, "Icon", ScreenRect{40, 30, 240, 130}, "", true}},
    {{.name = "skip_taskbar", .net_wm_name = "Tool", .states = {"_NET_WM_STATE_SKIP_TASKBAR"}, .pid = 0},
     {true, true, true, true, false, 0, "Tool", ScreenRect{40, 30, 240, 130}, "", false}},
    {{.name = "utility_type", .net_wm_name = "Util", .type = "_NET_WM_WINDOW_TYPE_UTILITY", .pid = 0},
     {true, true, true, true, false, 0, "Util", ScreenRect{40, 30, 240, 130}, "", false}},
    {{.name = "dialog_type", .net_wm_name = "Dlg", .type = "_NET_WM_WINDOW_TYPE_DIALOG", .pid = 0},
     {true, true, true, false, false, 0, "Dlg", ScreenRect{40, 30, 240, 130}, "", false}},
    {{.name = "other_desktop", .net_wm_name = "Away", .desktop = 1, .pid = 0},
     {true, true, true, false, true, 0, "Away", ScreenRect{40, 30, 240, 130}, "", false}},
    {{.name = "all_desktops", .net_wm_name = "Sticky", .desktop = 0xFFFFFFFFUL, .pid = 0},
     {true, true, true, false, false, 0, "Sticky", ScreenRect{40, 30, 240, 130}, "", false}},
    {{.name = "untitled_input_only", .input_only = true, .pid = 0},
     {true, false, false, false, false, 0, "", ScreenRect{40, 30, 240, 130}, "", false}},
    {{.name = "own_process", .net_wm_name = "Ours", .pid = static_cast<unsigned long>(getpid())},
     {true, true, true, false, false, static_cast<std::uint32_t>(getpid()), "Ours",
      ScreenRect{40, 30, 240, 130}, "", false}},
    // Without _NET_WM_PID the server names the process of the client that made the window: this one.
    {{.name = "no_net_wm_pid", .net_wm_name = "Video output"},
     {true, true, true, false, false, static_cast<std::uint32_t>(getpid()), "Video output",
      ScreenRect{40, 30, 240, 130}, "", false}},
    // _NET_WM_PID comes first where a window has it, also when another client made the window.
    {{.name = "net_wm_pid_before_the_client", .net_wm_name = "Launcher", .pid = 1},
     {true, true, true, false, false, 1, "Launcher", ScreenRect{40, 30, 240, 130}, "", false}},
    // Frame extents read as Xlib's sign-extended longs: 0xFFFFFFFF is -1.
    {{.name = "frame_extents",
      .net_wm_name = "Framed",
      .pid = 0,
      .frame_extents = std::vector<long>{4, 0xFFFFFFFFL, 20, 2}},
     {true, true, true, false, false, 0, "Framed", ScreenRect{36, 10, 239, 132}, "", false}},
};

class SurveyAnswers : public SurveyPicture, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(SurveyAnswers, ASurveyAnswersAsTheServerDoesCallByCall) {
    const AnswerCase& c = GetParam();
    const ::Window w = make(c.spec);
    list({w});
    Answers expected = c.expected;
    if (c.spec.pid && *c.spec.pid == 0) {
        expected.pid = static_cast<std::uint32_t>(getppid());
    }

    const Answers live = answers(*source_, handle(w));
    source_->begin_survey();
    const std::vector<WindowHandle> listed = source_->top_level_windows();
    const Answers surveyed = answers(*source_, handle(w));
    source_->end_survey();

    EXPECT_EQ(listed, std::vector<WindowHandle>{handle(w)});
    EXPECT_EQ(live, expected);
    EXPECT_EQ(surveyed, expected);
}

INSTANTIATE_TEST_SUITE_P(Windows, SurveyAnswers, ::testing::ValuesIn(kAnswerCases),
                         [](const auto& info) { return std::string(info.param.spec.name); });

TEST_F(SurveyPicture, WindowsGoneBeforeTheBatchAnswerNeutrallyAndLeaveNoErrorBehind) {
    const ::Window kept = make({.net_wm_name = "Kept", .pid = 0});
    const ::Window destroyed = make({.net_wm_name = "Destroyed", .pid = 0});
    XDestroyWindow(client_, destroyed);
    const ::Window never = kept + 0x1000;  // an id of this client that was never made
    list({destroyed, kept, never});

    source_->begin_survey();
    EXPECT_EQ(source_->top_level_windows(),
              (std::vector<WindowHandle>{handle(destroyed), handle(kept), handle(never)}));
    for (const ::Window gone : {destroyed, never}) {
        SCOPED_TRACE(gone);
        EXPECT_EQ(answers(*source_, handle(gone)), Answers{});
    }
    source_->end_survey();

    // An error of the batch left behind for Xlib's handler would fail the next live query.
    EXPECT_TRUE(source_->is_window(handle(kept)));
    EXPECT_TRUE(source_->is_visible(handle(kept)));
    EXPECT_EQ(survey_titles(), std::vector<std::string>{"Kept"});
}

// A window another process made without _NET_WM_PID (as a video player's output window is) is
// surveyed with that process and its executable; the process's own pid is all that tells it apart.
TEST_F(SurveyPicture, AWindowWithoutAProcessPropertyIsSurveyedWithItsClientsProcess) {
    int to_parent[2];
    int to_child[2];
    ASSERT_EQ(pipe(to_parent), 0);
    ASSERT_EQ(pipe(to_child), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(to_parent[0]);
        close(to_child[1]);
        Display* d = XOpenDisplay(display_.c_str());
        ::Window w = 0;
        if (d != nullptr) {
            w = XCreateSimpleWindow(d, DefaultRootWindow(d), 10, 10, 320, 180, 0, 0, 0);
            const char title[] = "pidless video";
            XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False),
                            8, PropModeReplace, reinterpret_cast<const unsigned char*>(title),
                            sizeof title - 1);
            XMapWindow(d, w);
            XSync(d, False);
        }
        (void)!write(to_parent[1], &w, sizeof w);
        char done = 0;
        (void)!read(to_child[0], &done, 1);  // until the parent closes its end
        _exit(0);
    }
    close(to_parent[1]);
    close(to_child[0]);
    ::Window w = 0;
    ASSERT_EQ(read(to_parent[0], &w, sizeof w), static_cast<ssize_t>(sizeof w));
    close(to_parent[0]);
    ASSERT_NE(w, 0U);
    list({w});

    const std::vector<WindowInfo> surveyed = survey_windows(*source_);
    const std::uint32_t live_pid = source_->process_id(handle(w));
    close(to_child[1]);
    int status = 0;
    waitpid(child, &status, 0);

    EXPECT_EQ(live_pid, static_cast<std::uint32_t>(child));
    ASSERT_EQ(surveyed.size(), 1U);
    EXPECT_EQ(surveyed[0].title, "pidless video");
    EXPECT_EQ(surveyed[0].window, handle(w));
    EXPECT_EQ(surveyed[0].exe_path, source_->process_image_path(static_cast<std::uint32_t>(getpid())));
}

TEST_F(SurveyPicture, ChangesBetweenSurveysAreSeenByTheNextSurvey) {
    const ::Window a = make({.net_wm_name = "A one", .pid = 0});
    const ::Window b = make({.net_wm_name = "B", .pid = 0});
    list({a, b});
    ASSERT_EQ(survey_titles(), (std::vector<std::string>{"A one", "B"}));

    set_title(a, "A two");
    XUnmapWindow(client_, b);
    const ::Window c = make({.net_wm_name = "C", .pid = 0});
    list({c, a, b});

    EXPECT_EQ(survey_titles(), (std::vector<std::string>{"C", "A two"}));
    XMapWindow(client_, b);
    list({b, a});
    XDestroyWindow(client_, c);
    settle();
    EXPECT_EQ(survey_titles(), (std::vector<std::string>{"B", "A two"}));
}

TEST_F(SurveyPicture, AnotherThreadIsAnsweredLiveWhileASurveyIsOpen) {
    const ::Window a = make({.net_wm_name = "before", .pid = 0});
    const ::Window b = make({.net_wm_name = "doomed", .pid = 0});
    list({a, b});

    source_->begin_survey();
    set_title(a, "after");
    XDestroyWindow(client_, b);
    settle();

    std::string other_title;
    bool other_sees_b = true;
    std::thread activation([&] {
        other_title = source_->title(handle(a));
        other_sees_b = source_->is_window(handle(b));
    });
    activation.join();
    EXPECT_EQ(other_title, "after");
    EXPECT_FALSE(other_sees_b);

    // The surveying thread keeps the moment its survey began until the survey ends.
    EXPECT_EQ(source_->title(handle(a)), "before");
    EXPECT_TRUE(source_->is_window(handle(b)));
    source_->end_survey();
    EXPECT_EQ(source_->title(handle(a)), "after");
    EXPECT_FALSE(source_->is_window(handle(b)));
}

// What a change case works on: the test's own connection, and a frame it may put the window in
// (as a reparenting window manager does).
struct Desk {
    Display* d = nullptr;
    ::Window root = 0;
    ::Window frame = 0;

    Atom atom(const char* name) const { return XInternAtom(d, name, False); }
    void text(::Window w, const char* property, const char* type, const std::string& value) const {
        XChangeProperty(d, w, atom(property), atom(type), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size()));
    }
    void cardinals(::Window w, const char* property, Atom type, const std::vector<long>& values) const {
        XChangeProperty(d, w, atom(property), type, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(values.data()),
                        static_cast<int>(values.size()));
    }
    // A mapped frame at (500, 400) holding the window at (10, 20) inside it.
    void frame_it(::Window w) {
        XSetWindowAttributes attrs{};
        attrs.override_redirect = True;
        frame = XCreateWindow(d, root, 500, 400, 400, 300, 0, CopyFromParent, InputOutput, CopyFromParent,
                              CWOverrideRedirect, &attrs);
        XReparentWindow(d, w, frame, 10, 20);
        XMapWindow(d, w);
        XMapWindow(d, frame);
    }
};

struct ChangeCase {
    const char* name;
    void (*change)(Desk& desk, ::Window w);
    void (*prepare)(Desk& desk, ::Window w) = nullptr;  // before the first survey
};

// Each changes one thing a survey answers with, of the filter's facts, the collected ones, the
// root's or the window's place, after two surveys took the window in.
const ChangeCase kChangeCases[] = {
    {"title", [](Desk& k, ::Window w) { k.text(w, "_NET_WM_NAME", "UTF8_STRING", "After"); }},
    {"title_falls_back_to_wm_name",
     [](Desk& k, ::Window w) {
         XDeleteProperty(k.d, w, k.atom("_NET_WM_NAME"));
         XChangeProperty(k.d, w, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                         reinterpret_cast<const unsigned char*>("Plain"), 5);
     }},
    {"minimised_by_state",
     [](Desk& k, ::Window w) {
         k.cardinals(w, "_NET_WM_STATE", XA_ATOM, {static_cast<long>(k.atom("_NET_WM_STATE_HIDDEN"))});
         XUnmapWindow(k.d, w);
     }},
    {"skip_taskbar",
     [](Desk& k, ::Window w) {
         k.cardinals(w, "_NET_WM_STATE", XA_ATOM, {static_cast<long>(k.atom("_NET_WM_STATE_SKIP_TASKBAR"))});
     }},
    {"window_type",
     [](Desk& k, ::Window w) {
         k.cardinals(w, "_NET_WM_WINDOW_TYPE", XA_ATOM,
                     {static_cast<long>(k.atom("_NET_WM_WINDOW_TYPE_UTILITY"))});
     }},
    {"moved_to_another_desktop",
     [](Desk& k, ::Window w) { k.cardinals(w, "_NET_WM_DESKTOP", XA_CARDINAL, {1}); }},
    {"current_desktop_switched",
     [](Desk& k, ::Window) { k.cardinals(k.root, "_NET_CURRENT_DESKTOP", XA_CARDINAL, {1}); }},
    {"process", [](Desk& k, ::Window w) { k.cardinals(w, "_NET_WM_PID", XA_CARDINAL, {1}); }},
    {"app_id",
     [](Desk& k, ::Window w) { k.text(w, "_GTK_APPLICATION_ID", "UTF8_STRING", "org.example.After"); }},
    {"app_id_falls_back_to_class",
     [](Desk& k, ::Window w) { XDeleteProperty(k.d, w, k.atom("_GTK_APPLICATION_ID")); }},
    {"frame_extents",
     [](Desk& k, ::Window w) {
         k.cardinals(w, "_NET_FRAME_EXTENTS", XA_CARDINAL, {4, 4, 20, 4});
     }},
    {"iconic_wm_state",
     [](Desk& k, ::Window w) {
         k.cardinals(w, "WM_STATE", k.atom("WM_STATE"), {IconicState, 0});
     }},
    {"moved", [](Desk& k, ::Window w) { XMoveWindow(k.d, w, 300, 200); }},
    {"resized", [](Desk& k, ::Window w) { XResizeWindow(k.d, w, 50, 60); }},
    {"unmapped", [](Desk& k, ::Window w) { XUnmapWindow(k.d, w); }},
    {"destroyed", [](Desk& k, ::Window w) { XDestroyWindow(k.d, w); }},
    {"reparented_into_a_frame", [](Desk& k, ::Window w) { k.frame_it(w); }},
    {"its_frame_moved", [](Desk& k, ::Window) { XMoveWindow(k.d, k.frame, 100, 50); },
     [](Desk& k, ::Window w) { k.frame_it(w); }},
    {"its_frame_unmapped", [](Desk& k, ::Window) { XUnmapWindow(k.d, k.frame); },
     [](Desk& k, ::Window w) { k.frame_it(w); }},
    // More changes than are kept between two surveys: all is fetched anew.
    {"a_burst_of_changes",
     [](Desk& k, ::Window w) {
         for (int i = 0; i < 5000; ++i) {
             k.text(w, "_NET_WM_NAME", "UTF8_STRING", "Busy " + std::to_string(i));
         }
     }},
};

class SurveyChanges : public SurveyPicture, public ::testing::WithParamInterface<ChangeCase> {
  protected:
    Answers surveyed(::Window w) {
        source_->begin_survey();
        Answers a = answers(*source_, handle(w));
        source_->end_survey();
        return a;
    }
};

TEST_P(SurveyChanges, AChangeBetweenSurveysReachesTheNextSurvey) {
    const ChangeCase& c = GetParam();
    Desk desk{client_, root_};
    const ::Window w = make({.net_wm_name = "Before",
                             .desktop = 0,
                             .pid = 0,
                             .gtk_app_id = "org.example.Before",
                             .wm_class = std::string("inst\0Before\0", 12)});
    if (c.prepare != nullptr) {
        c.prepare(desk, w);
    }
    list({w});
    const Answers before = surveyed(w);
    // The second survey answers from what the first kept.
    EXPECT_EQ(surveyed(w), before);

    c.change(desk, w);
    settle();
    const Answers after = surveyed(w);
    const Answers live = answers(*source_, handle(w));
    EXPECT_NE(live, before) << "the case changes nothing the source answers";
    EXPECT_EQ(after, live);
    if (desk.frame != 0) {
        XDestroyWindow(client_, desk.frame);
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, SurveyChanges, ::testing::ValuesIn(kChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a window manager there is no list: the root's children are the top-level windows, and
// their making, restacking, mapping and destruction must reach the next survey.
TEST_F(SurveyPicture, WithoutAWindowManagerTheRootsChildrenAreFollowed) {
    XDeleteProperty(client_, root_, atom("_NET_CLIENT_LIST_STACKING"));
    XDeleteProperty(client_, root_, atom("_NET_CLIENT_LIST"));
    const ::Window a = make({.net_wm_name = "A", .pid = 0});
    const ::Window b = make({.net_wm_name = "B", .pid = 0});
    ASSERT_EQ(survey_titles(), (std::vector<std::string>{"B", "A"}));

    const ::Window c = make({.net_wm_name = "C", .pid = 0});
    EXPECT_EQ(survey_titles(), (std::vector<std::string>{"C", "B", "A"}));
    XRaiseWindow(client_, a);
    settle();
    EXPECT_EQ(survey_titles(), (std::vector<std::string>{"A", "C", "B"}));
    XDestroyWindow(client_, c);
    settle();
    EXPECT_EQ(survey_titles(), (std::vector<std::string>{"A", "B"}));
    set_title(b, "B two");
    EXPECT_EQ(survey_titles(), (std::vector<std::string>{"A", "B two"}));
    XUnmapWindow(client_, a);
    settle();
    EXPECT_EQ(survey_titles(), std::vector<std::string>{"B two"});
}

// The kept facts change under a survey still open on another thread: that survey keeps the facts
// it began with, the other thread's survey sees the change.
TEST_F(SurveyPicture, AnOpenSurveyKeepsItsFactsWhileAnotherThreadSurveysAChange) {
    const ::Window a = make({.net_wm_name = "first", .pid = 0});
    list({a});
    ASSERT_EQ(survey_titles(), std::vector<std::string>{"first"});

    source_->begin_survey();
    EXPECT_EQ(source_->title(handle(a)), "first");
    set_title(a, "second");
    std::vector<std::string> other;
    std::thread activation([&] { other = survey_titles(); });
    activation.join();
    EXPECT_EQ(other, std::vector<std::string>{"second"});
    EXPECT_EQ(source_->title(handle(a)), "first");
    source_->end_survey();
    EXPECT_EQ(survey_titles(), std::vector<std::string>{"second"});
}

}  // namespace
}  // namespace velora::platform::x11
