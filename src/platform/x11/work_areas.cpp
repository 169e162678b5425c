#include "platform/x11/work_areas.h"

#include <algorithm>

namespace velora::platform::x11 {
namespace {

std::optional<Box> intersection(const Box& a, const Box& b) {
    Box out{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
    if (out.right <= out.left || out.bottom <= out.top) {
        return std::nullopt;
    }
    return out;
}

long area(const Box& b) {
    return (b.right - b.left) * (b.bottom - b.top);
}

}  // namespace

Box monitor_work_area(const Box& monitor, std::span<const Box> per_monitor, const std::optional<Box>& whole) {
    // The manager's area for this monitor is the one that covers most of it.
    std::optional<Box> best;
    for (const Box& b : per_monitor) {
        std::optional<Box> part = intersection(monitor, b);
        if (part && (!best || area(*part) > area(*best))) {
            best = part;
        }
    }
    if (best) {
        return *best;
    }
    // An area that misses the monitor (a panel-less secondary on some window managers) leaves the
    // full monitor.
    if (whole) {
        if (std::optional<Box> part = intersection(monitor, *whole)) {
            return *part;
        }
    }
    return monitor;
}

}  // namespace velora::platform::x11
