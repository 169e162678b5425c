/*
 * Checks how monitor snapshots reach the item list and how volume and mute changes go back out.
 * drain_snapshots empties the link and keeps the newest snapshot, and apply_snapshot puts it into
 * the state and tells whether anything changed. set_volume and set_mute change the item at once,
 * record an override for its key and, with a monitor connected, send a command. The override then
 * masks reports that still carry the old level until one confirms the new level or the override
 * expires. Ages are measured on the fake clock, which the tests advance themselves.
 */
#include "ui/snapshot_intake.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

#include "ui/monitor_calls.h"
#include "ui_fixture.h"

namespace velora {
namespace {

using namespace std::chrono_literals;
using test::item;

class SnapshotIntakeTest : public ::testing::Test, public test::UiFixture {
  protected:
    // The tests pass this time in and move the same clock, so the age of an override is exact.
    platform::Instant now() const { return desktop.fake_clock.now(); }
};

TEST_F(SnapshotIntakeTest, OnlyTheNewestOfThreeQueuedSnapshotsIsApplied) {
    connect_monitor();
    for (const char* key : {"exe:a", "exe:b", "exe:c"}) {
        monitors[0].snapshots.send(MediaSnapshot{item(key)});
    }
    SnapshotIntake intake = drain_snapshots(*state.monitor_link);
    ASSERT_TRUE(intake.last.has_value());
    EXPECT_FALSE(intake.disconnected);
    EXPECT_TRUE(apply_snapshot(state, std::move(*intake.last), now()));
    // The snapshot replaces the list; the two older ones leave no trace.
    ASSERT_EQ(state.items.size(), 1U);
    EXPECT_EQ(state.items[0].key, "exe:c");
    // The older snapshots were taken out of the queue too, so a second drain finds nothing and
    // cannot bring back an outdated list.
    EXPECT_FALSE(drain_snapshots(*state.monitor_link).last.has_value());
}

TEST_F(SnapshotIntakeTest, DrainReportsDisconnectionAfterTheLastSnapshot) {
    connect_monitor();
    monitors[0].snapshots.send(MediaSnapshot{item("exe:a")});
    // Assigning an empty sender destroys the real one and closes the channel while a snapshot is
    // still queued. The drain has to deliver that snapshot and report the closed channel in the
    // same result.
    monitors[0].snapshots = Sender<MediaSnapshot>{};
    SnapshotIntake intake = drain_snapshots(*state.monitor_link);
    EXPECT_TRUE(intake.last.has_value());
    EXPECT_TRUE(intake.disconnected);
}

TEST_F(SnapshotIntakeTest, IdenticalSnapshotChangesNothing) {
    EXPECT_TRUE(apply_snapshot(state, {item("exe:a"), item("exe:b")}, now()));
    // The return value tells whether the list changed. An equal list gives false, while a new
    // title on one item is enough for true.
    EXPECT_FALSE(apply_snapshot(state, {item("exe:a"), item("exe:b")}, now()));
    MediaSnapshot changed{item("exe:a"), item("exe:b")};
    changed[1].title = "new song";
    EXPECT_TRUE(apply_snapshot(state, changed, now()));
}

// The user drags the slider to 40 % while the monitor still reports 70 %.
struct OverrideCase {
    const char* name;
    // Time between the slider change and the arrival of the snapshot.
    std::chrono::milliseconds later;
    float reported;
    bool item_present;
    float shown;
    // Whether the override is still recorded after the snapshot has been applied.
    bool override_kept;
};

class OverrideTest : public ::testing::TestWithParam<OverrideCase>, public test::UiFixture {};

TEST_P(OverrideTest, SnapshotMeetsTheSliderValue) {
    const OverrideCase& c = GetParam();
    state.items = {item("exe:player", PlaybackState::Audio, 0.7F)};
    set_volume(state, "exe:player", 0.4F, desktop.fake_clock.now());
    ASSERT_FLOAT_EQ(state.items[0].volume, 0.4F);

    desktop.fake_clock.advance(c.later);
    // Another item comes first, so the player moves from index 0 to index 1. The override has to
    // be matched by key, not by position.
    MediaSnapshot snapshot{item("exe:other")};
    if (c.item_present) {
        snapshot.push_back(item("exe:player", PlaybackState::Audio, c.reported));
    }
    apply_snapshot(state, snapshot, desktop.fake_clock.now());
    EXPECT_EQ(state.audio_overrides.count("exe:player"), c.override_kept ? 1U : 0U);
    if (c.item_present) {
        ASSERT_EQ(state.items.size(), 2U);
        EXPECT_FLOAT_EQ(state.items[1].volume, c.shown);
    }
}

// A report of 0.404 is 0.004 away from 0.4 and confirms it, so the override goes and the reported
// value shows. 0.41 is 0.01 away and stays masked. At 899 ms the override still holds; at exactly
// 900 ms it is dropped and 0.7 shows. When the app is gone, its override goes too, and the two
// volumes in that row are not used.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverrideTest,
    ::testing::Values(OverrideCase{"stale_report_kept", 100ms, 0.7F, true, 0.4F, true},
                      OverrideCase{"confirmed_within_tolerance", 100ms, 0.404F, true, 0.404F, false},
                      OverrideCase{"just_outside_tolerance", 100ms, 0.41F, true, 0.4F, true},
                      OverrideCase{"expired_after_lifetime", 900ms, 0.7F, true, 0.7F, false},
                      OverrideCase{"still_alive_before_lifetime", 899ms, 0.7F, true, 0.4F, true},
                      OverrideCase{"app_gone", 100ms, 0.0F, false, 0.0F, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SnapshotIntakeTest, ClockGoingBackwardsKeepsTheOverride) {
    state.items = {item("exe:p", PlaybackState::Audio, 0.7F)};
    set_volume(state, "exe:p", 0.4F, now());
    // The override now lies 5 s in the future. Its negative age must not count as expired, so the
    // slider value stays on screen.
    desktop.fake_clock.advance(-5s);
    apply_snapshot(state, {item("exe:p", PlaybackState::Audio, 0.7F)}, now());
    EXPECT_FLOAT_EQ(state.items[0].volume, 0.4F);
}

TEST_F(SnapshotIntakeTest, OverrideLeavesItemsWithoutVolumeAlone) {
    state.items = {item("exe:p", PlaybackState::Audio, 0.7F)};
    set_volume(state, "exe:p", 0.4F, now());
    MediaItem no_volume = item("exe:p", PlaybackState::Audio, 0.7F);
    // The override for this key is fresh and holds 0.4, but an item without volume control must
    // keep its reported 0.7.
    no_volume.has_volume = false;
    apply_snapshot(state, {no_volume}, now());
    EXPECT_FLOAT_EQ(state.items[0].volume, 0.7F);
}

struct VolumeCase {
    const char* name;
    float start_volume;
    bool start_muted;
    float requested;
    // The level expected in the item, in the override and in the command alike.
    float stored;
    bool muted_after;
    bool sent;
};

class SetVolumeTest : public ::testing::TestWithParam<VolumeCase>, public test::UiFixture {};

TEST_P(SetVolumeTest, StoresRoundsAndSends) {
    const VolumeCase& c = GetParam();
    // Without a link nothing would be sent, and every row that expects a command would fail.
    connect_monitor();
    MediaItem m = item("exe:p", PlaybackState::Audio, c.start_volume);
    m.muted = c.start_muted;
    state.items = {m};
    set_volume(state, "exe:p", c.requested, desktop.fake_clock.now());
    EXPECT_FLOAT_EQ(state.items[0].volume, c.stored);
    EXPECT_EQ(state.items[0].muted, c.muted_after);
    // An override is recorded even in the row where no command goes out.
    ASSERT_EQ(state.audio_overrides.count("exe:p"), 1U);
    EXPECT_FLOAT_EQ(state.audio_overrides["exe:p"].volume, c.stored);
    const std::vector<MonitorCommand> sent = commands_sent();
    if (c.sent) {
        ASSERT_EQ(sent.size(), 1U);
        EXPECT_EQ(sent[0], MonitorCommand(SetVolume{"exe:p", c.stored}));
    } else {
        EXPECT_TRUE(sent.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetVolumeTest,
    ::testing::Values(VolumeCase{"plain", 0.7F, false, 0.4F, 0.4F, false, true},
                      VolumeCase{"rounded_to_percent", 0.7F, false, 0.4349F, 0.43F, false, true},
                      VolumeCase{"half_rounds_up", 0.7F, false, 0.425F, 0.43F, false, true},
                      VolumeCase{"clamped_high", 0.7F, false, 1.7F, 1.0F, false, true},
                      VolumeCase{"clamped_low", 0.7F, false, -0.3F, 0.0F, false, true},
                      VolumeCase{"zero_keeps_mute_off", 0.7F, false, 0.0F, 0.0F, false, true},
                      VolumeCase{"zero_keeps_mute_on", 0.7F, true, 0.0F, 0.0F, true, true},
                      VolumeCase{"unmutes_above_threshold", 0.7F, true, 0.2F, 0.2F, false, true},
                      VolumeCase{"unchanged_not_sent", 0.4F, false, 0.4002F, 0.4F, false, false},
                      VolumeCase{"same_level_unmute_sent", 0.4F, true, 0.4F, 0.4F, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SnapshotIntakeTest, VolumeAndMuteIgnoreUnknownOrFixedItems) {
    connect_monitor();
    MediaItem fixed = item("exe:fixed");
    fixed.has_volume = false;
    state.items = {fixed};
    set_volume(state, "exe:fixed", 0.2F, now());
    set_mute(state, "exe:fixed", true, now());
    set_volume(state, "exe:absent", 0.2F, now());
    EXPECT_TRUE(state.audio_overrides.empty());
    EXPECT_TRUE(commands_sent().empty());
    // The helper's default level of 0.7 is still there, so the request for 0.2 did not reach the
    // item.
    EXPECT_FLOAT_EQ(state.items[0].volume, 0.7F);
}

TEST_F(SnapshotIntakeTest, MuteSendsOnlyRealChanges) {
    connect_monitor();
    state.items = {item("exe:p")};
    // The item is not muted yet, so asking for unmuted is no change and sends nothing.
    set_mute(state, "exe:p", false, now());
    EXPECT_TRUE(commands_sent().empty());
    set_mute(state, "exe:p", true, now());
    EXPECT_TRUE(state.items[0].muted);
    EXPECT_EQ(commands_sent(), std::vector<MonitorCommand>{MonitorCommand(SetMute{"exe:p", true})});
    ASSERT_EQ(state.audio_overrides.count("exe:p"), 1U);
    EXPECT_TRUE(state.audio_overrides["exe:p"].muted);
    // An override carries level and mute together, so muting also records the present level of
    // 0.7.
    EXPECT_FLOAT_EQ(state.audio_overrides["exe:p"].volume, 0.7F);
}

TEST_F(SnapshotIntakeTest, WithoutMonitorNothingIsSentButItemsChange) {
    // No link is made here, so there is no far end to read commands from, and the test looks at
    // the item alone.
    state.items = {item("exe:p")};
    set_volume(state, "exe:p", 0.3F, now());
    set_mute(state, "exe:p", true, now());
    EXPECT_FLOAT_EQ(state.items[0].volume, 0.3F);
    EXPECT_TRUE(state.items[0].muted);
}

}  // namespace
}  // namespace velora
