// Win32Desktop as the loop's EventSource: the performance counter, a one-shot high-resolution
// waitable timer armed with relative due times, MsgWaitForMultipleObjectsEx on it and the queue,
// the PeekMessageW drain, and the compositor's refresh timing from dwmapi (looked up at run time:
// without it, or without composition, the loop keeps its fixed cadence). A system that refuses the
// high-resolution flag gets no timer at all, so the loop takes its plain 20 ms fallback rather
// than a coarse timer that would miss the vertical blanks it aims for.
#include <windows.h>
// windows.h first: the headers below build on its types.
// clang-format off
#include <dwmapi.h>
// clang-format on

#include <algorithm>

#include "platform/win32/win32_desktop.h"
#include "platform/win32/win32_system_dll.h"

namespace velora::platform::win32 {
namespace {

// Not in every SDK's headers; the value is the documented one (Windows 10 1803 and later).
constexpr DWORD kCreateWaitableTimerHighResolution = 0x00000002;

static_assert(sizeof(DWM_TIMING_INFO) == 292, "DwmGetCompositionTimingInfo takes the packed 292-byte form");

using DwmGetCompositionTimingInfoFn = HRESULT(WINAPI*)(HWND, DWM_TIMING_INFO*);

}  // namespace

std::optional<std::int64_t> Win32Desktop::counter_frequency() {
    LARGE_INTEGER f{};
    if (QueryPerformanceFrequency(&f) == 0 || f.QuadPart <= 0) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(f.QuadPart);
}

std::int64_t Win32Desktop::counter_now() {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return static_cast<std::int64_t>(now.QuadPart);
}

bool Win32Desktop::create_timer() {
    timer_ = UniqueHandle(
        CreateWaitableTimerExW(nullptr, nullptr, kCreateWaitableTimerHighResolution, TIMER_ALL_ACCESS));
    return static_cast<bool>(timer_);
}

bool Win32Desktop::arm_timer(std::chrono::nanoseconds delay) {
    if (!timer_) {
        return false;
    }
    // Relative due times are negative, in 100-ns units; at least one unit so it never means "now".
    const std::int64_t units = std::max<std::int64_t>(delay.count() / 100, 1);
    LARGE_INTEGER due{};
    due.QuadPart = -units;
    return SetWaitableTimer(timer_.get(), &due, 0, nullptr, nullptr, FALSE) != 0;
}

void Win32Desktop::close_timer() {
    timer_.reset();
}

WakeReason Win32Desktop::wait() {
    last_input_known_ = false;  // input may come during the wait
    HANDLE handles[1] = {timer_.get()};
    const DWORD count = timer_ ? 1 : 0;
    const DWORD r = MsgWaitForMultipleObjectsEx(count, handles, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (count == 1 && r == WAIT_OBJECT_0) {
        return WakeReason::Timer;
    }
    if (r == WAIT_OBJECT_0 + count) {
        return WakeReason::Message;
    }
    return WakeReason::Failed;
}

DrainResult Win32Desktop::drain_messages() {
    last_input_known_ = false;  // the messages taken in may carry input
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) != 0) {
        if (msg.message == WM_QUIT) {
            return DrainResult::Quit;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return DrainResult::Drained;
}

void Win32Desktop::post_quit() {
    PostQuitMessage(0);
}

void Win32Desktop::sleep_for(std::chrono::milliseconds delay) {
    Sleep(static_cast<DWORD>(std::clamp<std::int64_t>(delay.count(), 0, 0x7FFFFFFF)));
}

std::optional<CompositionTiming> Win32Desktop::composition_timing() {
    static const auto query =
        system_function<DwmGetCompositionTimingInfoFn>(L"dwmapi.dll", "DwmGetCompositionTimingInfo");
    if (query == nullptr) {
        return std::nullopt;
    }
    DWM_TIMING_INFO info{};
    info.cbSize = sizeof info;
    if (FAILED(query(nullptr, &info))) {
        return std::nullopt;
    }
    return CompositionTiming{static_cast<std::int64_t>(info.qpcRefreshPeriod),
                             static_cast<std::int64_t>(info.qpcVBlank)};
}

}  // namespace velora::platform::win32
