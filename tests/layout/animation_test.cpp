/*
 * Checks the time-driven state of the dock: its activity level, the glow and mark of its tiles,
 * the expiry of toasts and the test for whether the dock is in use. Levels approach their target
 * exponentially and snap to it when close, which lets the dock stop redrawing. On each frame the
 * clock is advanced first, and the clamped time step it returns drives both the activity and the
 * tile levels. Time is passed in explicitly, so no test has to wait.
 */
#include "layout/animation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "layout_fixtures.h"

namespace velora {
namespace {

using test::at;

struct StepCase {
    const char* what;
    float value;
    float target;
    float dt;
    float expected;
};

class StepLevelTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepLevelTest, ExponentialStepWithSnap) {
    const StepCase& c = GetParam();
    EXPECT_FLOAT_EQ(step_level(c.value, c.target, c.dt, kActivityRise, kActivityFall), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StepLevelTest,
    ::testing::Values(StepCase{"falls with the falling constant", 1.0F, 0.0F, 0.34F, std::exp(-1.0F)},
                      StepCase{"rises with the rising constant", 0.0F, 1.0F, 0.055F, 1.0F - std::exp(-1.0F)},
                      StepCase{"settled value takes the target", 0.999995F, 1.0F, 0.0F, 1.0F},
                      StepCase{"no time, no move", 0.5F, 1.0F, 0.0F, 0.5F},
                      StepCase{"snaps once within 0.002", 0.0025F, 0.0F, 0.1F, 0.0F},
                      StepCase{"just outside the snap stays", 0.01F, 0.0F, 0.001F,
                               0.01F * std::exp(-0.001F / 0.34F)}));

TEST(FrameDt, MeasuredClampedAndNeverNegative) {
    EXPECT_FLOAT_EQ(frame_dt(at(1), at(1.016)), 0.016F);
    // The two seconds are cut to the maximum step, so a stall doesn't make animations jump to
    // their end. A clock running backwards counts as no time at all.
    EXPECT_FLOAT_EQ(frame_dt(at(1), at(3)), kMaxFrameDt);
    EXPECT_FLOAT_EQ(frame_dt(at(3), at(1)), 0.0F);
}

// Runs the per-frame animation steps the way the frame step does, at a fixed frame interval.
class DockAnimationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dock = test::full_hd_dock(Placement::Bottom);
        dock.tiles = test::numbered_items(3);
    }

    // The time accumulates in the fixture, so successive calls continue one timeline. The clock
    // has to advance first, because both later steps use its dt.
    void frames(int count, double interval, bool active) {
        for (int i = 0; i < count; ++i) {
            now += interval;
            const float dt = advance_dock_clock(dock, at(now));
            advance_activity(dock, active, dt, at(now));
            advance_tile_levels(dock, dt);
        }
    }

    Dock dock;
    double now = 0.0;
};

TEST_F(DockAnimationTest, PointerLeavesAnEdgeDock) {
    frames(60, 1.0 / 60.0, false);
    EXPECT_NEAR(dock.activity, std::exp(-1.0F / 0.34F), 1e-3);  // about 0.05 after one second
    // As long as the level hasn't snapped, the dock asks for further frames.
    EXPECT_TRUE(dock.animating);
    frames(60, 1.0 / 60.0, false);
    EXPECT_GT(dock.activity, 0.002F);  // exp(-2 / 0.34) is still outside the snap
    frames(30, 1.0 / 60.0, false);
    EXPECT_EQ(dock.activity, 0.0F);  // snapped once within 0.002, at about 2.1 s
    EXPECT_FALSE(dock.animating);
}

