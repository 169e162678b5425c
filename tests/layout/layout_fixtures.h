// Small builders for docks and items, so each test shows only what it varies.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "layout/dock.h"
#include "media/media_item.h"

namespace velora::test {

// A constant instead of a clock reading keeps test times repeatable.
inline platform::Instant t0() {
    return platform::Instant{} + std::chrono::hours(1000);
}

// Offsets count from t0(), the instant dock_on hands to make_dock, so at(1) is one second into the
// dock's life.
inline platform::Instant at(double seconds) {
    return t0() + std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(seconds));
}

inline MediaItem item(std::string key, std::string name, PlaybackState state = PlaybackState::Audio) {
    MediaItem m;
    m.key = std::move(key);
    m.name = std::move(name);
    m.state = state;
    m.volume = 1.0F;
    m.has_volume = true;
    return m;
}

inline std::vector<MediaItem> numbered_items(std::size_t count) {
    std::vector<MediaItem> items;
    for (std::size_t i = 0; i < count; ++i) {
        // Keys differ per index, demo:0, demo:1 and so on, so a hover key or tile card names
        // exactly one tile.
        items.push_back(item("demo:" + std::to_string(i), "app" + std::to_string(i)));
    }
    return items;
}

inline platform::DisplayInfo display(ScreenRect monitor, bool primary, std::uint32_t dpi = 96) {
    platform::DisplayInfo d;
    // Derived from the left edge, so displays side by side get different names.
    d.device_name = "\\\\.\\DISPLAY" + std::to_string(monitor.left);
    d.monitor_rect = monitor;
    // Ends 40 pixels above the monitor's bottom, at 1040 for a 1080-high one, so a bottom dock
    // placed by the monitor rectangle instead would give different numbers.
    d.work_area = {monitor.left, monitor.top, monitor.right, monitor.bottom - 40};
    d.dpi = dpi;
    d.primary = primary;
    return d;
}

inline Dock dock_on(platform::DisplayInfo d, Placement placement = Placement::Bottom,
                    DockAnchor anchor = DockAnchor{}) {
    return make_dock(std::move(d), 1, anchor, placement, t0());
}

inline Dock full_hd_dock(Placement placement = Placement::Bottom, DockAnchor anchor = DockAnchor{},
                         std::uint32_t dpi = 96) {
    return dock_on(display({0, 0, 1920, 1080}, true, dpi), placement, anchor);
}

}  // namespace velora::test
