/*
 * Runs window activation against scripted fakes and checks which tab was selected and which window
 * was raised. An item in a media state first leads to a tab search through the windows of its
 * application; if that finds no tab, a fallback picks a window, and raise_window brings the choice
 * forward. start_activation puts this path on a thread of its own. The fakes record calls instead
 * of acting on a desktop, so the tests compare recorded lists, and a fake clock lets slow
 * providers cost no real time.
 */
#include "media/activation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/fake/fake_automation.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_window_source.h"

namespace velora {
namespace {

using platform::ParentStep;
using platform::fake::FakeAutomation;
using platform::fake::FakeClock;
using platform::fake::FakeWindowSource;
using platform::fake::RaiseCall;
using platform::fake::RaiseCallKind;
using platform::fake::ScriptedAutomationWindow;
using platform::fake::ScriptedTab;
using platform::fake::TabSelection;

constexpr const char* kChrome = "C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe";
constexpr const char* kEdge = "C:\\Program Files\\Microsoft\\Edge\\msedge.exe";
constexpr WindowHandle kChromeA = 11;  // top of the z-order
constexpr WindowHandle kChromeB = 12;
constexpr WindowHandle kEdgeWindow = 13;
constexpr WindowHandle kChromeMinimized = 14;

// The title matches tab names such as "Lofi Beats - YouTube" and the artist others such as
// "Nujabes - Topic", so cases can set one kind of match against the other.
MediaItem playing_video() {
    MediaItem item;
    item.key = "exe:" + std::string(kChrome);
    item.name = "Google Chrome";
    item.title = "Lofi Beats";
    item.artist = "Nujabes";
    item.exe_path = kChrome;
    item.aumid = "Chrome";
    item.state = PlaybackState::Video;
    item.controllable = true;
    return item;
}

// Keeps exe_path, so the application can still be found, but clears title, artist and id. NonMedia
// is the state that skips the tab search.
MediaItem sound_only() {
    MediaItem item = playing_video();
    item.title.clear();
    item.artist.clear();
    item.aumid.reset();
    item.state = PlaybackState::NonMedia;
    item.controllable = false;
    return item;
}

// Each flag tells whether the ancestor that many steps up is a document, nearest first. The
// default of two plain ancestors lets a tab pass the ancestor test.
ScriptedTab tab(std::string name, std::vector<bool> ancestors = {false, false}) {
    ScriptedTab t;
    t.name = std::move(name);
    t.ancestors_document = std::move(ancestors);
    return t;
}

ScriptedAutomationWindow tabs(std::vector<ScriptedTab> list) {
    ScriptedAutomationWindow w;
    w.tabs = std::move(list);
    return w;
}

// A desktop with two Chrome windows, one Edge window and a minimised Chrome window, the Edge
// window in the foreground. Neither Chrome window has tabs until a case gives it some.
struct Desktop {
    FakeWindowSource windows;
    FakeAutomation automation;

    Desktop() {
        // Windows are added from the top down, and cases rely on A coming before B. The Edge
        // window carries the wanted title too, so choosing a window by title without looking at
        // its application would fail the cases.
        windows.add_app_window(kChromeA, 100, kChrome, "Mail - Google Chrome");
        windows.add_app_window(kChromeB, 100, kChrome, "Docs - Google Chrome");
        windows.add_app_window(kEdgeWindow, 200, kEdge, "Lofi Beats - Microsoft Edge");
        windows.add_app_window(kChromeMinimized, 100, kChrome, "Lofi Beats - YouTube - Google Chrome")
            .minimized = true;
        windows.foreground = kEdgeWindow;
        automation.windows[kChromeA] = tabs({});
        automation.windows[kChromeB] = tabs({});
        automation.windows[kEdgeWindow] = tabs({tab("Lofi Beats - YouTube")});
    }

