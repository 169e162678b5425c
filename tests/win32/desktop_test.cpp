#include <windows.h>
// windows.h first: the headers below build on its types.
// clang-format off
#include <shellapi.h>
// clang-format on
#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/win32_desktop.h"

namespace velora::platform::win32 {
namespace {

struct RecordingSink final : WindowMessageSink {
    std::vector<std::pair<DockWindowId, WindowMessage>> seen;
    MessageResult answer{false, 1};
    MessageResult handle_window_message(DockWindowId window, const WindowMessage& message) noexcept override {
        seen.emplace_back(window, message);
        return answer;
    }
};

class Win32DesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Wine creates windows only with a display; scripts/test runs these under Xvfb.
        if (GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0) {
            GTEST_SKIP() << "no display for windows (set VELORA_WINE_DISPLAY)";
        }
        desktop.set_message_sink(&sink);
    }
    void TearDown() override { desktop.set_message_sink(nullptr); }

    DockWindowId make_dock(WindowBounds bounds = {40, 50, 200, 84}) {
        const auto id = desktop.create_dock_window(bounds);
        EXPECT_TRUE(id.has_value());
        return id.value_or(kNoDockWindow);
    }

    Win32Desktop desktop;
    RecordingSink sink;
};

TEST_F(Win32DesktopTest, DockWindowIsAHiddenNonActivatingTopmostLayeredToolWindow) {
    HWND hwnd = to_hwnd(make_dock());
    ASSERT_NE(hwnd, nullptr);
    const auto ex = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
    for (DWORD flag :
         {DWORD{WS_EX_NOACTIVATE}, DWORD{WS_EX_LAYERED}, DWORD{WS_EX_TOOLWINDOW}, DWORD{WS_EX_TOPMOST}}) {
        EXPECT_NE(ex & flag, 0U) << std::hex << flag;
    }
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    EXPECT_NE(style & WS_POPUP, 0U);
    EXPECT_EQ(style & WS_CAPTION, 0U);
    wchar_t text[64] = {};
    GetClassNameW(hwnd, text, 64);
    EXPECT_STREQ(text, L"VeloraMediaControlDockWindow");
    GetWindowTextW(hwnd, text, 64);
    EXPECT_STREQ(text, L"Velora Media Control");
    EXPECT_FALSE(IsWindowVisible(hwnd));
}

TEST_F(Win32DesktopTest, APressNeverActivatesADockWithOrWithoutASink) {
    const DockWindowId id = make_dock();
    const LPARAM left_press = MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN);
    EXPECT_EQ(SendMessageW(to_hwnd(id), WM_MOUSEACTIVATE, 0, left_press), MA_NOACTIVATE);
    desktop.set_message_sink(nullptr);
    EXPECT_EQ(SendMessageW(to_hwnd(id), WM_MOUSEACTIVATE, 0, left_press), MA_NOACTIVATE);
}

TEST_F(Win32DesktopTest, ShowHideAndDestroyFollowTheWindow) {
    const DockWindowId id = make_dock();
    HWND hwnd = to_hwnd(id);
    desktop.show_dock_window(id);
    EXPECT_TRUE(desktop.is_window_visible(from_hwnd(hwnd)));
    desktop.raise_topmost(id);
    EXPECT_NE(static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)) & WS_EX_TOPMOST, 0U);
    desktop.hide_dock_window(id);
    EXPECT_FALSE(desktop.is_window_visible(from_hwnd(hwnd)));
    desktop.destroy_dock_window(id);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(desktop.is_window_visible(from_hwnd(hwnd)));
    EXPECT_FALSE(desktop.is_window_visible(0));
}

TEST_F(Win32DesktopTest, UpdateMovesAndSizesTheWindowToTheFrame) {
    const DockWindowId id = make_dock();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(120) * 60, 0x80402010U);
    desktop.show_dock_window(id);
    desktop.update_dock_window(id, WindowBounds{300, 200, 120, 60}, PixelView{pixels.data(), 120, 60},
                               whole_picture(120, 60));
    RECT r{};
    ASSERT_TRUE(GetWindowRect(to_hwnd(id), &r));
    EXPECT_EQ(r.left, 300);
    EXPECT_EQ(r.top, 200);
    EXPECT_EQ(r.right - r.left, 120);
    EXPECT_EQ(r.bottom - r.top, 60);
    // An empty frame or an unknown window changes nothing and does not fail.
    desktop.update_dock_window(id, WindowBounds{0, 0, 10, 10}, PixelView{nullptr, 10, 10},
                               whole_picture(10, 10));
    desktop.update_dock_window(12345, WindowBounds{0, 0, 10, 10}, PixelView{pixels.data(), 10, 10},
                               whole_picture(10, 10));
    ASSERT_TRUE(GetWindowRect(to_hwnd(id), &r));
    EXPECT_EQ(r.left, 300);
}

