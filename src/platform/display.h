// One display as the desktop reports it. `device_name` is its identity: remembered placements are
// keyed by it and dock sync compares it.
#pragma once

#include <cstdint>
#include <string>

#include "media/media_item.h"

namespace velora {

// An opaque display handle (HMONITOR, an XRandR monitor index); never compared by dock sync.
using MonitorHandle = std::uint64_t;

inline constexpr std::uint32_t kDefaultDpi = 96;
inline constexpr std::uint32_t kMinimumDpi = 72;

struct DisplayInfo {
    std::string device_name;
    MonitorHandle monitor = 0;
    Rect monitor_rect;  // virtual-screen device pixels
    Rect work_area;     // without task bars and panels
    std::uint32_t dpi = kDefaultDpi;
    bool primary = false;

    friend bool operator==(const DisplayInfo&, const DisplayInfo&) = default;
};

}  // namespace velora