    // The window the activation asked to bring forward, if any.
    std::optional<WindowHandle> raised() const {
        // Raising can show as either call: a window already in front gets BringToTop alone, others
        // get SetForeground first. The first of the two names the window; the other kinds of call
        // are passed over.
        for (const RaiseCall& call : windows.raise_calls) {
            if (call.kind == RaiseCallKind::SetForeground || call.kind == RaiseCallKind::BringToTop) {
                return call.window;
            }
        }
        return std::nullopt;
    }
};

struct ActivationCase {
    const char* what;
    std::function<MediaItem()> item;
    std::function<void(Desktop&)> script;
    // Window and tab index of each attempted selection, counted from 0 and including an attempt
    // the tab cannot honour.
    std::vector<TabSelection> selections;
    std::optional<WindowHandle> raised;
    friend void PrintTo(const ActivationCase& c, std::ostream* os) { *os << c.what; }
};

class ActivateWindowTest : public ::testing::TestWithParam<ActivationCase> {};

// Compares the whole list of selections, so one extra attempt fails the case as well. The last
// check pairs thread begin with thread end: what was set up for automation must be undone in each
// case, also when the client fails or the apartment is refused.
TEST_P(ActivateWindowTest, SelectsAndRaises) {
    const auto& c = GetParam();
    Desktop desktop;
    c.script(desktop);
    activate_window(c.item(), desktop.windows, desktop.automation);
    EXPECT_EQ(desktop.automation.selections, c.selections) << c.what;
    EXPECT_EQ(desktop.raised(), c.raised) << c.what;
    EXPECT_EQ(desktop.automation.threads_begun, desktop.automation.threads_ended) << c.what;
}

// depth counts from 1, the direct parent, so 16 of 20 sets index 15. It must lie between 1 and
// chain; at() throws for anything else.
std::vector<bool> document_at(std::size_t depth, std::size_t chain) {
    std::vector<bool> ancestors(chain, false);
    ancestors.at(depth - 1) = true;
    return ancestors;
}

// A tab matches if its name contains the text, and a title match in a later window beats an artist
// match in an earlier one. Among equal matches the first stands, by window order and then tab
// order: "Nujabes - Topic" at index 0 wins over "Nujabes interview" at 1. Where no tab is usable,
// kChromeMinimized is expected, the fallback's choice by title.
INSTANTIATE_TEST_SUITE_P(
    TabSearch, ActivateWindowTest,
    ::testing::Values(
        ActivationCase{"background tab found by title",
                       playing_video,
                       [](Desktop& d) {
                           d.automation.windows[kChromeB] = tabs({tab("Docs"), tab("Lofi Beats - YouTube")});
                       },
                       {{kChromeB, 1}},
                       kChromeB},
        ActivationCase{"two windows with the title: the higher one in the survey",
                       playing_video,
                       [](Desktop& d) {
                           d.automation.windows[kChromeA] = tabs({tab("Lofi Beats (live)")});
                           d.automation.windows[kChromeB] = tabs({tab("Lofi Beats - YouTube")});
                       },
                       {{kChromeA, 0}},
                       kChromeA},
        ActivationCase{"artist-only tab loses to a title tab in a later window",
                       playing_video,
                       [](Desktop& d) {
                           d.automation.windows[kChromeA] = tabs({tab("Nujabes - Topic")});
                           d.automation.windows[kChromeB] = tabs({tab("Mail"), tab("Lofi Beats")});
                       },
                       {{kChromeB, 1}},
                       kChromeB},
        ActivationCase{
            "artist-only tab when no tab has the title",
            playing_video,
            [](Desktop& d) {
                d.automation.windows[kChromeA] = tabs({tab("Mail")});
                d.automation.windows[kChromeB] = tabs({tab("Nujabes - Topic"), tab("Nujabes interview")});
            },
            {{kChromeB, 0}},
            kChromeB},
        ActivationCase{"title tab after an artist tab in the same window",
                       playing_video,
                       [](Desktop& d) {
                           d.automation.windows[kChromeA] = tabs({tab("Nujabes - Topic"), tab("Lofi Beats")});
                       },
                       {{kChromeA, 1}},
                       kChromeA},
        ActivationCase{"tab strip inside a web page is never selected",
                       playing_video,
                       [](Desktop& d) {
                           // The third ancestor is a document, so this tab belongs to page content
                           // and is rejected despite its title. The artist tab then wins, although
                           // it would lose to an acceptable title tab.
                           d.automation.windows[kChromeA] =
                               tabs({tab("Lofi Beats", {false, false, true, false}), tab("Nujabes")});
                       },
                       {{kChromeA, 1}},
                       kChromeA},
        ActivationCase{"document as the 16th ancestor still counts",
                       playing_video,
                       [](Desktop& d) {
                           // The 16th step is the last one taken and finds the document, so the
                           // tab is rejected. No selection remains and the fallback raises the
                           // minimised window. At depth 17 in the next case the walk has stopped
                           // one step short and the tab is accepted.
                           d.automation.windows[kChromeA] = tabs({tab("Lofi Beats", document_at(16, 20))});
                       },
                       {},
                       kChromeMinimized},
        ActivationCase{"document beyond 16 steps is not looked at",
                       playing_video,
                       [](Desktop& d) {
                           d.automation.windows[kChromeA] = tabs({tab("Lofi Beats", document_at(17, 20))});
                       },
                       {{kChromeA, 0}},
                       kChromeA},
        ActivationCase{"walk ends at the window element",
                       playing_video,
                       [](Desktop& d) {
                           ScriptedTab t = tab("Lofi Beats", {false});
                           t.chain_end = ParentStep::Kind::WindowElement;
                           d.automation.windows[kChromeA] = tabs({t});
                       },
                       {{kChromeA, 0}},
                       kChromeA},
        ActivationCase{"without a walker tabs are taken without the ancestor test",
                       playing_video,
                       [](Desktop& d) {
                           // The direct parent is a document, so this tab would be rejected if the
                           // test ran; its selection shows that a missing walker turns off the
                           // test and not the search.
                           d.automation.windows[kChromeA] = tabs({tab("Lofi Beats", {true})});
                           d.automation.windows[kChromeA].walker_available = false;
                       },
                       {{kChromeA, 0}},
                       kChromeA},
        ActivationCase{"unreadable tab name is passed over",
                       playing_video,
                       [](Desktop& d) {
                           ScriptedTab nameless = tab("");
                           // Resetting the optional gives a name that cannot be read, which is not
                           // the same as an empty one. The tab keeps its place in the list, so the
                           // match after it has index 1.
                           nameless.name.reset();
                           d.automation.windows[kChromeA] = tabs({nameless, tab("Lofi Beats")});
                       },
                       {{kChromeA, 1}},
                       kChromeA},
        ActivationCase{"a window without an element or tab list is skipped",
                       playing_video,
                       [](Desktop& d) {
                           // The first two windows hold matching tabs that cannot be reached, one
                           // for lack of an element and one for a failed tab query. Each failure
                           // drops its own window only, and the search carries on to the third.
                           d.automation.windows[kChromeA] = tabs({tab("Lofi Beats")});
                           d.automation.windows[kChromeA].element_fails = true;
                           d.automation.windows[kChromeB] = tabs({tab("Lofi Beats")});
                           d.automation.windows[kChromeB].tab_query_fails = true;
                           d.automation.windows[kChromeMinimized] = tabs({tab("Lofi Beats")});
                       },
                       {{kChromeMinimized, 0}},
                       kChromeMinimized},
        ActivationCase{"a tab without a selection pattern: its window is still raised",
                       playing_video,
                       [](Desktop& d) {
                           ScriptedTab t = tab("Lofi Beats");
                           // The attempt is still recorded in selections. A failed selection sends
                           // the activation neither to another window nor to the fallback, so
                           // kChromeB comes forward.
                           t.selectable = false;
                           d.automation.windows[kChromeB] = tabs({t});
                       },
                       {{kChromeB, 0}},
                       kChromeB},
        ActivationCase{"executable compared case-insensitively; other apps' tabs ignored",
                       [] {
                           MediaItem item = playing_video();
                           item.exe_path = "c:\\PROGRAM FILES\\google\\chrome\\application\\CHROME.EXE";
                           return item;
                       },
                       [](Desktop& d) { d.automation.windows[kChromeB] = tabs({tab("Lofi Beats")}); },
                       {{kChromeB, 0}},
                       kChromeB},
        ActivationCase{"without a path the id picks the windows",
                       [] {
                           MediaItem item = playing_video();
                           // With the path gone, the id picks the windows: MSEdge finds the window
                           // whose executable is msedge.exe in spite of the capitals. The tab
                           // comes from Desktop's own set-up, so the script has nothing to add.
                           item.exe_path.reset();
                           item.aumid = "MSEdge";
                           return item;
                       },
                       [](Desktop&) {},
                       {{kEdgeWindow, 0}},
                       kEdgeWindow}));

// Shows which window is raised when the search yields nothing or is not run, next to two cases
// where it still succeeds. Media items go by title, even to a minimised window. Sound-only items
// take the remembered window if it is visible, and otherwise another window of the same
// executable.
INSTANTIATE_TEST_SUITE_P(
    Fallback, ActivateWindowTest,
    ::testing::Values(
        ActivationCase{"no tab found: the best window by title, even minimised",
                       playing_video,
                       [](Desktop&) {},
                       {},
                       kChromeMinimized},
        ActivationCase{"paused media searches tabs too",
                       [] {
                           MediaItem item = playing_video();
                           item.state = PlaybackState::Paused;
                           return item;
                       },
                       [](Desktop& d) { d.automation.windows[kChromeA] = tabs({tab("Lofi Beats")}); },
                       {{kChromeA, 0}},
                       kChromeA},
        ActivationCase{"sound only: no tab search, the remembered window",
                       [] {
                           MediaItem item = sound_only();
                           // The matching tab in kChromeA is bait: a search would select it and
                           // raise that window, so the empty selection list and kChromeB together
                           // show that no search took place.
                           item.window = kChromeB;
                           return item;
                       },
                       [](Desktop& d) { d.automation.windows[kChromeA] = tabs({tab("Lofi Beats")}); },
                       {},
                       kChromeB},
        ActivationCase{"sound only, remembered window closed: non-minimised topmost of the executable",
                       [] {
                           MediaItem item = sound_only();
                           // A handle that no window has. The choice falls on A, the first Chrome
                           // window, and not on the foreground window, which belongs to Edge.
                           item.window = 999;
                           return item;
                       },
                       [](Desktop&) {},
                       {},
                       kChromeA},
        ActivationCase{"sound only, remembered window hidden: then the foreground one",
                       [] {
                           MediaItem item = sound_only();
                           item.window = kChromeA;
                           return item;
                       },
                       [](Desktop& d) {
                           // Hiding A rules out the remembered window and also the topmost one,
                           // leaving B, which is made the foreground window as well.
                           d.windows.find(kChromeA)->visible = false;
                           d.windows.foreground = kChromeB;
                       },
                       {},
                       kChromeB},
        ActivationCase{"platform without tab items: fallback only",
                       playing_video,
                       [](Desktop& d) {
                           d.automation.tab_items_supported = false;
                           d.automation.windows[kChromeA] = tabs({tab("Lofi Beats")});
                       },
                       {},
                       kChromeMinimized},
        ActivationCase{"no automation client: fallback",
                       playing_video,
                       [](Desktop& d) {
                           // A tab that would match is scripted on purpose, so that the failure
                           // itself and not an empty list leads to the fallback.
                           d.automation.client_fails = true;
                           d.automation.windows[kChromeA] = tabs({tab("Lofi Beats")});
                       },
                       {},
                       kChromeMinimized},
        ActivationCase{"apartment refused: the activation still runs",
                       playing_video,
                       [](Desktop& d) {
                           d.automation.apartment_joins = false;
                           d.automation.windows[kChromeA] = tabs({tab("Lofi Beats")});
                       },
                       {{kChromeA, 0}},
                       kChromeA},
        ActivationCase{"no window of the application: nothing is raised",
                       [] {
                           MediaItem item = sound_only();
                           item.exe_path = "C:\\Apps\\gone.exe";
                           return item;
                       },
                       [](Desktop&) {},
                       {},
                       std::nullopt}));

// A remembered window that is visible settles the choice before the desktop is surveyed or an
// automation client is made, so both counters stay at 0.
TEST(ActivateWindowTest, SoundOnlyWithVisibleWindowNeedsNoSurvey) {
    Desktop desktop;
    MediaItem item = sound_only();
    item.window = kChromeB;
    activate_window(item, desktop.windows, desktop.automation);
    EXPECT_EQ(desktop.windows.surveys, 0);
    EXPECT_EQ(desktop.automation.clients_created, 0);
    EXPECT_EQ(desktop.raised(), kChromeB);
}

// The one searched tab has 40 plain ancestors, so nothing but the limit can end the walk early.
// The exact total also shows that the Edge tab was not walked.
TEST(ActivateWindowTest, AncestorWalkIsBoundedPerTab) {
    Desktop desktop;
    desktop.automation.windows[kChromeA] = tabs({tab("Lofi Beats", std::vector<bool>(40, false))});
    activate_window(playing_video(), desktop.windows, desktop.automation);
    EXPECT_EQ(desktop.automation.parent_calls, tab_ancestor_steps);
}

// A provider that answers slowly, late or never: the search gives up at its share of the time,
// the fallback raises only inside the activation's budget, and an answer that comes after the
// deadline brings nothing forward.
struct DeadlineCase {
    const char* what;
    // The name the fake reports for the call to be slowed; it has to match exactly, or no time
    // passes and the case tests nothing.
    const char* slow_call;
    WindowHandle slow_window;  // 0: the call is slow for every window
    // Added on each matching call, so a call made several times adds up.
    std::chrono::milliseconds takes;
    std::function<void(Desktop&)> script;
    std::vector<WindowHandle> searched;
    std::vector<TabSelection> selections;
    std::optional<WindowHandle> raised;
    friend void PrintTo(const DeadlineCase& c, std::ostream* os) { *os << c.what; }
};

class ActivationDeadlineTest : public ::testing::TestWithParam<DeadlineCase> {};

// Time moves only inside the hook, so each case decides exactly when a deadline passes. The hook
// keeps references to clock and c, which outlive the activation because it runs on this thread and
// returns before they go.
TEST_P(ActivationDeadlineTest, NothingComesForwardLate) {
    const auto& c = GetParam();
    Desktop desktop;
    c.script(desktop);
    FakeClock clock;
    desktop.automation.on_call = [&](std::string_view call, WindowHandle w) {
        if (call == c.slow_call && (c.slow_window == 0 || w == c.slow_window)) {
            clock.advance(c.takes);
        }
    };
    activate_window(playing_video(), desktop.windows, desktop.automation, clock);
    EXPECT_EQ(desktop.automation.windows_searched, c.searched) << c.what;
    EXPECT_EQ(desktop.automation.selections, c.selections) << c.what;
    EXPECT_EQ(desktop.raised(), c.raised) << c.what;
    // The client is told the search's whole share: nothing was spent before it was made.
    EXPECT_EQ(desktop.automation.client_time_left,
              std::vector<platform::Duration>{platform::Duration(tab_search_budget)})
        << c.what;
    EXPECT_EQ(desktop.automation.threads_begun, desktop.automation.threads_ended) << c.what;
}

using std::chrono::milliseconds;

// Two limits are at work: the share for the search and the longer budget for raising. A delay of
// 2100 ms is past the first but inside the second, so the fallback still raises; 3000 ms and 12000
// ms are past both, and nothing comes forward. In the first case kChromeMinimized is searched
// although kChromeB already had the title, so the search visits the remaining windows before it
// selects.
INSTANTIATE_TEST_SUITE_P(
    SlowProvider, ActivationDeadlineTest,
    ::testing::Values(
        DeadlineCase{"a slow window inside the share: the search goes on",
                     "window",
                     kChromeA,
                     milliseconds(1500),
                     [](Desktop& d) { d.automation.windows[kChromeB] = tabs({tab("Lofi Beats")}); },
                     {kChromeA, kChromeB, kChromeMinimized},
                     {{kChromeB, 0}},
                     kChromeB},
        DeadlineCase{"the first window's element takes the share: the next is not searched",
                     "window",
                     kChromeA,
                     tab_search_budget,
                     [](Desktop& d) { d.automation.windows[kChromeB] = tabs({tab("Lofi Beats")}); },
                     {kChromeA},
                     {},
                     kChromeMinimized},
        DeadlineCase{"tab list after the share, inside the budget: the fallback raises",
                     "tab_items",
                     kChromeA,
                     milliseconds(2100),
                     [](Desktop& d) { d.automation.windows[kChromeA] = tabs({tab("Lofi Beats")}); },
                     {kChromeA},
                     {},
                     kChromeMinimized},
        DeadlineCase{"tab list 12 s late: nothing selected, nothing raised",
                     "tab_items",
                     kChromeA,
                     milliseconds(12000),
                     [](Desktop& d) { d.automation.windows[kChromeA] = tabs({tab("Lofi Beats")}); },
                     {kChromeA},
                     {},
                     std::nullopt},
        DeadlineCase{"a name read past the share: the tabs after it are not looked at",
                     "name",
                     0,
                     milliseconds(2100),
                     [](Desktop& d) {
                         // The slow read is that of Mail, the first tab. The share is used up once
                         // it returns, so the matching tab beside it is not considered and later
                         // windows are not opened.
                         d.automation.windows[kChromeA] = tabs({tab("Mail"), tab("Lofi Beats")});
                     },
                     {kChromeA},
                     {},
                     kChromeMinimized},
        DeadlineCase{"the ancestor walk runs past the share: it stops, the fallback raises",
                     "parent",
                     0,
                     milliseconds(1000),
                     [](Desktop& d) {
                         // Each step costs 1000 ms, so the walk must stop after the second. A
                         // third would bring the clock to 3000 ms, too late for the raise this
                         // case expects. The half-walked tab is not selected, since it is not
                         // known to lie outside a document.
                         d.automation.windows[kChromeA] = tabs({tab("Lofi Beats", {false, false, false})});
                     },
                     {kChromeA},
                     {},
                     kChromeMinimized},
        DeadlineCase{"Select answers after the budget: the window stays where it is",
                     "select",
                     0,
                     milliseconds(3000),
                     [](Desktop& d) { d.automation.windows[kChromeA] = tabs({tab("Lofi Beats")}); },
                     {kChromeA, kChromeB, kChromeMinimized},
                     {{kChromeA, 0}},
                     std::nullopt}));

// raise_window's decisions, call by call.
struct RaiseCase {
    const char* what;
    std::function<void(FakeWindowSource&)> script;
    std::vector<RaiseCall> calls;
    friend void PrintTo(const RaiseCase& c, std::ostream* os) { *os << c.what; }
};

class RaiseWindowTest : public ::testing::TestWithParam<RaiseCase> {};

constexpr WindowHandle kTarget = 50;
constexpr WindowHandle kOther = 60;
constexpr std::uint32_t kOwnThread = 7;  // FakeWindowSource::own_thread
constexpr std::uint32_t kOtherThread = 600;

// Our own thread, the target's and the foreground window's are 7, 500 and 600, all different, so
// the recorded attach shows which threads were joined. The lists are compared in full, so order
// counts as much as presence.
TEST_P(RaiseWindowTest, Calls) {
    FakeWindowSource windows;
    windows.add_app_window(kTarget, 5, "C:\\Apps\\player.exe", "Player").thread_id = 500;
    windows.add_app_window(kOther, 6, "C:\\Apps\\mail.exe", "Mail").thread_id = kOtherThread;
    windows.foreground = kOther;
    GetParam().script(windows);
    raise_window(kTarget, windows);
    EXPECT_EQ(windows.raise_calls, GetParam().calls) << GetParam().what;
}

const RaiseCall kRestore{RaiseCallKind::Restore, kTarget, 0, 0};
const RaiseCall kTop{RaiseCallKind::BringToTop, kTarget, 0, 0};
const RaiseCall kSet{RaiseCallKind::SetForeground, kTarget, 0, 0};
const RaiseCall kSwitch{RaiseCallKind::SwitchTo, kTarget, 0, 0};
const RaiseCall kAttach{RaiseCallKind::Attach, 0, kOwnThread, kOtherThread};
const RaiseCall kDetach{RaiseCallKind::Detach, 0, kOwnThread, kOtherThread};

// The usual sequence attaches to the foreground thread, sets the foreground, brings the window to
// the top and detaches. Restore comes before all of it. Detach appears only after an attach that
// succeeded, and SwitchTo only when the foreground was refused, after the input is given back. A
// target already in front needs neither attach nor SetForeground.
INSTANTIATE_TEST_SUITE_P(
    Cases, RaiseWindowTest,
    ::testing::Values(
        RaiseCase{"another window in front: borrow its input",
                  [](FakeWindowSource&) {},
                  {kAttach, kSet, kTop, kDetach}},
        RaiseCase{"minimised: restored first",
                  [](FakeWindowSource& w) { w.find(kTarget)->minimized = true; },
                  {kRestore, kAttach, kSet, kTop, kDetach}},
        RaiseCase{
            "already in front: only to the top", [](FakeWindowSource& w) { w.foreground = kTarget; }, {kTop}},
        RaiseCase{"minimised in front: restored and to the top",
                  [](FakeWindowSource& w) {
                      w.foreground = kTarget;
                      w.find(kTarget)->minimized = true;
                  },
                  {kRestore, kTop}},
        RaiseCase{"refused: the last resort",
                  [](FakeWindowSource& w) { w.grant_foreground = false; },
                  {kAttach, kSet, kTop, kDetach, kSwitch}},
        RaiseCase{"attach failed: no detach",
                  [](FakeWindowSource& w) { w.attach_succeeds = false; },
                  {kAttach, kSet, kTop}},
        RaiseCase{"no foreground window: no attach",
                  [](FakeWindowSource& w) { w.foreground.reset(); },
                  {kSet, kTop}},
        RaiseCase{"foreground thread unknown: no attach",
                  [](FakeWindowSource& w) { w.find(kOther)->thread_id = 0; },
                  {kSet, kTop}},
        RaiseCase{"foreground on our own thread: no attach",
                  [](FakeWindowSource& w) { w.find(kOther)->thread_id = w.own_thread; },
                  {kSet, kTop}},
        RaiseCase{"gone: nothing", [](FakeWindowSource& w) { w.find(kTarget)->exists = false; }, {}},
        RaiseCase{"invisible: nothing", [](FakeWindowSource& w) { w.find(kTarget)->visible = false; }, {}}));

TEST(RaiseWindowTest, NoWindowDoesNothing) {
    FakeWindowSource windows;
    raise_window(std::nullopt, windows);
    EXPECT_TRUE(windows.raise_calls.empty());
}

// start_activation with a starter that keeps the thread body for the test to run.
struct StartCase {
    const char* what;
    std::function<void(MediaItem&)> shape;
    bool starts;
    friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.what; }
};

class StartActivationTest : public ::testing::TestWithParam<StartCase> {};

// The starter only counts calls and drops the body, so no activation runs here. The count matters
// beside the result: an item with nothing to go by must not reach the starter at all, and false
// alone would not show that.
TEST_P(StartActivationTest, StartsOnlyWithSomethingToFind) {
    auto windows = std::make_shared<FakeWindowSource>();
    auto automation = std::make_shared<FakeAutomation>();
    MediaItem item;
    item.state = PlaybackState::NonMedia;
    GetParam().shape(item);
    int started = 0;
    const bool result = start_activation(item, {windows, automation},
                                         [&](const std::string&, std::size_t, std::function<void()>) {
                                             ++started;
                                             return true;
                                         });
    EXPECT_EQ(result, GetParam().starts) << GetParam().what;
    EXPECT_EQ(started, GetParam().starts ? 1 : 0) << GetParam().what;
}

// For the id it is presence that counts, not content: in the last case it is empty but set, and
// the thread still starts. A title and name without window, path or id are not enough.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartActivationTest,
    ::testing::Values(StartCase{"nothing to go by", [](MediaItem&) {}, false},
                      StartCase{"only a title and name",
                                [](MediaItem& i) {
                                    i.title = "Lofi Beats";
                                    i.name = "Player";
                                },
                                false},
                      StartCase{"a window", [](MediaItem& i) { i.window = 5; }, true},
                      StartCase{"an executable path", [](MediaItem& i) { i.exe_path = "C:\\a.exe"; }, true},
                      StartCase{"an empty id still counts", [](MediaItem& i) { i.aumid = ""; }, true}));