struct ProcCase {
    const char* name;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    MessageKind kind;
};

TEST_F(Win32DesktopTest, ProcedureHandsTranslatedMessagesToTheSinkAndReturnsItsAnswer) {
    const DockWindowId id = make_dock();
    const ProcCase cases[] = {
        {"erase", WM_ERASEBKGND, 0, 0, MessageKind::EraseBackground},
        {"cursor", WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), MessageKind::SetCursor},
        {"command", WM_COMMAND, 3, 0, MessageKind::Command},
        {"wheel", WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0, MessageKind::MouseWheel},
        {"tray", WM_APP + 1, 1, WM_LBUTTONDBLCLK, MessageKind::TrayCallback},
        {"display", WM_DISPLAYCHANGE, 32, 0, MessageKind::DisplayChange},
    };
    for (const ProcCase& c : cases) {
        sink.seen.clear();
        sink.answer = MessageResult{false, 7};
        EXPECT_EQ(SendMessageW(to_hwnd(id), c.message, c.wparam, c.lparam), 7) << c.name;
        ASSERT_EQ(sink.seen.size(), 1U) << c.name;
        EXPECT_EQ(sink.seen[0].first, id);
        EXPECT_EQ(sink.seen[0].second.kind, c.kind) << c.name;
    }
    // Passing on gives the default procedure's answer: WM_GETTEXTLENGTH never reaches the sink, and a
    // passed-on WM_COMMAND answers 0 from DefWindowProcW.
    sink.seen.clear();
    sink.answer = MessageResult{true, 99};
    EXPECT_EQ(SendMessageW(to_hwnd(id), WM_COMMAND, 8, 0), 0);
    EXPECT_EQ(SendMessageW(to_hwnd(id), WM_GETTEXTLENGTH, 0, 0), 20);
    EXPECT_EQ(sink.seen.size(), 1U);
}

TEST_F(Win32DesktopTest, WithoutASinkEveryMessageGetsTheDefaultAnswer) {
    const DockWindowId id = make_dock();
    desktop.set_message_sink(nullptr);
    EXPECT_EQ(SendMessageW(to_hwnd(id), WM_COMMAND, 3, 0), 0);
    EXPECT_TRUE(sink.seen.empty());
}

TEST_F(Win32DesktopTest, PostedMessagesReachTheSinkAtTheNextDrainAndQuitStopsIt) {
    const DockWindowId id = make_dock();
    desktop.post_message(id, WindowMessage{.kind = MessageKind::Null});
    desktop.post_message(id, WindowMessage{.kind = MessageKind::Command, .command_id = 5});
    EXPECT_TRUE(sink.seen.empty());
    EXPECT_EQ(desktop.wait(), WakeReason::Message);
    EXPECT_EQ(desktop.drain_messages(), DrainResult::Drained);
    ASSERT_EQ(sink.seen.size(), 2U);
    EXPECT_EQ(sink.seen[0].second.kind, MessageKind::Null);
    EXPECT_EQ(sink.seen[1].second, (WindowMessage{.kind = MessageKind::Command, .command_id = 5}));

    sink.seen.clear();
    desktop.post_quit();
    desktop.post_message(id, WindowMessage{.kind = MessageKind::Null});
    // The quit request is taken once the queue holds nothing else; it ends the drain.
    EXPECT_EQ(desktop.drain_messages(), DrainResult::Quit);
    EXPECT_EQ(sink.seen.size(), 1U);
    EXPECT_EQ(desktop.drain_messages(), DrainResult::Drained);
}

TEST_F(Win32DesktopTest, ArmedTimerWakesTheWaitOnce) {
    const auto frequency = desktop.counter_frequency();
    ASSERT_TRUE(frequency.has_value());
    EXPECT_GT(*frequency, 0);
    const std::int64_t before = desktop.counter_now();
    ASSERT_TRUE(desktop.create_timer());
    ASSERT_TRUE(desktop.arm_timer(std::chrono::microseconds(300)));
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) != 0) {
    }
    EXPECT_EQ(desktop.wait(), WakeReason::Timer);
    EXPECT_GT(desktop.counter_now(), before);
    desktop.close_timer();
    EXPECT_FALSE(desktop.arm_timer(std::chrono::milliseconds(1)));
}

