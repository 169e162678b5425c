// The Windows build of the idle-clocks reference (see idle_floor.cpp): a UI thread woken by a
// one-shot high-resolution waitable timer armed 20 ms ahead each time, waiting with
// MsgWaitForMultipleObjectsEx on it and the message queue and draining the queue as the program's
// loop does, and a monitor thread that waits for commands at most 120 ms at a time on the same
// channel the real monitor uses. bench/idle-wine.sh measures it beside the program under Wine.
// Runs until its process is ended.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "media/channel.h"

namespace {

// Not in every SDK's headers; the value is the documented one (Windows 10 1803 and later).
constexpr DWORD kCreateWaitableTimerHighResolution = 0x00000002;

void monitor_clock(velora::Receiver<int> commands) {
    for (;;) {
        auto got = commands.receive_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(120));
        if (got.status == velora::ReceiveStatus::Disconnected) {
            return;
        }
    }
}

}  // namespace

int main() {
    auto [sender, receiver] = velora::make_channel<int>();
    std::thread monitor(monitor_clock, std::move(receiver));
    monitor.detach();

    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, kCreateWaitableTimerHighResolution, TIMER_ALL_ACCESS);
    if (timer == nullptr) {
        timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    }
    if (timer == nullptr) {
        std::fprintf(stderr, "idle_floor: no frame timer\n");
        return 1;
    }
    for (;;) {
        LARGE_INTEGER due{};
        due.QuadPart = -200'000;  // 20 ms in 100-ns units, relative
        SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE);
        MsgWaitForMultipleObjectsEx(1, &timer, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) != 0) {
            if (msg.message == WM_QUIT) {
                CloseHandle(timer);
                return 0;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}
