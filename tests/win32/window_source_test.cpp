/*
 * Checks the window source against real windows: a test opens windows of its own, or starts a
 * helper program to have another process's, asks the source about them and compares the answers
 * with what was requested or with what the system says directly. A shared fixture skips the run
 * where windows are unavailable, sets up COM and holds the source. Tables cover single facts and
 * rectangles; later tests pass the source to the survey and raising code. The test windows belong
 * to the test's own thread, so it has to keep handling messages while other threads ask about
 * them.
 */
#include <gtest/gtest.h>
#include <objbase.h>
#include <propkey.h>
#include <propsys.h>
#include <shellapi.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "media/activation.h"
#include "media/window_survey.h"
#include "platform/win32/win32_system.h"
#include "platform/win32/win32_wide.h"
#include "platform/win32/win32_window_handle.h"
#include "platform/win32/win32_window_source.h"
#include "test_window.h"

namespace velora::platform::win32 {
namespace {

class WindowSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (windows_unavailable()) {
            GTEST_SKIP() << "no display for windows (set VELORA_WINE_DISPLAY)";
        }
        // Kept for TearDown, which also runs after a skip. com_ then still holds E_FAIL, so
        // CoUninitialize is called only to match a CoInitializeEx that succeeded.
        com_ = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    }
    void TearDown() override {
        if (SUCCEEDED(com_)) {
            CoUninitialize();
        }
    }
    static std::ptrdiff_t position(const std::vector<WindowHandle>& list, WindowHandle w) {
        const auto it = std::find(list.begin(), list.end(), w);
        return it == list.end() ? -1 : it - list.begin();
    }
    HRESULT com_ = E_FAIL;
    Win32WindowSource source_;
};

struct FactsCase {
    const char* name;
    TestWindowSpec spec;
    bool visible;
    bool has_title;
    bool tool_window;
    bool minimized;
    std::string title;  // UTF-8
};

// The four flags are visible, has_title, tool_window and minimized. A hidden window still has its
// title, and a minimised one still counts as visible. In CutInsidePair the text is 510 + 2 = 512
// UTF-16 units; the cut at 511 leaves half of the pair, which is dropped, so 510 letters remain.
// LongTitleCut has no pair, so all 511 units stay.
const FactsCase kFacts[] = {
    {"TitledVisible", {L"Velora test window"}, true, true, false, false, "Velora test window"},
    {"Untitled", {L""}, true, false, false, false, ""},
    {"ToolWindow", {L"Palette", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW}, true, true, true, false, "Palette"},
    {"Hidden", {L"Not shown", WS_POPUP}, false, true, false, false, "Not shown"},
    {"Minimised",
     {L"Parked", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_MINIMIZE},
     true,
     true,
     false,
     true,
     "Parked"},
    {"ChineseTitle",
     {L"\u64ad\u653e\u4e2d \u2014 \u97f3\u4e50"},
     true,
     true,
     false,
     false,
     "\xE6\x92\xAD\xE6\x94\xBE\xE4\xB8\xAD \xE2\x80\x94 \xE9\x9F\xB3\xE4\xB9\x90"},
    {"PairOutsideTheBasicPlane", {L"\U0001F3B5 Song"}, true, true, false, false, "\xF0\x9F\x8E\xB5 Song"},
    // The title buffer holds 511 units: longer titles are cut, and a pair cut in half loses its
    // first half instead of showing a replacement character.
    {"LongTitleCut", {std::wstring(600, L'b')}, true, true, false, false, std::string(511, 'b')},
    {"CutInsidePair",
     {std::wstring(510, L'a') + L"\U0001F3B5"},
     true,
     true,
     false,
     false,
     std::string(510, 'a')},
};

class WindowFacts : public WindowSourceTest, public ::testing::WithParamInterface<FactsCase> {};

TEST_P(WindowFacts, AreReadFromTheWindow) {
    const FactsCase& c = GetParam();
    TestWindow window(c.spec);
    ASSERT_NE(window.hwnd(), nullptr);
    const WindowHandle w = window.handle();
    EXPECT_TRUE(source_.is_window(w));
    EXPECT_EQ(source_.is_visible(w), c.visible);
    EXPECT_EQ(source_.has_title(w), c.has_title);
    EXPECT_EQ(source_.is_tool_window(w), c.tool_window);
    EXPECT_EQ(source_.is_minimized(w), c.minimized);
    EXPECT_FALSE(source_.is_cloaked(w));
    EXPECT_EQ(source_.title(w), c.title);
    // Hidden and untitled windows have to be listed too: the enumeration does not filter on these
    // facts and leaves the choosing to the survey.
    EXPECT_NE(position(source_.top_level_windows(), w), -1);
}

