#include "platform/x11/dock_stacking.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velora::platform::x11 {
namespace {

using List = std::vector<std::uint64_t>;

constexpr std::uint64_t kDock = 10;
constexpr std::uint64_t kOtherDock = 11;
const List kOurs{kDock, kOtherDock};

struct Case {
    std::string name;
    List stacking;  // bottom to top
    bool raise;
};

class FirstLook : public ::testing::TestWithParam<Case> {};

TEST_P(FirstLook, RaisesOnlyWhenAnotherProgramsWindowIsAbove) {
    DockStacking stacking;
    EXPECT_EQ(stacking.should_raise(GetParam().stacking, kOurs, kDock), GetParam().raise);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstLook,
    ::testing::Values(Case{"on_top", {1, 2, kDock}, false},
                      Case{"below_our_other_dock_only", {1, kDock, kOtherDock}, false},
                      Case{"a_window_above", {1, kDock, 2}, true},
                      Case{"a_window_above_our_other_dock", {kDock, kOtherDock, 2}, true},
                      Case{"not_in_the_list", {1, 2}, true}, Case{"empty_list", {}, true}),
    [](const auto& info) { return info.param.name; });

TEST(DockStacking, NoSecondRaiseAgainstTheOrderTheManagerKept) {
    DockStacking stacking;
    const List full_screen_above{1, kDock, 2};
    EXPECT_TRUE(stacking.should_raise(full_screen_above, kOurs, kDock));
    // The manager rewrote the same order (it keeps the full-screen window above): no raise loop.
    EXPECT_FALSE(stacking.should_raise(full_screen_above, kOurs, kDock));
    // The other dock is judged on its own.
    EXPECT_TRUE(stacking.should_raise(List{1, kOtherDock, kDock, 2}, kOurs, kOtherDock));
    // Another order with a window above: worth a raise again.
    EXPECT_TRUE(stacking.should_raise(List{kDock, 1, 2}, kOurs, kDock));
    // On top after the raise; covered later by the same window as before: raised again, since the
    // order differs from that of the last raise.
    EXPECT_FALSE(stacking.should_raise(List{1, 2, kDock}, kOurs, kDock));
    EXPECT_TRUE(stacking.should_raise(List{1, kDock, 2}, kOurs, kDock));
}

TEST(DockStacking, AForgottenDockStartsAfresh) {
    DockStacking stacking;
    const List covered{kDock, 1};
    EXPECT_TRUE(stacking.should_raise(covered, kOurs, kDock));
    stacking.forget(kDock);
    EXPECT_TRUE(stacking.should_raise(covered, kOurs, kDock));
}

}  // namespace
}  // namespace velora::platform::x11
