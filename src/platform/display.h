// One display as the desktop reports it. The device name is the display's identity: remembered
// placements are keyed by it and docks are rebuilt when it or the geometry changes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/geometry.h"

namespace velora::platform {

// Opaque monitor handle; backends translate to and from HMONITOR / an XRandR output.
using MonitorHandle = std::uint64_t;

inline constexpr std::uint32_t kDefaultDpi = 96;
inline constexpr std::uint32_t kMinDpi = 72;

struct DisplayInfo {
    std::string device_name;  // UTF-8, up to the first NUL of the system's field
    MonitorHandle monitor = 0;
    ScreenRect monitor_rect;
    ScreenRect work_area;             // without task bars
    std::uint32_t dpi = kDefaultDpi;  // effective horizontal DPI, at least kMinDpi
    bool primary = false;
};

}  // namespace velora::platform