TEST_F(DockAnimationTest, PointerEntersAndReachesFullWithinAThirdOfASecond) {
    dock.activity = 0.0F;
    // After 0.3 s the gap is exp(-0.3 / 0.055), about 0.004 and still outside the snap. After 22
    // frames it is about 0.0013, so the level becomes exactly 1.
    frames(18, 1.0 / 60.0, true);  // 0.3 s
    EXPECT_LT(dock.activity, 1.0F);
    EXPECT_GT(dock.activity, 0.99F);
    frames(4, 1.0 / 60.0, true);  // 0.367 s
    EXPECT_EQ(dock.activity, 1.0F);
    EXPECT_EQ(dock.last_active, at(now));
}

TEST_F(DockAnimationTest, LateFrameAdvancesAsAQuarterSecond) {
    frames(1, 2.0, false);
    EXPECT_FLOAT_EQ(dock.activity, std::exp(-0.25F / 0.34F));
    // Only the step is clamped, not the stored time. The next frame is measured from 2.0, so the
    // skipped time isn't made up later.
    EXPECT_EQ(dock.last_frame, at(2.0));
}

TEST_F(DockAnimationTest, OpenCardGlowsAtSixTenthsAndHoverLightsFully) {
    dock.panel = DockPanel::tile_card("demo:1");
    frames(60, 1.0 / 60.0, true);
    ASSERT_EQ(dock.tile_effects.count("demo:1"), 1U);
    EXPECT_EQ(dock.tile_effects.at("demo:1").glow, kCardGlow);
    EXPECT_EQ(dock.tile_effects.at("demo:1").mark, 0.0F);
    // Entries exist only for tiles with something to show; the two tiles at rest have none.
    EXPECT_EQ(dock.tile_effects.size(), 1U);

    // Hover is stored as an index into the tiles, while effects are stored by tile key. Hover
    // raises both glow and mark to 1, overriding the lower glow of the open card.
    dock.hovered_tile = 1;
    frames(30, 1.0 / 60.0, true);
    EXPECT_EQ(dock.tile_effects.at("demo:1"), (DockTile{1.0F, 1.0F}));

    dock.hovered_tile.reset();
    frames(60, 1.0 / 60.0, true);
    EXPECT_EQ(dock.tile_effects.at("demo:1"), (DockTile{kCardGlow, 0.0F}));
}

// Once a tile's levels have fallen back to zero its entry is erased, so the map doesn't keep
// growing as the pointer passes over tiles.
TEST_F(DockAnimationTest, FadedTileLosesItsEntry) {
    dock.hovered_tile = 0;
    frames(5, 1.0 / 60.0, true);
    ASSERT_EQ(dock.tile_effects.count("demo:0"), 1U);
    dock.hovered_tile.reset();
    frames(120, 1.0 / 60.0, true);
    EXPECT_TRUE(dock.tile_effects.empty());
}

TEST_F(DockAnimationTest, VanishedTileLosesItsEntryAtOnce) {
    dock.hovered_tile = 0;
    frames(30, 1.0 / 60.0, true);
    // Hover is cleared before the erase because index 0 would then mean the next tile. A single
    // frame is far too short for a fade, so the entry must go because its tile is gone.
    dock.hovered_tile.reset();
    dock.tiles.erase(dock.tiles.begin());
    frames(1, 1.0 / 60.0, true);
    EXPECT_EQ(dock.tile_effects.count("demo:0"), 0U);
}

TEST_F(DockAnimationTest, ParkedPointerStopsDrawingOnceEverythingSettled) {
    dock.hovered_tile = 2;
    frames(60, 1.0 / 60.0, true);
    // The flag is cleared by hand after the levels have settled. The ten further active frames
    // must not set it again, or a resting pointer would cause constant redrawing.
    dock.dirty = false;
    frames(10, 1.0 / 60.0, true);
    EXPECT_FALSE(dock.dirty);
    EXPECT_FALSE(dock.animating);
    EXPECT_EQ(dock.tile_effects.at("demo:2"), (DockTile{1.0F, 1.0F}));
}

