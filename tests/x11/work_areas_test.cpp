#include "platform/x11/work_areas.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velora::platform::x11 {
namespace {

const Box kLeft{0, 0, 1280, 800};
const Box kRight{1280, 0, 2560, 800};

struct Case {
    std::string name;
    Box monitor;
    std::vector<Box> per_monitor;
    std::optional<Box> whole;
    Box expected;
};

class MonitorWorkArea : public ::testing::TestWithParam<Case> {};

TEST_P(MonitorWorkArea, ComesFromTheManagersAreas) {
    const Case& c = GetParam();
    EXPECT_EQ(monitor_work_area(c.monitor, c.per_monitor, c.whole), c.expected);
}

// A panel of 40 at the bottom of the left monitor only: the single EWMH area takes it off both.
INSTANTIATE_TEST_SUITE_P(
    Cases, MonitorWorkArea,
    ::testing::Values(
        Case{"nothing_published", kLeft, {}, std::nullopt, kLeft},
        Case{"whole_area_clipped_to_the_monitor", kRight, {}, Box{0, 0, 2560, 760}, Box{1280, 0, 2560, 760}},
        Case{"whole_area_missing_the_monitor", kRight, {}, Box{0, 0, 1280, 760}, kRight},
        Case{"per_monitor_area_wins_over_the_whole",
             kRight,
             {Box{0, 0, 1280, 760}, kRight},
             Box{0, 0, 2560, 760},
             kRight},
        Case{"per_monitor_area_of_the_panel_monitor",
             kLeft,
             {kRight, Box{0, 0, 1280, 760}},
             Box{0, 0, 2560, 760},
             Box{0, 0, 1280, 760}},
        // An area reaching over the monitor's edge is held to the monitor.
        Case{"per_monitor_area_clipped", kLeft, {Box{0, 30, 1500, 800}}, std::nullopt, Box{0, 30, 1280, 800}},
        // Of areas that touch the monitor, the one covering most of it.
        Case{"largest_overlap",
             kRight,
             {Box{0, 0, 1300, 800}, Box{1280, 0, 2560, 770}},
             std::nullopt,
             Box{1280, 0, 2560, 770}},
        // Per-monitor areas that all miss this monitor (another desktop's layout): the whole area.
        Case{"per_monitor_areas_missing",
             kRight,
             {Box{0, 0, 1280, 760}},
             Box{0, 0, 2560, 780},
             Box{1280, 0, 2560, 780}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace velora::platform::x11
