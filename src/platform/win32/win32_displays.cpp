// Win32Desktop::enumerate_displays: EnumDisplayMonitors with GetMonitorInfoW (the extended form,
// for the device name) and the effective DPI from shcore's GetDpiForMonitor, looked up at run time
// (before Windows 8.1, or where it fails, 96). The order is the enumeration's; the core sorts.
#include <algorithm>

#include "platform/win32/win32_desktop.h"
#include "platform/win32/win32_system_dll.h"
#include "platform/win32/win32_wide.h"

namespace velora::platform::win32 {
namespace {

static_assert(sizeof(MONITORINFOEXW) == 104, "GetMonitorInfoW reads the extended form by its size");

// MONITOR_DPI_TYPE's MDT_EFFECTIVE_DPI.
constexpr int kEffectiveDpi = 0;
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

ScreenRect to_rect(const RECT& r) {
    return ScreenRect{static_cast<std::int32_t>(r.left), static_cast<std::int32_t>(r.top),
                      static_cast<std::int32_t>(r.right), static_cast<std::int32_t>(r.bottom)};
}

std::uint32_t monitor_dpi(HMONITOR monitor) {
    static const auto get_dpi = system_function<GetDpiForMonitorFn>(L"shcore.dll", "GetDpiForMonitor");
    UINT x = 0;
    UINT y = 0;
    if (get_dpi == nullptr || FAILED(get_dpi(monitor, kEffectiveDpi, &x, &y))) {
        return kDefaultDpi;
    }
    return std::max<std::uint32_t>(x, kMinDpi);
}

BOOL CALLBACK add_monitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) noexcept {
    auto& out = *reinterpret_cast<std::vector<DisplayInfo>*>(data);
    MONITORINFOEXW info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info) == 0) {
        return TRUE;
    }
    DisplayInfo d;
    const std::wstring_view field(info.szDevice, std::size(info.szDevice));
    d.device_name = from_wide(field.substr(0, std::min(field.find(L'\0'), field.size())));
    d.monitor = static_cast<MonitorHandle>(reinterpret_cast<std::uintptr_t>(monitor));
    d.monitor_rect = to_rect(info.rcMonitor);
    d.work_area = to_rect(info.rcWork);
    d.dpi = monitor_dpi(monitor);
    d.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
    out.push_back(std::move(d));
    return TRUE;
}

}  // namespace

std::vector<DisplayInfo> Win32Desktop::enumerate_displays() {
    std::vector<DisplayInfo> out;
    EnumDisplayMonitors(nullptr, nullptr, add_monitor, reinterpret_cast<LPARAM>(&out));
    return out;
}

}  // namespace velora::platform::win32