TEST_F(Win32DesktopTest, DisplaysCarryNamesGeometryAndAUsableDpi) {
    const std::vector<DisplayInfo> displays = desktop.enumerate_displays();
    ASSERT_FALSE(displays.empty());
    int primaries = 0;
    for (const DisplayInfo& d : displays) {
        EXPECT_FALSE(d.device_name.empty());
        EXPECT_EQ(d.device_name.find('\0'), std::string::npos);
        EXPECT_LT(d.monitor_rect.left, d.monitor_rect.right);
        EXPECT_LT(d.monitor_rect.top, d.monitor_rect.bottom);
        EXPECT_GE(d.work_area.left, d.monitor_rect.left);
        EXPECT_LE(d.work_area.right, d.monitor_rect.right);
        EXPECT_GE(d.dpi, kMinDpi);
        EXPECT_NE(d.monitor, 0U);
        primaries += d.primary ? 1 : 0;
    }
    EXPECT_EQ(primaries, 1);
}

TEST_F(Win32DesktopTest, TrayIconBelongsOnlyToADockWindow) {
    // Wine without a notification area may refuse the icon itself; a window that is not a dock is
    // refused whatever the shell.
    EXPECT_FALSE(desktop.add_tray_icon(from_hwnd(GetDesktopWindow()), "tip"));
    const DockWindowId id = make_dock();
    const bool added = desktop.add_tray_icon(id, "Velora Media Control");
    desktop.set_tray_tip(id, "other");
    desktop.remove_tray_icon(id);
    if (added) {
        NOTIFYICONDATAW data{};
        data.cbSize = sizeof data;
        data.hWnd = to_hwnd(id);
        data.uID = 1;
        data.uFlags = NIF_TIP;
        // Already deleted: a modify of the same icon fails.
        EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &data));
    }
}

// What the shell knows of the icon: a tip change succeeds only for an icon it has.
bool shell_has_icon(DockWindowId id) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = to_hwnd(id);
    data.uID = 1;
    data.uFlags = NIF_TIP;
    return Shell_NotifyIconW(NIM_MODIFY, &data) != 0;
}

void shell_forgets_icon(DockWindowId id) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = to_hwnd(id);
    data.uID = 1;
    (void)Shell_NotifyIconW(NIM_DELETE, &data);
}

TEST_F(Win32DesktopTest, TaskbarCreatedPutsBackTheIconTheShellForgot) {
    const UINT taskbar_created = RegisterWindowMessageW(L"TaskbarCreated");
    ASSERT_NE(taskbar_created, 0U);
    const DockWindowId owner = make_dock();
    const DockWindowId other = make_dock({300, 50, 200, 84});
    if (!desktop.add_tray_icon(owner, "Velora Media Control")) {
        GTEST_SKIP() << "this shell has no notification area";
    }
    // A restarted Explorer starts with no icons and tells every top-level window.
    shell_forgets_icon(owner);
    ASSERT_FALSE(shell_has_icon(owner));
    SendMessageW(to_hwnd(other), taskbar_created, 0, 0);
    EXPECT_FALSE(shell_has_icon(other)) << "the icon went to a dock that does not own it";
    EXPECT_EQ(SendMessageW(to_hwnd(owner), taskbar_created, 0, 0), 0);
    EXPECT_TRUE(shell_has_icon(owner)) << "the icon was not added again";
    EXPECT_TRUE(sink.seen.empty()) << "the shell's broadcast is the platform's business";
    // Once removed, a later restart brings nothing back.
    desktop.remove_tray_icon(owner);
    SendMessageW(to_hwnd(owner), taskbar_created, 0, 0);
    EXPECT_FALSE(shell_has_icon(owner));
}

TEST_F(Win32DesktopTest, AnIconTheShellRefusedGoesInOnTaskbarCreated) {
    const UINT taskbar_created = RegisterWindowMessageW(L"TaskbarCreated");
    const DockWindowId owner = make_dock();
    // The shell refuses the add; here because it already has an icon of that window and id.
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = to_hwnd(owner);
    data.uID = 1;
    if (Shell_NotifyIconW(NIM_ADD, &data) == 0) {
        GTEST_SKIP() << "this shell has no notification area";
    }
    EXPECT_FALSE(desktop.add_tray_icon(owner, "Velora Media Control"));
    // As at sign-in: the notification area comes up later, empty, and says so.
    shell_forgets_icon(owner);
    SendMessageW(to_hwnd(owner), taskbar_created, 0, 0);
    EXPECT_TRUE(shell_has_icon(owner)) << "the refused icon did not go in when the shell came";
    // The core never learnt of that icon: it goes with its window.
    desktop.destroy_dock_window(owner);
    EXPECT_FALSE(shell_has_icon(owner));
}

