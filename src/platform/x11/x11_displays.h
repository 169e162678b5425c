// The monitors of the X screen as the dock layer sees them: XRandR monitors with their names,
// their work areas (work_areas: per monitor where the manager offers them, else the EWMH area
// clipped to each), the Xft DPI, and the primary flag.
// Leaves out: ordering (the core sorts the survey).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/x11/x11_connection.h"

namespace velora::platform::x11 {

struct MonitorFacts {
    std::string name;
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    std::int32_t work_left = 0, work_top = 0, work_right = 0, work_bottom = 0;
    std::uint32_t dpi = 96;
    bool primary = false;
};

std::vector<MonitorFacts> query_monitors(XConnection& x);

// "Xft.dpi" from the root window's RESOURCE_MANAGER string, read live; 0 when absent.
std::uint32_t read_xft_dpi(XConnection& x);

}  // namespace velora::platform::x11
