// Win32Desktop's notification-area icon and popup menu. The icon is added with a callback message
// (WM_APP + 1), id 1, the program's small icon and the tip; the tip alone is modified later; a
// delete names only the window and id. No NIM_SETVERSION: the callback keeps the old form, the
// mouse message in the low word of lParam. A shell without a notification area (Wine without a
// system tray) simply refuses the add. The menu is built, tracked modally and destroyed in one
// call; the core posts the chosen command back itself.
#include <windows.h>
// windows.h first: the headers below build on its types.
// clang-format off
#include <shellapi.h>
// clang-format on

#include <algorithm>

#include "platform/win32/win32_desktop.h"
#include "platform/win32/win32_messages.h"
#include "platform/win32/win32_wide.h"

namespace velora::platform::win32 {
namespace {

static_assert(sizeof(NOTIFYICONDATAW) == 976, "the full NOTIFYICONDATAW of Windows Vista and later");

constexpr std::size_t kMaxTipUnits = 127;

NOTIFYICONDATAW icon_data(HWND owner) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = owner;
    data.uID = kTrayIconId;
    return data;
}

void copy_tip(NOTIFYICONDATAW& data, const std::wstring& tip) {
    const std::size_t n = std::min(tip.size(), std::size(data.szTip) - 1);
    std::copy_n(tip.begin(), n, data.szTip);
    data.szTip[n] = L'\0';
}

}  // namespace

std::wstring tray_tip_units(std::string_view utf8) {
    std::wstring tip = to_wide(utf8);
    // Windows would stop reading at a NUL anyway; cut there so the limit counts what is shown.
    if (const auto nul = tip.find(L'\0'); nul != std::wstring::npos) {
        tip.resize(nul);
    }
    if (tip.size() > kMaxTipUnits) {
        std::size_t n = kMaxTipUnits;
        const wchar_t last = tip[n - 1];
        if (last >= 0xD800 && last <= 0xDBFF) {
            --n;  // the pair's second half would be cut off
        }
        tip.resize(n);
    }
    return tip;
}

bool Win32Desktop::notify_add(HWND owner) {
    NOTIFYICONDATAW data = icon_data(owner);
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kTrayCallbackMessage;
    data.hIcon = app_icon(true);
    copy_tip(data, tray_tip_);
    return Shell_NotifyIconW(NIM_ADD, &data) != 0;
}

bool Win32Desktop::add_tray_icon(DockWindowId owner, std::string_view tip) {
    HWND hwnd = to_hwnd(owner);
    if (docks_.count(hwnd) == 0) {
        return false;
    }
    tray_tip_ = tray_tip_units(tip);
    // Kept even when the shell refused: a program started at sign-in may be earlier than the
    // notification area, and the icon then goes in when the shell announces TaskbarCreated.
    tray_owner_ = hwnd;
    return notify_add(hwnd);
}

void Win32Desktop::set_tray_tip(DockWindowId owner, std::string_view tip) {
    HWND hwnd = to_hwnd(owner);
    NOTIFYICONDATAW data = icon_data(hwnd);
    data.uFlags = NIF_TIP;
    const std::wstring units = tray_tip_units(tip);
    copy_tip(data, units);
    if (Shell_NotifyIconW(NIM_MODIFY, &data) != 0 && hwnd == tray_owner_) {
        tray_tip_ = units;
    }
}

void Win32Desktop::remove_tray_icon(DockWindowId owner) {
    HWND hwnd = to_hwnd(owner);
    NOTIFYICONDATAW data = icon_data(hwnd);
    (void)Shell_NotifyIconW(NIM_DELETE, &data);
    if (hwnd == tray_owner_) {
        tray_owner_ = nullptr;
    }
}

std::int32_t Win32Desktop::track_popup_menu(DockWindowId owner, std::span<const MenuEntry> entries,
                                            Point at) {
    HWND hwnd = to_hwnd(owner);
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr) {
        return 0;
    }
    for (const MenuEntry& entry : entries) {
        if (entry.id == 0) {
            (void)AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        const std::wstring text = to_wide(entry.text);
        (void)AppendMenuW(menu, MF_STRING | (entry.enabled ? 0U : MF_GRAYED), static_cast<UINT_PTR>(entry.id),
                          text.c_str());
    }
    // Without the foreground the menu would not close on a click elsewhere.
    (void)SetForegroundWindow(hwnd);
    const BOOL chosen =
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_BOTTOMALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd, nullptr);
    (void)DestroyMenu(menu);
    return static_cast<std::int32_t>(chosen);
}

}  // namespace velora::platform::win32
