#include "support/later_thread.h"

#include <windows.h>

#include <condition_variable>
#include <map>
#include <mutex>

namespace velora::e2e {
namespace {

std::mutex mutex;
std::condition_variable wake;
std::multimap<ULONGLONG, std::function<void()>> due;  // by GetTickCount64 instant
bool running = false;

DWORD WINAPI thread_main(void* module) {
    std::unique_lock lock(mutex);
    for (;;) {
        if (due.empty()) {
            // Lingers a little so a burst of calls does not start a thread each.
            wake.wait_for(lock, std::chrono::milliseconds(500));
            if (due.empty()) {
                running = false;
                break;
            }
        }
        const ULONGLONG now = GetTickCount64();
        auto first = due.begin();
        if (first->first > now) {
            wake.wait_for(lock, std::chrono::milliseconds(first->first - now));
            continue;
        }
        std::function<void()> work = std::move(first->second);
        due.erase(first);
        lock.unlock();
        work();
        work = nullptr;  // whatever it held goes before the lock is taken again
        lock.lock();
    }
    lock.unlock();
    FreeLibraryAndExitThread(static_cast<HMODULE>(module), 0);
}

}  // namespace

void run_later(long long delay_ms, std::function<void()> work) {
    std::lock_guard lock(mutex);
    due.emplace(GetTickCount64() + static_cast<ULONGLONG>(delay_ms < 0 ? 0 : delay_ms), std::move(work));
    wake.notify_all();
    if (running) {
        return;
    }
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&thread_main),
                            &module)) {
        return;
    }
    HANDLE thread = CreateThread(nullptr, 0, thread_main, module, 0, nullptr);
    if (thread == nullptr) {
        FreeLibrary(module);
        return;
    }
    CloseHandle(thread);
    running = true;
}

bool work_pending() {
    std::lock_guard lock(mutex);
    return running || !due.empty();
}

}  // namespace velora::e2e