TEST(StartActivationTest, RunsACopyOnANamedThread) {
    auto windows = std::make_shared<FakeWindowSource>();
    windows->add_app_window(kTarget, 5, "C:\\Apps\\player.exe", "Player");
    auto automation = std::make_shared<FakeAutomation>();
    MediaItem item = sound_only();
    item.exe_path = "C:\\Apps\\player.exe";
    std::string name;
    std::size_t stack = 0;
    std::function<void()> body;
    // The starter stores the body and reports success, so the test can run it later on its own
    // thread, after changing the item.
    ASSERT_TRUE(start_activation(item, {windows, automation},
                                 [&](const std::string& n, std::size_t s, std::function<void()> b) {
                                     name = n;
                                     stack = s;
                                     body = std::move(b);
                                     return true;
                                 }));
    EXPECT_EQ(name, "activate-playing-window");
    EXPECT_GT(stack, 0U);
    item.exe_path = "C:\\Apps\\other.exe";  // the thread owns its own copy
    // Run after the path was changed to other.exe: had the body referred to item itself, no window
    // would match and no raise call would be recorded.
    body();
    // No foreground window was set, so the raise is SetForeground then BringToTop with no detach,
    // which makes BringToTop the last call.
    EXPECT_EQ(windows->calls().back(), (RaiseCall{RaiseCallKind::BringToTop, kTarget, 0, 0}));
    EXPECT_EQ(automation->threads_begun, 1);
    EXPECT_EQ(automation->threads_ended, 1);
}

