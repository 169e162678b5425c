/*
 * Runs survey_windows over a scripted desktop and checks which windows it keeps and which facts it
 * records about them. Each test fills a FakeWindowSource, changes single facts through the
 * reference that add_app_window returns, and then takes the survey. The parameterised cases cover
 * the filter one fact at a time, while the other tests cover lookup cost, z-order, rectangles and
 * areas. The scripting must be complete before the survey, because the result is a list of values
 * that the tests read afterwards.
 */
#include "media/window_survey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <ostream>

#include "platform/fake/fake_window_source.h"

namespace velora {
namespace {

using platform::fake::FakeWindowSource;
using platform::fake::ScriptedWindow;

constexpr std::uint32_t kPlayerPid = 500;
constexpr WindowHandle kProbe = 77;

// One window of an ordinary app; each case spoils one fact of it.
struct FilterCase {
    // Names the case both in the printed parameter and in the failure message.
    const char* what;
    // Takes the source as well as the window, because some cases need it: one clears the process
    // paths and another copies own_pid into the window.
    std::function<void(FakeWindowSource&, ScriptedWindow&)> spoil;
    bool accepted;
    // GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw
    // bytes of the struct.
    friend void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.what; }
};

class SurveyFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(SurveyFilterTest, AcceptsOnlySwitchableWindows) {
    FakeWindowSource source;
    ScriptedWindow& w = source.add_app_window(kProbe, kPlayerPid, "C:\\Apps\\player.exe", "Player");
    // The probe is in the foreground in every case, so each rejection also shows that being in the
    // foreground does not save a window.
    source.foreground = kProbe;
    GetParam().spoil(source, w);
    const auto windows = survey_windows(source);
    EXPECT_EQ(windows.size(), GetParam().accepted ? 1U : 0U) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SurveyFilterTest,
    ::testing::Values(
        FilterCase{"ordinary window", [](FakeWindowSource&, ScriptedWindow&) {}, true},
        FilterCase{"invisible", [](FakeWindowSource&, ScriptedWindow& w) { w.visible = false; }, false},
        FilterCase{"empty title", [](FakeWindowSource&, ScriptedWindow& w) { w.title.clear(); }, false},
        FilterCase{"tool window", [](FakeWindowSource&, ScriptedWindow& w) { w.tool_window = true; }, false},
        FilterCase{"cloaked (another virtual desktop)",
                   [](FakeWindowSource&, ScriptedWindow& w) { w.cloaked = true; }, false},
        FilterCase{"no process id", [](FakeWindowSource&, ScriptedWindow& w) { w.pid = 0; }, false},
        FilterCase{"our own process (a dock)",
                   [](FakeWindowSource& s, ScriptedWindow& w) { w.pid = s.own_pid; }, false},
        FilterCase{"process cannot be opened, even in the foreground",
                   [](FakeWindowSource& s, ScriptedWindow&) { s.process_paths.clear(); }, false},
        FilterCase{"minimised windows count",
                   [](FakeWindowSource&, ScriptedWindow& w) { w.minimized = true; }, true},
        FilterCase{"unreadable rectangle still counts",
                   [](FakeWindowSource&, ScriptedWindow& w) { w.rect.reset(); }, true}));

// Each of the four windows fails for a different reason that can be known without its process
// path. The fake notes path lookups in path_queries, so an empty list proves that these checks
// come before the lookup.
TEST(SurveyTest, RejectedWindowsCostNoProcessLookup) {
    FakeWindowSource source;
    source.add_app_window(1, kPlayerPid, "C:\\Apps\\player.exe", "Player").visible = false;
    source.add_app_window(2, kPlayerPid, "C:\\Apps\\player.exe", "Player").tool_window = true;
    source.add_app_window(3, kPlayerPid, "C:\\Apps\\player.exe", "Player").cloaked = true;
    source.add_app_window(4, source.own_pid, "C:\\Velora\\velora.exe", "Dock");
    EXPECT_TRUE(survey_windows(source).empty());
    EXPECT_TRUE(source.path_queries.empty());
}

// Five hidden windows precede the first accepted one and a tool window sits between the two.
// Counting every window would give ranks 5 and 7; counting accepted ones gives 0 and 1.
TEST(SurveyTest, CollectsFactsAndCountsZOrderOverAcceptedWindowsOnly) {
    FakeWindowSource source;
    for (WindowHandle h = 1; h <= 5; ++h) {
        source.add_app_window(h, 900 + static_cast<std::uint32_t>(h), "C:\\Hidden\\x.exe", "hidden").visible =
            false;
    }
    // Finish with this reference before adding the next window: the scripted windows live in a
    // vector, and growth may move them.
    ScriptedWindow& edge = source.add_app_window(10, 600, "C:\\Apps\\MSEdge.exe", "Song - Microsoft Edge");
    edge.rect = ScreenRect{-10, 20, 1910, 1060};
    edge.app_id = "  MSEdge \t";
    source.add_app_window(11, 700, "C:\\Apps\\tool.exe", "palette").tool_window = true;
    ScriptedWindow& player = source.add_app_window(12, 601, "C:\\Apps\\player.exe", "Player");
    player.minimized = true;
    // The width is 50 - 100 = -50 and the height 200, so a plain product would be -10000; the
    // survey must report 0 instead.
    player.rect = ScreenRect{100, 100, 50, 300};  // inverted: no area
    player.app_id = "   ";
    source.foreground = 12;

    const auto windows = survey_windows(source);
    ASSERT_EQ(windows.size(), 2U);

    WindowInfo expected_edge;
    expected_edge.aumid = "MSEdge";
    expected_edge.exe_path = "C:\\Apps\\MSEdge.exe";
    expected_edge.title = "Song - Microsoft Edge";
    expected_edge.window = 10;
    expected_edge.rect = ScreenRect{-10, 20, 1910, 1060};
    // The width is 1910 - (-10) = 1920 and the height 1060 - 20 = 1040, so a negative left edge
    // adds to the width.
    expected_edge.area = std::int64_t{1920} * 1040;
    expected_edge.z_index = 0;
    // Compares the whole record, so the flags left unset above must be false in the survey too.
    EXPECT_EQ(windows[0], expected_edge);

    EXPECT_EQ(windows[1].window, 12U);
    EXPECT_EQ(windows[1].z_index, 1U);
    EXPECT_EQ(windows[1].aumid, "");  // blanks only: like no id
    EXPECT_EQ(windows[1].area, 0);
    EXPECT_TRUE(windows[1].minimized);
    EXPECT_TRUE(windows[1].foreground);
}

// Each side is 2^32 - 1 long, which does not fit in 32 bits signed, and the product is close to
// 2^64, beyond the 64-bit signed maximum of 2^63 - 1. The area must stop at that maximum instead
// of wrapping.
TEST(SurveyTest, HugeRectangleAreaSaturates) {
    FakeWindowSource source;
    source.add_app_window(1, kPlayerPid, "C:\\Apps\\player.exe", "Player").rect =
        ScreenRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    const auto windows = survey_windows(source);
    ASSERT_EQ(windows.size(), 1U);
    EXPECT_EQ(windows[0].area, std::numeric_limits<std::int64_t>::max());
}

TEST(SurveyTest, UnreadableRectangleIsAllZero) {
    FakeWindowSource source;
    source.add_app_window(1, kPlayerPid, "C:\\Apps\\player.exe", "Player").rect.reset();
    const auto windows = survey_windows(source);
    // Fatal, so that windows[0] is not read from an empty list.
    ASSERT_EQ(windows.size(), 1U);
    EXPECT_EQ(windows[0].rect, ScreenRect{});
    EXPECT_EQ(windows[0].area, 0);
}

TEST(SurveyTest, EmptyDesktopGivesEmptyList) {
    FakeWindowSource source;
    EXPECT_TRUE(survey_windows(source).empty());
}

}  // namespace
}  // namespace velora