// A frame of the same size goes with only its dirty rectangle (prcDirty): the system takes it,
// moving the window as it does; a frame that changed nothing in place is not sent, and one that
// moved with nothing dirty still moves the window.
TEST_F(Win32DesktopTest, APartialUpdateIsTakenAndMovesTheWindow) {
    const DockWindowId id = make_dock();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(120) * 60, 0xFF402010U);
    desktop.show_dock_window(id);
    desktop.update_dock_window(id, WindowBounds{300, 200, 120, 60}, PixelView{pixels.data(), 120, 60},
                               ScreenRect{});  // a first frame goes whole whatever it says
    const auto at = [&](int x, int y) {
        RECT r{};
        return GetWindowRect(to_hwnd(id), &r) != 0 && r.left == x && r.top == y && r.right - r.left == 120 &&
               r.bottom - r.top == 60;
    };
    EXPECT_TRUE(at(300, 200));
    for (std::size_t i = 0; i < 20; ++i) {
        pixels[static_cast<std::size_t>(30 * 120 + 40) + i] = 0xFF10A0F0U;
    }
    desktop.update_dock_window(id, WindowBounds{310, 205, 120, 60}, PixelView{pixels.data(), 120, 60},
                               ScreenRect{40, 30, 60, 31});
    EXPECT_TRUE(at(310, 205)) << "the update with a dirty rectangle was refused";
    desktop.update_dock_window(id, WindowBounds{310, 205, 120, 60}, PixelView{pixels.data(), 120, 60},
                               ScreenRect{});
    EXPECT_TRUE(at(310, 205));
    desktop.update_dock_window(id, WindowBounds{320, 215, 120, 60}, PixelView{pixels.data(), 120, 60},
                               ScreenRect{});
    EXPECT_TRUE(at(320, 215));
    // A rectangle reaching beyond the picture is cut to it, not refused.
    desktop.update_dock_window(id, WindowBounds{330, 220, 120, 60}, PixelView{pixels.data(), 120, 60},
                               ScreenRect{-5, 50, 200, 90});
    EXPECT_TRUE(at(330, 220));
}

// The pointer is read again only when it can have moved: a move onto a dock by another program
// (no input, but a mouse message to the dock) and off it again (read on every frame near a dock)
// are both seen, as is a first read far from any dock.
TEST_F(Win32DesktopTest, PointerMovedOntoADockAndOffItAgainIsSeen) {
    const DockWindowId id = make_dock();
    const std::vector<std::uint32_t> pixels(200U * 84U, 0xFF204060U);
    desktop.update_dock_window(id, WindowBounds{40, 50, 200, 84}, PixelView{pixels.data(), 200, 84},
                               whole_picture(200, 84));
    desktop.show_dock_window(id);
    const auto seen_at = [this](int x, int y) {
        if (SetCursorPos(x, y) == 0) {
            return false;
        }
        // Up to a second for the move to come through: under Wine it goes by the X server.
        for (int i = 0; i < 50; ++i) {
            (void)desktop.drain_messages();
            if (desktop.cursor_position() == std::optional<Point>(Point{x, y})) {
                return true;
            }
            Sleep(20);
        }
        return false;
    };
    EXPECT_TRUE(seen_at(700, 600)) << "far from the dock";
    EXPECT_TRUE(seen_at(100, 80)) << "onto the dock";
    EXPECT_TRUE(seen_at(760, 640)) << "off the dock, far from it";
    desktop.destroy_dock_window(id);
}

TEST_F(Win32DesktopTest, PointerQueriesAnswer) {
    const auto cursor = desktop.cursor_position();
    if (cursor) {
        EXPECT_EQ(*cursor, (Point{cursor->x, cursor->y}));
    }
    EXPECT_GE(desktop.double_click_time_ms(), 1U);
    EXPECT_EQ(desktop.mouse_buttons(), (MouseButtons{false, false}));
    desktop.set_cursor(CursorShape::Hand);
    desktop.set_cursor(CursorShape::Move);
}

}  // namespace
}  // namespace velora::platform::win32
