/*
 * Checks that adopting loaded settings brings the opacity into 30 to 100 and counts the result as
 * already saved, so that the next frame writes nothing.
 */
#include "ui/app_state.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "ui/frame_step.h"
#include "ui_fixture.h"

namespace velora {
namespace {

struct AdoptCase {
    std::uint8_t stored;
    std::uint8_t adopted;
};

class AdoptSettingsTest : public ::testing::TestWithParam<AdoptCase>, public test::UiFixture {};

TEST_P(AdoptSettingsTest, OpacityIsClampedAndNothingIsWrittenForIt) {
    Settings loaded;
    loaded.language = Language::English;
    loaded.opacity = GetParam().stored;
    loaded.vertical = true;
    adopt_settings(state, loaded);
    EXPECT_EQ(state.settings.opacity, GetParam().adopted);
    EXPECT_TRUE(state.settings.vertical);
    // Both copies must hold the clamped value: for a stored 0 each has 30. If one kept the raw
    // number, the two would differ although the user had changed nothing.
    EXPECT_EQ(state.saved_settings, state.settings);
    frame_step(state);
    EXPECT_TRUE(saved.empty());
}

INSTANTIATE_TEST_SUITE_P(Opacities, AdoptSettingsTest,
                         ::testing::Values(AdoptCase{0, 30}, AdoptCase{29, 30}, AdoptCase{30, 30},
                                           AdoptCase{65, 65}, AdoptCase{100, 100}, AdoptCase{101, 100},
                                           AdoptCase{255, 100}));

}  // namespace
}  // namespace velora
