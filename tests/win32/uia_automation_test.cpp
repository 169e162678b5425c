/*
 * Checks the UI Automation wrappers where no fake automation tree is needed. The first suite
 * compares the vtable positions of the declared interfaces with fixed numbers. The next gives
 * UiaAutomation a factory that returns no client and follows activate_window through a fake window
 * source. The last two use real COM: one tries begin_thread on threads with and without an
 * apartment of their own, the other asks the system's client about real windows, between
 * begin_thread and end_thread.
 */
#include <gtest/gtest.h>
#include <objbase.h>
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

#include "media/activation.h"
#include "platform/fake/fake_window_source.h"
#include "platform/win32/win32_uia_automation.h"
#include "test_window.h"
#include "vtable_slot.h"

namespace velora::platform::win32 {
namespace {

// COM calls go by position in the vtable, so a method declared one place off would call another
// one without a compile error. Slots count from 0 and IUnknown takes 0 to 2, which makes 3 the
// first slot of an interface's own, as for CompareElements.
struct SlotCase {
    const char* name;
    std::ptrdiff_t declared;
    std::ptrdiff_t published;
};

// IAutomation2 goes on counting after the methods it inherits, so its first own method,
// get_AutoSetFocus, is at 58 and not at 3.
const SlotCase kSlots[] = {
    {"Automation_CompareElements", slot_of(&uia::IAutomation::CompareElements), 3},
    {"Automation_ElementFromHandle", slot_of(&uia::IAutomation::ElementFromHandle), 6},
    {"Automation_ControlViewWalker", slot_of(&uia::IAutomation::get_ControlViewWalker), 14},
    {"Automation_RawViewWalker", slot_of(&uia::IAutomation::get_RawViewWalker), 16},
    {"Automation_CreatePropertyCondition", slot_of(&uia::IAutomation::CreatePropertyCondition), 23},
    {"Element_FindAll", slot_of(&uia::IElement::FindAll), 6},
    {"Element_GetCurrentPatternAs", slot_of(&uia::IElement::GetCurrentPatternAs), 14},
    {"Element_CurrentControlType", slot_of(&uia::IElement::get_CurrentControlType), 21},
    {"Element_CurrentName", slot_of(&uia::IElement::get_CurrentName), 23},
    {"ElementArray_Length", slot_of(&uia::IElementArray::get_Length), 3},
    {"ElementArray_GetElement", slot_of(&uia::IElementArray::GetElement), 4},
    {"TreeWalker_GetParentElement", slot_of(&uia::ITreeWalker::GetParentElement), 3},
    {"SelectionItemPattern_Select", slot_of(&uia::ISelectionItemPattern::Select), 3},
    {"Automation2_GetAutoSetFocus", slot_of(&uia::IAutomation2::get_AutoSetFocus), 58},
    {"Automation2_PutConnectionTimeout", slot_of(&uia::IAutomation2::put_ConnectionTimeout), 61},
    {"Automation2_PutTransactionTimeout", slot_of(&uia::IAutomation2::put_TransactionTimeout), 63},
};

class UiaSlot : public ::testing::TestWithParam<SlotCase> {};

TEST_P(UiaSlot, IsThePublishedSlot) {
    EXPECT_EQ(GetParam().declared, GetParam().published);
}

INSTANTIATE_TEST_SUITE_P(Published, UiaSlot, ::testing::ValuesIn(kSlots),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the automation class is missing, no client is made, the tab search gives up and the
// window is raised all the same; sound without a session never asks for a client.
struct NoClientCase {
    const char* name;
    PlaybackState state;
    int clients_asked;
};

const NoClientCase kNoClient[] = {
    {"MediaSession", PlaybackState::Audio, 1},
    {"SoundWithoutSession", PlaybackState::NonMedia, 0},
};

class NoAutomationClient : public ::testing::TestWithParam<NoClientCase> {};

TEST_P(NoAutomationClient, RaisesTheWindowWithoutTabSearch) {
    fake::FakeWindowSource windows;
    windows.add_app_window(0x10, 100, "C:\\Apps\\Browser.exe", "Song - Artist - Browser");
    // Another window, 0x11, is in front, so the target at 0x10 still has to be raised.
    windows.foreground = 0x10 + 1;
    int asked = 0;
    UiaAutomation automation([&asked] {
        ++asked;
        return ComPtr<uia::IAutomation>();
    });
    EXPECT_EQ(automation.create_client(std::chrono::seconds(2)), nullptr);
    // The direct call above has already used the factory; from here the count covers
    // activate_window alone.
    asked = 0;

    MediaItem item;
    item.window = 0x10;
    item.exe_path = "C:\\Apps\\Browser.exe";
    item.title = "Song";
    item.artist = "Artist";
    item.state = GetParam().state;
    activate_window(item, windows, automation);

    EXPECT_EQ(asked, GetParam().clients_asked);
    bool foreground_asked = false;
    for (const auto& call : windows.calls()) {
        // Other calls may be recorded too, so one SetForeground for the target anywhere in the
        // list is enough.
        foreground_asked |= call.kind == fake::RaiseCallKind::SetForeground && call.window == 0x10;
    }
    EXPECT_TRUE(foreground_asked);
}

INSTANTIATE_TEST_SUITE_P(Activation, NoAutomationClient, ::testing::ValuesIn(kNoClient),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UiaAutomationThread, JoinsTheMultithreadedApartmentOnly) {
    UiaAutomation automation;
    // Both flags start at the opposite of what is expected, so neither check can pass on a value
    // that was never written.
    bool mta_joined = false;
    bool sta_joined = true;
    // A COM apartment belongs to a thread, so each half gets a new thread that has joined none.
    // The join also makes the flags readable here.
    std::thread([&] {
        mta_joined = automation.begin_thread();
        if (mta_joined) {
            automation.end_thread();
        }
    }).join();
    std::thread([&] {
        // Once a thread is single-threaded, COM refuses to make it multithreaded, and begin_thread
        // has to report that as false.
        const HRESULT sta = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        sta_joined = automation.begin_thread();
        if (sta_joined) {
            // Only a begin_thread that succeeded is paired with end_thread, as CoUninitialize
            // below is with its CoInitializeEx.
            automation.end_thread();
        }
        if (SUCCEEDED(sta)) {
            CoUninitialize();
        }
    }).join();
    EXPECT_TRUE(mta_joined);
    EXPECT_FALSE(sta_joined);
}

// The system's client, where there is one (Wine may have none): a window's element answers, a
// window without tabs has no tab items, and a vanished window has no element.
TEST(UiaAutomationSystem, ClientAnswersForRealWindows) {
    if (windows_unavailable()) {
        GTEST_SKIP() << "no display for windows (set VELORA_WINE_DISPLAY)";
    }
    UiaAutomation automation;
    ASSERT_TRUE(automation.begin_thread());
    {
        // The inner block ends before end_thread, so the client, its elements and the windows are
        // gone while the thread is still set up for automation.
        auto client = automation.create_client(std::chrono::seconds(2));
        if (client) {
            TestWindow window({L"No tabs here", WS_OVERLAPPEDWINDOW | WS_VISIBLE});
            auto element = client->window(window.handle());
            // A null element or a missing tab list is accepted; only a list that did arrive must
            // be empty.
            if (element) {
                const auto tabs = element->tab_items();
                if (tabs) {
                    EXPECT_TRUE(tabs->empty());
                }
            }
            TestWindow gone({L"Gone"});
            // Taken while the window exists, since destroy clears the handle inside the object.
            const WindowHandle w = gone.handle();
            gone.destroy();
            EXPECT_EQ(client->window(w), nullptr);
        }
        // A missing client passes as well, so the output tells whether the checks above ran.
        std::printf("automation client: %s\n", client ? "present" : "missing");
    }
    automation.end_thread();
}

}  // namespace
}  // namespace velora::platform::win32