// The case names become part of the test names, so they have to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Windows, WindowFacts, ::testing::ValuesIn(kFacts),
                         [](const auto& info) { return std::string(info.param.name); });

struct RectCase {
    const char* name;
    int x, y, width, height;
    ScreenRect expected;
};

// Right and bottom are the origin plus the size, one past the last pixel: 10 + 300 = 310, and
// -8000 + 3840 = -4160. Negative origins show that coordinates left of and above the primary
// screen keep their sign.
const RectCase kRects[] = {
    {"Primary", 10, 20, 300, 200, ScreenRect{10, 20, 310, 220}},
    {"LeftOfPrimary", -500, -300, 200, 100, ScreenRect{-500, -300, -300, -200}},
    {"FarOff", -8000, 9000, 3840, 2160, ScreenRect{-8000, 9000, -4160, 11160}},
};

class WindowRect : public WindowSourceTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(WindowRect, IsTheScreenRectangle) {
    const RectCase& c = GetParam();
    TestWindowSpec spec{L"Placed"};
    spec.x = c.x;
    spec.y = c.y;
    spec.width = c.width;
    spec.height = c.height;
    TestWindow window(spec);
    ASSERT_NE(window.hwnd(), nullptr);
    EXPECT_EQ(source_.rect(window.handle()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowRect, ::testing::ValuesIn(kRects),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowSourceTest, EnumerationFollowsTheZOrderFromTheTop) {
    TestWindow first({L"First"});
    TestWindow second({L"Second"});
    // The first window is raised again at the end, so an enumeration in creation order, or in its
    // reverse, fails at one of the steps. SWP_NOACTIVATE changes the order without activating the
    // window.
    for (HWND top : {first.hwnd(), second.hwnd(), first.hwnd()}) {
        SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        const HWND other = top == first.hwnd() ? second.hwnd() : first.hwnd();
        const auto windows = source_.top_level_windows();
        EXPECT_LT(position(windows, from_hwnd(top)), position(windows, from_hwnd(other)));
        EXPECT_NE(position(windows, from_hwnd(other)), -1);
    }
}

TEST_F(WindowSourceTest, WindowsBelongToThisProcessAndThread) {
    TestWindow window({L"Mine"});
    const WindowHandle w = window.handle();
    EXPECT_EQ(source_.current_process_id(), GetCurrentProcessId());
    EXPECT_EQ(source_.process_id(w), source_.current_process_id());
    EXPECT_EQ(source_.current_thread_id(), GetCurrentThreadId());
    EXPECT_EQ(source_.window_thread_id(w), source_.current_thread_id());
    const auto path = source_.process_image_path(source_.current_process_id());
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, WindowsSystem().executable_path());
    EXPECT_EQ(source_.process_image_path(0xFFFFFFFDu), std::nullopt);
}

// The survey leaves out the program's own windows, however ordinary they look.
TEST_F(WindowSourceTest, SurveyLeavesOutThisProcessesWindows) {
    TestWindow window({L"An ordinary titled window", WS_OVERLAPPEDWINDOW | WS_VISIBLE});
    ASSERT_TRUE(source_.has_title(window.handle()));
    for (const WindowInfo& info : survey_windows(source_)) {
        EXPECT_NE(info.window, window.handle());
    }
}

TEST_F(WindowSourceTest, VanishedWindowAnswersNeutrally) {
    TestWindow window({L"Soon gone"});
    // The handle is copied before the window goes, so the questions below are asked with a value
    // that no longer names a window.
    const WindowHandle w = window.handle();
    window.destroy();
    EXPECT_FALSE(source_.is_window(w));
    EXPECT_FALSE(source_.is_visible(w));
    EXPECT_FALSE(source_.has_title(w));
    EXPECT_FALSE(source_.is_cloaked(w));
    EXPECT_EQ(source_.process_id(w), 0u);
    EXPECT_EQ(source_.window_thread_id(w), 0u);
    EXPECT_EQ(source_.title(w), "");
    EXPECT_EQ(source_.rect(w), std::nullopt);
    EXPECT_EQ(source_.app_id(w), "");
    EXPECT_EQ(position(source_.top_level_windows(), w), -1);
}

TEST_F(WindowSourceTest, RestoreBringsBackAMinimisedWindow) {
    TestWindow window({L"Parked", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_MINIMIZE});
    ASSERT_TRUE(source_.is_minimized(window.handle()));
    source_.restore(window.handle());
    pump_messages();
    EXPECT_FALSE(source_.is_minimized(window.handle()));
}

// The core's raising sequence over the real calls: a minimised window behind another comes back,
// becomes the foreground window and leads the z-order.
TEST_F(WindowSourceTest, RaisingMakesTheWindowTheForegroundWindow) {
    TestWindow target({L"Target", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_MINIMIZE});
    TestWindow other({L"Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE});
    // The other window is sent to the foreground first, so the target has to take that place from
    // it.
    SetForegroundWindow(other.hwnd());
    pump_messages();
    raise_window(target.handle(), source_);
    pump_messages();
    EXPECT_FALSE(source_.is_minimized(target.handle()));
    EXPECT_EQ(source_.foreground_window(), target.handle());
    const auto windows = source_.top_level_windows();
    EXPECT_LT(position(windows, target.handle()), position(windows, other.handle()));
}

// Zero is what window_thread_id gives for a vanished window, so both positions are tried with it:
// a caller can pass such an answer on and simply gets false.
TEST_F(WindowSourceTest, AttachingNeedsTwoThreads) {
    EXPECT_FALSE(source_.attach_input(0, source_.current_thread_id(), true));
    EXPECT_FALSE(source_.attach_input(source_.current_thread_id(), 0, true));
}

// The id as a fresh property store of the window reads it back (Wine keeps no values between
// stores, so there it reads back nothing).
std::string stored_app_id(HWND hwnd) {
    IPropertyStore* store = nullptr;
    if (FAILED(SHGetPropertyStoreForWindow(hwnd, IID_IPropertyStore, reinterpret_cast<void**>(&store)))) {
        return {};
    }
    PROPVARIANT value;
    // Without this, PropVariantClear below would work on an uninitialised value if GetValue fails.
    // The text is converted into out before PropVariantClear releases the string that GetValue
    // returned.
    PropVariantInit(&value);
    std::string out;
    if (SUCCEEDED(store->GetValue(PKEY_AppUserModel_ID, &value)) && value.vt == VT_LPWSTR) {
        out = from_wide(value.pwszVal);
    }
    PropVariantClear(&value);
    store->Release();
    return out;
}

TEST_F(WindowSourceTest, AppIdIsWhatThePropertyStoreHolds) {
    TestWindow window({L"With an id"});
    EXPECT_EQ(source_.app_id(window.handle()), "");
    IPropertyStore* store = nullptr;
    ASSERT_TRUE(SUCCEEDED(
        SHGetPropertyStoreForWindow(window.hwnd(), IID_IPropertyStore, reinterpret_cast<void**>(&store))));
    // This value borrows a string literal, so it must not go through PropVariantClear, which would
    // try to free the literal. The store is released before the id is read, so the reading goes
    // through stores of its own.
    PROPVARIANT value;
    PropVariantInit(&value);
    value.vt = VT_LPWSTR;
    value.pwszVal = const_cast<wchar_t*>(L"Velora.Test \u97f3\u4e50");
    EXPECT_TRUE(SUCCEEDED(store->SetValue(PKEY_AppUserModel_ID, value)));
    store->Release();
    const std::string stored = stored_app_id(window.hwnd());
    if (!stored.empty()) {
        EXPECT_EQ(stored, "Velora.Test \xE9\x9F\xB3\xE4\xB9\x90");
    }
    EXPECT_EQ(source_.app_id(window.handle()), stored);
}

TEST_F(WindowSourceTest, ShellDisplayNameOfFiles) {
    const std::string exe = WindowsSystem().executable_path().value_or("");
    ASSERT_FALSE(exe.empty());
    const auto name = source_.shell_display_name(exe);
    ASSERT_TRUE(name);
    // With or without the extension, as the shell's settings say.
    EXPECT_EQ(name->rfind("test_win32", 0), 0u) << *name;
    EXPECT_EQ(source_.shell_display_name("C:\\no such folder\\no such program.exe"), std::nullopt);
    EXPECT_EQ(source_.shell_display_name(""), std::nullopt);
    // A path with a zero byte inside must be refused whole. Cut at the zero it would name the test
    // program itself, which exists and has a name.
    EXPECT_EQ(source_.shell_display_name(exe + std::string(1, '\0') + "x"), std::nullopt);
}

// The helper program next to this test: its windows are another process's, as a player's are.
class HelperProcess {
  public:
    // Both events are created before the process starts, so they exist under the names passed on
    // its command line. The process id in the names keeps test programs running at the same time
    // apart. The events are manual-reset, so a signal stays set until it is reset.
    HelperProcess() {
        const std::wstring tag = std::to_wstring(GetCurrentProcessId());
        const std::wstring ready_name = L"VeloraHelperReady" + tag;
        const std::wstring quit_name = L"VeloraHelperQuit" + tag;
        ready_ = CreateEventW(nullptr, TRUE, FALSE, ready_name.c_str());
        quit_ = CreateEventW(nullptr, TRUE, FALSE, quit_name.c_str());
        const std::string exe = WindowsSystem().executable_path().value_or("");
        path_ = exe.substr(0, exe.find_last_of('\\') + 1) + "win32_window_helper.exe";
        // The path is quoted because it may hold spaces. CreateProcessW may write into the command
        // line, hence a modifiable string and data().
        std::wstring command = L"\"" + to_wide(path_) + L"\" " + ready_name + L" " + quit_name;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        if (ready_ != nullptr && quit_ != nullptr &&
            CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                           &info_)) {
            CloseHandle(info_.hThread);
            // Bounded: a helper that cannot start its windows fails the test, it does not hang it.
            const HANDLE waits[] = {ready_, info_.hProcess};
            // Index 0 is the ready event. A helper that exits early signals index 1 and leaves
            // started_ false, as running into the 30-second limit does.
            started_ = WaitForMultipleObjects(2, waits, FALSE, 30000) == WAIT_OBJECT_0;
        }
    }
    // Asks first, kills last: the quit event is set, the helper gets 30 seconds to end, and only
    // then is it terminated. A null process handle means no process was created, so there is
    // nothing to wait for.
    ~HelperProcess() {
        if (info_.hProcess != nullptr) {
            SetEvent(quit_);
            if (WaitForSingleObject(info_.hProcess, 30000) != WAIT_OBJECT_0) {
                TerminateProcess(info_.hProcess, 1);
            }
            CloseHandle(info_.hProcess);
        }
        CloseHandle(ready_);
        CloseHandle(quit_);
    }
    // A copy would close the same handles twice.
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    bool started() const { return started_; }
    std::uint32_t pid() const { return info_.dwProcessId; }
    const std::string& path() const { return path_; }

  private:
    HANDLE ready_ = nullptr;
    HANDLE quit_ = nullptr;
    PROCESS_INFORMATION info_{};
    std::string path_;
    bool started_ = false;
};

// Of another program's windows the survey keeps the titled one, with that program's executable
// path; its tool window and its untitled window are left out.
TEST_F(WindowSourceTest, SurveyKeepsAnotherProgramsTitledWindowOnly) {
    HelperProcess helper;
    ASSERT_TRUE(helper.started()) << helper.path();
    std::vector<std::string> titles;
    for (const WindowInfo& info : survey_windows(source_)) {
        // Other programs may have windows open too, so the helper's are picked out by process id.
        // The expected rectangle is 400 x 300 with its corner at -8000, -8000. Comparing the whole
        // list of titles checks both that the titled window is there and that nothing else of the
        // helper's is.
        if (source_.process_id(info.window) == helper.pid()) {
            titles.push_back(info.title);
            EXPECT_EQ(info.exe_path, helper.path());
            EXPECT_EQ(info.rect, (ScreenRect{-8000, -8000, -7600, -7700}));
        }
    }
    EXPECT_EQ(titles, std::vector<std::string>{"Velora helper window"});
}

// Several threads ask at once while the windows' own thread keeps handling their messages (the
// title of a window of this process is asked of its thread).
TEST_F(WindowSourceTest, SeveralThreadsAskAtOnce) {
    TestWindow a({L"Alpha \u03b1"});
    TestWindow b({L"Beta", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW});
    const DWORD owner = GetCurrentThreadId();
    constexpr int kThreads = 4;
    std::atomic<int> finished{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            Win32WindowSource source;
            for (int round = 0; round < 50; ++round) {
                const auto windows = source.top_level_windows();
                const bool ok = std::find(windows.begin(), windows.end(), a.handle()) != windows.end() &&
                                source.title(a.handle()) == "Alpha \xCE\xB1" &&
                                source.has_title(b.handle()) && source.is_tool_window(b.handle()) &&
                                !source.is_tool_window(a.handle()) &&
                                source.process_id(a.handle()) == GetCurrentProcessId();
                if (!ok) {
                    ++wrong;
                }
            }
            ++finished;
            // Wakes the owner out of GetMessageW. The count is raised first: the other way round,
            // the owner could take the last message, still see the old count and block with no
            // further message to come.
            PostThreadMessageW(owner, WM_NULL, 0, 0);
        });
    }
    // Waiting inside GetMessageW is what lets the title requests through, since messages sent from
    // other threads are delivered there. The threads are joined only after the loop; joining
    // earlier would block the owner while a worker waits for its answer.
    while (finished.load() < kThreads) {
        MSG msg;
        if (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            DispatchMessageW(&msg);
        }
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace velora::platform::win32
