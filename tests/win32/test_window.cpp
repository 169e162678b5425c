/*
 * Registers one window class on first use and makes real windows from it, each owned by a
 * TestWindow; pump_messages then delivers what is queued for the thread that made them.
 */
#include "test_window.h"

#include "platform/win32/win32_window_handle.h"

namespace velora::platform::win32 {
namespace {

constexpr wchar_t kClassName[] = L"VeloraTestWindow";

const wchar_t* window_class() {
    // Runs once per process: registering the same class name again would fail and give atom 0.
    static const ATOM atom = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kClassName;
        return RegisterClassExW(&wc);
    }();
    return atom != 0 ? kClassName : nullptr;
}

}  // namespace

TestWindow::TestWindow(const TestWindowSpec& spec) {
    hwnd_ = CreateWindowExW(spec.ex_style, window_class(), spec.title.c_str(), spec.style, spec.x, spec.y,
                            spec.width, spec.height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

TestWindow::~TestWindow() {
    destroy();
}

WindowHandle TestWindow::handle() const {
    return from_hwnd(hwnd_);
}

void TestWindow::destroy() {
    // Clearing hwnd_ turns a later call into a no-op, so a test may destroy early and still let
    // the destructor run.
    if (hwnd_ != nullptr) {
        DestroyWindow(hwnd_);
        hwnd_ = nullptr;
    }
}

bool windows_unavailable() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const bool wine = ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    // With no buffer the call returns the size needed, terminator included, so 0 means DISPLAY is
    // not set.
    return wine && GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0;
}

void pump_messages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

}  // namespace velora::platform::win32