// The end instant itself already counts as expired. Removing the toast marks the dock dirty, so
// that it is redrawn without it.
TEST(Toast, ExpiresAtItsInstant) {
    Dock dock = test::full_hd_dock();
    dock.dirty = false;
    dock.toast = Toast{"t", std::nullopt, at(2)};
    EXPECT_FALSE(expire_toast(dock, at(1.999)));
    EXPECT_FALSE(dock.dirty);
    EXPECT_TRUE(expire_toast(dock, at(2)));
    EXPECT_FALSE(dock.toast.has_value());
    EXPECT_TRUE(dock.dirty);
}

struct ActiveCase {
    const char* what;
    std::int32_t dx;  // cursor relative to the body's left edge
    std::int32_t dy;  // relative to the body's top edge
    bool active;
};

class ActivityTargetTest : public ::testing::TestWithParam<ActiveCase> {};

// At scale 1.5 the body is grown by ceil(4 * 1.5) = 6 pixels on every side.
TEST_P(ActivityTargetTest, CursorNearTheBody) {
    Dock dock = test::full_hd_dock(Placement::Bottom, DockAnchor{}, 144);
    dock.tiles = test::numbered_items(3);
    const DockLayout placed = place_dock(dock, dock.panel, false);
    const std::int32_t w = placed.body_pixel_width;
    const std::int32_t h = placed.body_pixel_height;
    const ActiveCase& c = GetParam();
    // The body's pixel size is known only after placement, so the table uses placeholders that are
    // resolved here. The right end is exclusive: with a margin of 6, offset w + 5 is the last
    // active pixel and w + 6 the first outside.
    const std::int32_t dx = c.dx == 9999 ? w + 5 : c.dx == 10000 ? w + 6 : c.dx;
    const std::int32_t dy = c.dy == 9999 ? h + 5 : c.dy;
    EXPECT_EQ(dock_is_active(dock, placed, placed.body_screen_x + dx, placed.body_screen_y + dy, at(0)),
              c.active)
        << c.what;
}

// 9999 stands for "last pixel of the margin past the right or bottom edge", 10000 for one past it.
INSTANTIATE_TEST_SUITE_P(Cases, ActivityTargetTest,
                         ::testing::Values(ActiveCase{"inside", 10, 10, true},
                                           ActiveCase{"margin on the left", -6, 10, true},
                                           ActiveCase{"past the left margin", -7, 10, false},
                                           ActiveCase{"margin above", 10, -6, true},
                                           ActiveCase{"past the margin above", 10, -7, false},
                                           ActiveCase{"last margin pixel on the right", 9999, 10, true},
                                           ActiveCase{"past the right margin", 10000, 10, false},
                                           ActiveCase{"last margin pixel below", 10, 9999, true}));

TEST(ActivityTarget, CapturePanelOrToastKeepTheDockActive) {
    Dock dock = test::full_hd_dock();
    const DockLayout placed = place_dock(dock, dock.panel, false);
    // The cursor is far from the body in all these checks, so only the one field changed in each
    // copy can make the dock active.
    EXPECT_FALSE(dock_is_active(dock, placed, -5000, -5000, at(1)));
    Dock capture = dock;
    capture.pointer_capture = PointerCapture::opacity_drag();
    Dock panel = dock;
    panel.panel = DockPanel::of(DockPanelKind::AboutPage);
    Dock toast = dock;
    toast.toast = Toast{"t", std::nullopt, at(2)};
    Dock expired = dock;
    expired.toast = Toast{"t", std::nullopt, at(1)};
    EXPECT_TRUE(dock_is_active(capture, placed, -5000, -5000, at(1)));
    EXPECT_TRUE(dock_is_active(panel, placed, -5000, -5000, at(1)));
    EXPECT_TRUE(dock_is_active(toast, placed, -5000, -5000, at(1)));
    // A toast ending exactly now no longer holds the dock active, which matches the boundary in
    // expire_toast.
    EXPECT_FALSE(dock_is_active(expired, placed, -5000, -5000, at(1)));
}

}  // namespace
}  // namespace velora
