// Calls that wait on the window's own thread are avoided or made asynchronous where the system
// offers a form that posts instead (restoring, raising): a window of a hung program would otherwise
// hold the activation thread for good. The title calls read the text the system keeps for windows
// of other processes and send no message to them. dwmapi and SwitchToThisWindow are looked up at
// run time: the compositor library is missing on some systems (and Wine may lack the export), and
// the switch call is undocumented.
#include "platform/win32/win32_window_source.h"

#include <objbase.h>
#include <propkey.h>
#include <propsys.h>
#include <propvarutil.h>
#include <shellapi.h>

#include <cwchar>

#include "platform/win32/win32_com_ptr.h"
#include "platform/win32/win32_process_path.h"
#include "platform/win32/win32_system_dll.h"
#include "platform/win32/win32_wide.h"
#include "platform/win32/win32_window_handle.h"
#include "text/peer_text.h"

namespace velora::platform::win32 {
namespace {

// Titles longer than this are cut; the core only compares them with media titles.
constexpr int kTitleUnits = 512;
// The compositor's "cloaked" attribute (DWMWA_CLOAKED).
constexpr DWORD kDwmCloakedAttribute = 14;

using DwmGetWindowAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, PVOID, DWORD);
using SwitchToThisWindowFn = void(WINAPI*)(HWND, BOOL);

// Looked up once and kept for the life of the process.
DwmGetWindowAttributeFn dwm_get_window_attribute() {
    static const auto fn = system_function<DwmGetWindowAttributeFn>(L"dwmapi.dll", "DwmGetWindowAttribute");
    return fn;
}

SwitchToThisWindowFn switch_to_this_window() {
    static const auto fn = system_function<SwitchToThisWindowFn>(L"user32.dll", "SwitchToThisWindow");
    return fn;
}

BOOL CALLBACK collect_window(HWND hwnd, LPARAM param) {
    reinterpret_cast<std::vector<WindowHandle>*>(param)->push_back(from_hwnd(hwnd));
    return TRUE;
}

bool is_high_surrogate(wchar_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

}  // namespace

std::vector<WindowHandle> Win32WindowSource::top_level_windows() {
    std::vector<WindowHandle> out;
    // A failure part-way leaves the windows seen so far, which are still valid answers.
    EnumWindows(collect_window, reinterpret_cast<LPARAM>(&out));
    return out;
}

std::optional<WindowHandle> Win32WindowSource::foreground_window() {
    const HWND hwnd = GetForegroundWindow();
    return hwnd != nullptr ? std::optional<WindowHandle>(from_hwnd(hwnd)) : std::nullopt;
}

bool Win32WindowSource::is_window(WindowHandle w) {
    return IsWindow(to_hwnd(w)) != FALSE;
}

bool Win32WindowSource::is_visible(WindowHandle w) {
    return IsWindowVisible(to_hwnd(w)) != FALSE;
}

bool Win32WindowSource::has_title(WindowHandle w) {
    return GetWindowTextLengthW(to_hwnd(w)) > 0;
}

bool Win32WindowSource::is_tool_window(WindowHandle w) {
    return (GetWindowLongPtrW(to_hwnd(w), GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0;
}

bool Win32WindowSource::is_cloaked(WindowHandle w) {
    const DwmGetWindowAttributeFn get = dwm_get_window_attribute();
    if (get == nullptr) {
        return false;
    }
    DWORD cloaked = 0;
    return SUCCEEDED(get(to_hwnd(w), kDwmCloakedAttribute, &cloaked, sizeof(cloaked))) && cloaked != 0;
}

std::uint32_t Win32WindowSource::process_id(WindowHandle w) {
    DWORD pid = 0;
    return GetWindowThreadProcessId(to_hwnd(w), &pid) != 0 ? pid : 0;
}

std::uint32_t Win32WindowSource::current_process_id() {
    return GetCurrentProcessId();
}

std::optional<std::string> Win32WindowSource::process_image_path(std::uint32_t pid) {
    return win32::process_image_path(pid);
}

std::string Win32WindowSource::title(WindowHandle w) {
    wchar_t units[kTitleUnits];
    const int length = GetWindowTextW(to_hwnd(w), units, kTitleUnits);
    if (length <= 0) {
        return {};
    }
    std::wstring_view text(units, static_cast<std::size_t>(length));
    // A title cut at the buffer's end may end in the first half of a pair: that half is the cut's,
    // not the title's, so it is dropped rather than shown as a replacement character.
    if (length == kTitleUnits - 1 && is_high_surrogate(text.back())) {
        text.remove_suffix(1);
    }
    return from_peer_wide(text);
}

std::optional<ScreenRect> Win32WindowSource::rect(WindowHandle w) {
    RECT r{};
    if (!GetWindowRect(to_hwnd(w), &r)) {
        return std::nullopt;
    }
    return ScreenRect{r.left, r.top, r.right, r.bottom};
}

std::string Win32WindowSource::app_id(WindowHandle w) {
    ComPtr<IPropertyStore> store;
    if (FAILED(SHGetPropertyStoreForWindow(to_hwnd(w), IID_IPropertyStore, store.put_void())) || !store) {
        return {};
    }
    PROPVARIANT value;
    PropVariantInit(&value);
    if (FAILED(store->GetValue(PKEY_AppUserModel_ID, &value))) {
        return {};
    }
    PWSTR text = nullptr;
    const HRESULT hr = PropVariantToStringAlloc(value, &text);
    PropVariantClear(&value);
    if (FAILED(hr) || text == nullptr) {
        return {};
    }
    std::string out = from_peer_wide(std::wstring_view(text, wcsnlen(text, kPeerTextMaxUnits + 1)));
    CoTaskMemFree(text);
    return out;
}

bool Win32WindowSource::is_minimized(WindowHandle w) {
    return IsIconic(to_hwnd(w)) != FALSE;
}

void Win32WindowSource::restore(WindowHandle w) {
    // Posted to the window's thread (done at once for a window of the calling thread).
    ShowWindowAsync(to_hwnd(w), SW_RESTORE);
}

void Win32WindowSource::bring_to_top(WindowHandle w) {
    // What BringWindowToTop does, with the request posted to a window of another input queue.
    SetWindowPos(to_hwnd(w), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_ASYNCWINDOWPOS);
}

bool Win32WindowSource::set_foreground(WindowHandle w) {
    return SetForegroundWindow(to_hwnd(w)) != FALSE;
}

void Win32WindowSource::switch_to(WindowHandle w) {
    const SwitchToThisWindowFn switch_to_window = switch_to_this_window();
    // The switch waits on the window's thread; a hung window cannot come forward anyway.
    if (switch_to_window == nullptr || IsHungAppWindow(to_hwnd(w))) {
        return;
    }
    switch_to_window(to_hwnd(w), TRUE);
}

std::uint32_t Win32WindowSource::window_thread_id(WindowHandle w) {
    return GetWindowThreadProcessId(to_hwnd(w), nullptr);
}

std::uint32_t Win32WindowSource::current_thread_id() {
    return GetCurrentThreadId();
}

bool Win32WindowSource::attach_input(std::uint32_t from_thread, std::uint32_t to_thread, bool attach) {
    if (from_thread == 0 || to_thread == 0) {
        return false;
    }
    return AttachThreadInput(from_thread, to_thread, attach ? TRUE : FALSE) != FALSE;
}

std::optional<std::string> Win32WindowSource::shell_display_name(std::string_view path) {
    if (path.empty()) {
        return std::nullopt;
    }
    const std::optional<std::wstring> wide = to_wide_name(path);
    if (!wide) {
        return std::nullopt;
    }
    SHFILEINFOW info{};
    if (SHGetFileInfoW(wide->c_str(), 0, &info, sizeof(info), SHGFI_DISPLAYNAME) == 0) {
        return std::nullopt;
    }
    return from_wide(std::wstring_view(info.szDisplayName, wcsnlen(info.szDisplayName, MAX_PATH)));
}

}  // namespace velora::platform::win32
