// A stand-in for an application the end-to-end tests need on screen: one ordinary top-level
// window per --title, so the program's window survey finds real windows of a real process.
//   e2e_player.exe --name NAME --title TITLE [--title TITLE...]
// It logs "ready" with its process id to <VELORA_E2E_DIR>/player-NAME.log, then "foreground"
// whenever one of its windows becomes the foreground window, and ends when a window is closed
// or after ten minutes, so that a failed test never leaves it behind.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/double_log.h"

namespace {

std::string narrow(const std::wstring& wide) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
}

std::vector<HWND> windows;
HWND last_foreground = nullptr;

void report_foreground() {
    HWND now = GetForegroundWindow();
    if (now == last_foreground) {
        return;
    }
    const bool was_ours = std::find(windows.begin(), windows.end(), last_foreground) != windows.end();
    last_foreground = now;
    for (HWND w : windows) {
        if (w == now) {
            wchar_t title[256];
            GetWindowTextW(w, title, 256);
            velora::e2e::log_event("foreground", velora::e2e::field("title", narrow(title)));
            return;
        }
    }
    if (was_ours) {
        // Who took it: what a test needs to tell a window of the program from the system's.
        DWORD pid = 0;
        wchar_t title[256] = L"";
        wchar_t class_name[256] = L"";
        if (now != nullptr) {
            GetWindowThreadProcessId(now, &pid);
            GetWindowTextW(now, title, 256);
            GetClassNameW(now, class_name, 256);
        }
        velora::e2e::log_event("background", velora::e2e::field("to_pid", std::to_string(pid)) + " " +
                                                 velora::e2e::field("to_title", narrow(title)) + " " +
                                                 velora::e2e::field("to_class", narrow(class_name)));
    }
}

LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::wstring name = L"player";
    std::vector<std::wstring> titles;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::wstring option = argv[i];
        if (option == L"--name") {
            name = argv[i + 1];
        } else if (option == L"--title") {
            titles.emplace_back(argv[i + 1]);
        }
    }
    std::string log_name = narrow(name);
    log_name.insert(0, "player-");
    velora::e2e::set_log_name(log_name);

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = window_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"VeloraE2ePlayer";
    if (RegisterClassExW(&wc) == 0) {
        return 3;
    }
    int offset = 0;
    for (const std::wstring& title : titles) {
        // Top left, away from the dock at the bottom of the screen.
        HWND w = CreateWindowExW(0, wc.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                 20 + offset, 20 + offset, 320, 200, nullptr, nullptr, wc.hInstance, nullptr);
        if (w == nullptr) {
            return 4;
        }
        windows.push_back(w);
        offset += 40;
    }
    std::string fields = velora::e2e::field("pid", std::to_string(GetCurrentProcessId()));
    for (HWND w : windows) {
        fields += ' ';
        fields += velora::e2e::field("hwnd", std::to_string(reinterpret_cast<UINT_PTR>(w)));
    }
    velora::e2e::log_event("ready", fields);

    SetTimer(nullptr, 0, 50, nullptr);
    const ULONGLONG deadline = GetTickCount64() + 600000;
    MSG msg;
    while (GetTickCount64() < deadline) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            break;
        }
        if (msg.message == WM_TIMER && msg.hwnd == nullptr) {
            report_foreground();
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
