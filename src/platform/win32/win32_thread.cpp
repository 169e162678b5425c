// platform::start_detached_thread on Windows: CreateThread with the stack size as the reserve, and
// the thread's name through SetThreadDescription, looked up at run time because systems before
// Windows 10 1607 (and some Wine builds) lack it. Every thread started here runs in the
// multithreaded COM apartment: the worker threads call Core Audio, the Windows Runtime and UI
// Automation, which all want one. Leaves out the debugger-exception naming trick.
#include <objbase.h>
#include <windows.h>

#include <memory>

#include "platform/thread.h"
#include "platform/win32/win32_wide.h"

namespace velora::platform {
namespace {

struct ThreadStart {
    std::string name;
    std::function<void()> body;
};

using SetThreadDescriptionFn = HRESULT(WINAPI*)(HANDLE, PCWSTR);

void name_current_thread(const std::string& name) {
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr) {
        return;
    }
    // The cast goes through a generic function pointer type, as GetProcAddress returns one.
    const auto set_description = reinterpret_cast<SetThreadDescriptionFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(kernel, "SetThreadDescription")));
    if (set_description == nullptr) {
        return;
    }
    const auto wide = win32::to_wide_name(name);
    if (wide) {
        set_description(GetCurrentThread(), wide->c_str());
    }
}

DWORD WINAPI run_thread(LPVOID raw) {
    std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(raw));
    name_current_thread(start->name);
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    start->body();
    // COM objects held by the body's captures must be released while the apartment is still joined.
    start->body = nullptr;
    if (SUCCEEDED(com)) {
        CoUninitialize();
    }
    return 0;
}

}  // namespace

bool start_detached_thread(const std::string& name, std::size_t stack_size, std::function<void()> body) {
    auto start = std::make_unique<ThreadStart>(ThreadStart{name, std::move(body)});
    // Without the flag the size would be the initial commit, and the reserve would stay the
    // executable's default (1 MiB), too small for a 2 MiB request.
    HANDLE thread = CreateThread(nullptr, stack_size, run_thread, start.get(),
                                 STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread == nullptr) {
        return false;
    }
    start.release();      // the thread owns it now
    CloseHandle(thread);  // detached: nobody waits for it
    return true;
}

}  // namespace velora::platform