TEST(StartActivationTest, FailedThreadStartOrMissingSourcesReportFalse) {
    auto windows = std::make_shared<FakeWindowSource>();
    auto automation = std::make_shared<FakeAutomation>();
    MediaItem item = sound_only();
    const auto refuse = [](const std::string&, std::size_t, std::function<void()>) { return false; };
    EXPECT_FALSE(start_activation(item, {windows, automation}, refuse));
    const auto accept = [](const std::string&, std::size_t, std::function<void()>) { return true; };
    // This starter would succeed, so false can only come from the missing source.
    EXPECT_FALSE(start_activation(item, {nullptr, automation}, accept));
    EXPECT_FALSE(start_activation(item, {windows, nullptr}, accept));
}

TEST(StartActivationTest, RealThreadRaisesTheWindow) {
    auto windows = std::make_shared<FakeWindowSource>();
    windows->add_app_window(kTarget, 5, "C:\\Apps\\player.exe", "Player");
    auto automation = std::make_shared<FakeAutomation>();
    MediaItem item = sound_only();
    item.exe_path = "C:\\Apps\\player.exe";
    // Without a starter argument a real thread is made. It is detached and cannot be joined, so
    // the wait below, capped at ten seconds, is what lets the test see its calls.
    ASSERT_TRUE(start_activation(item, {windows, automation}));
    // SetForeground then BringToTop: the detached thread got as far as raising the window.
    ASSERT_TRUE(windows->wait_for_calls(2, std::chrono::seconds(10)));
    EXPECT_EQ(windows->calls().at(0), (RaiseCall{RaiseCallKind::SetForeground, kTarget, 0, 0}));
}

}  // namespace
}  // namespace velora
