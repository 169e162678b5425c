// A second process for the window survey tests: opens a titled window, a titled tool window and an
// untitled window, sets the ready event named on its command line, and ends when the quit event is
// set (or after a minute, so that a failed test never leaves it behind).
#include <windows.h>

namespace {

HWND make_window(const wchar_t* cls, const wchar_t* title, DWORD ex_style) {
    // Off every screen: Wine then keeps the windows out of X, which makes closing them quick.
    return CreateWindowExW(ex_style, cls, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, -8000, -8000, 400, 300,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        return 2;
    }
    HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[1]);
    HANDLE quit = OpenEventW(SYNCHRONIZE, FALSE, argv[2]);
    if (ready == nullptr || quit == nullptr) {
        return 3;
    }
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VeloraWindowHelper";
    if (RegisterClassExW(&wc) == 0 || make_window(wc.lpszClassName, L"Velora helper window", 0) == nullptr ||
        make_window(wc.lpszClassName, L"Velora helper tool", WS_EX_TOOLWINDOW) == nullptr ||
        make_window(wc.lpszClassName, L"", 0) == nullptr) {
        return 4;
    }
    SetEvent(ready);
    const ULONGLONG deadline = GetTickCount64() + 60000;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) {
            return 5;
        }
        const DWORD r =
            MsgWaitForMultipleObjects(1, &quit, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
        if (r == WAIT_OBJECT_0) {
            return 0;
        }
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&msg);
        }
    }
}
