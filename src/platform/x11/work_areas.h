// Each monitor's work area from what the window manager publishes: per-monitor areas where it
// offers them (_GTK_WORKAREAS_D<n>, from mutter among others), else the single EWMH area, which
// spans every monitor and so is clipped to each. A panel on one monitor then leaves the others
// whole where the manager says so per monitor.
// Leaves out: reading the properties (x11_displays).
#pragma once

#include <optional>
#include <span>

namespace velora::platform::x11 {

struct Box {
    long left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Box&) const = default;
};

// `per_monitor`: the manager's per-monitor areas (any order); `whole`: the EWMH area if published.
Box monitor_work_area(const Box& monitor, std::span<const Box> per_monitor, const std::optional<Box>& whole);

}  // namespace velora::platform::x11
