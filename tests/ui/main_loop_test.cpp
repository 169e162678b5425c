/*
 * Runs the real message loop against a scripted one: the list of wakes says how successive waits
 * end, and run_loop returns when the list is used up or a quit is handled. The fake records timer
 * arming, fallback sleeps and window calls, from which the tests read how often the loop stepped,
 * how long it waited and what it did on leaving. The last tests add a monitor thread, or its open
 * channel ends, to check how long the exit waits for it.
 */
#include "ui/main_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "ui/dock_sync.h"
#include "ui/window_messages.h"
#include "ui_fixture.h"

namespace velora {
namespace {

using namespace std::chrono_literals;
using platform::WakeReason;
using platform::fake::CallKind;

class MainLoopTest : public ::testing::Test, public test::UiFixture {
  protected:
    // The docks are created here because post_command needs a dock window before the loop starts.
    // The global cell has to point at this state while messages are delivered through the sink.
    MainLoopTest() {
        desktop.set_message_sink(&sink);
        sync_docks(state);
        APP_STATE_CELL = &state;
        // Each wait lets 20 ms pass on both clocks.
        desktop.loop.on_wait = [this] {
            desktop.fake_clock.advance(20ms);
            // At 10 000 000 ticks a second, 200 000 ticks are the same 20 ms as on the fake clock;
            // the two must move together for the computed delays to fit.
            desktop.loop.counter += 200'000;
        };
    }
    // Clears the global again for tests that end without run_loop having done it, so it does not
    // outlive the state it points to.
    ~MainLoopTest() override { APP_STATE_CELL = nullptr; }

    // Only queues the command; it is carried out once the loop delivers messages. Without a dock,
    // at(0) throws.
    void post_command(std::int32_t id) {
        platform::WindowMessage m{platform::MessageKind::Command};
        m.command_id = id;
        desktop.post_message(state.docks.at(0).window, m);
    }

    AppMessageSink sink;
};

TEST_F(MainLoopTest, StepsOnTimerTicksOnlyAndArmsOncePerStep) {
    // Two of the four wakes are timer ticks, hence two frame steps.
    desktop.loop.wakes = {WakeReason::Timer, WakeReason::Message, WakeReason::Failed, WakeReason::Timer};
    run_loop(state);
    EXPECT_EQ(state.frame_count, 2U);
    // The first tick, then one re-arm per frame step; message and failed wakes leave the timer pending.
    ASSERT_EQ(desktop.loop.armed.size(), 3U);
    EXPECT_EQ(desktop.loop.armed[0], 20ms);
    EXPECT_TRUE(desktop.loop.timer_closed);
    EXPECT_EQ(APP_STATE_CELL, nullptr);
}

struct ArmCase {
    const char* name;
    std::optional<platform::CompositionTiming> timing;
    std::chrono::nanoseconds expected;
};

// MainLoopTest already brings testing::Test, so just the parameter interface is added.
class LoopDelayTest : public MainLoopTest, public ::testing::WithParamInterface<ArmCase> {};

// Fresh docks are drawn and the bottom-edge docks then shrink while the pointer is away, so the
// step after the first tick is a busy one and synchronises to the display.
TEST_P(LoopDelayTest, BusyDocksFollowTheCompositorTiming) {
    desktop.loop.timing = GetParam().timing;
    desktop.loop.wakes = {WakeReason::Timer};
    run_loop(state);
    ASSERT_EQ(desktop.loop.armed.size(), 2U);
    // Entry 0 is the first tick, armed before any step; entry 1 is the delay chosen after the only
    // step. The 16 ms expected without timing differ from the 20 ms of an idle loop, so that case
    // also shows the step was busy.
    EXPECT_EQ(desktop.loop.armed[1], GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoopDelayTest,
    ::testing::Values(ArmCase{"no_compositor", std::nullopt, 16ms},
                      // Counter at 200 000 after the first wait; vblank at 100 000, 60 Hz: the next
                      // target is 100 000 - 20 833 + 166 666 = 245 833, 45 833 ticks away.
                      ArmCase{"vblank_synchronised", platform::CompositionTiming{166'666, 100'000},
                              std::chrono::nanoseconds(45'833 * 100)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainLoopTest, WithoutDocksTheLoopTicksEveryTwentyMilliseconds) {
    state.docks.clear();
    // The displays go as well as the docks, so a step finds no display to create new docks for.
    desktop.displays.clear();
    desktop.loop.wakes = {WakeReason::Timer, WakeReason::Timer};
    run_loop(state);
    EXPECT_EQ(desktop.loop.armed, (std::vector<std::chrono::nanoseconds>{20ms, 20ms, 20ms}));
}

// Either a missing or zero counter frequency or a missing timer is enough to put the loop on
// sleeps.
struct FallbackCase {
    const char* name;
    std::optional<std::int64_t> frequency;
    bool timer_available;
};

class FallbackTest : public MainLoopTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(FallbackTest, RunsOnFixedSleepsWithoutCounterOrTimer) {
    desktop.loop.frequency = GetParam().frequency;
    desktop.loop.timer_available = GetParam().timer_available;
    desktop.loop.wakes = {WakeReason::Timer, WakeReason::Timer, WakeReason::Timer};
    run_loop(state);
    EXPECT_EQ(state.frame_count, 3U);
    // Three steps take four sleeps: one ahead of each step and a last one that meets the end of
    // the script.
    EXPECT_EQ(desktop.loop.sleeps, (std::vector<std::chrono::milliseconds>(4, 20ms)));
    EXPECT_TRUE(desktop.loop.armed.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, FallbackTest,
                         ::testing::Values(FallbackCase{"no_counter", std::nullopt, true},
                                           FallbackCase{"zero_frequency", 0, true},
                                           FallbackCase{"no_timer", 10'000'000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainLoopTest, FailedRearmingContinuesOnTheFallbackCadence) {
    desktop.loop.wakes = {WakeReason::Timer, WakeReason::Timer, WakeReason::Timer};
    // Keeps a copy of the fixture's callback, because the assignment below replaces it and the
    // clocks must still advance.
    auto advance = desktop.loop.on_wait;
    desktop.loop.on_wait = [this, advance] {
        advance();
        // The first arming has already succeeded when this runs, so it is the re-arm after the
        // first step that fails. Steps two and three follow sleeps, and a third sleep meets the
        // end of the script.
        desktop.loop.arm_succeeds = false;
    };
    run_loop(state);
    EXPECT_EQ(state.frame_count, 3U);
    EXPECT_EQ(desktop.loop.sleeps.size(), 3U);
}

TEST_F(MainLoopTest, ExitCommandRunsTheExitSequenceOnceAndEndsTheLoop) {
    const std::size_t monitor = connect_monitor();
    desktop.loop.wakes = {WakeReason::Timer, WakeReason::Message, WakeReason::Timer};
    post_command(kCommandExit);
    post_command(kCommandExit);  // already quitting: nothing more
    state.settings.opacity = 50;
    run_loop(state);
    EXPECT_TRUE(state.quitting);
    // The commands are queued before the first timer wake, yet no step is counted: messages are
    // handled before the frame step.
    EXPECT_EQ(state.frame_count, 0U);
    ASSERT_EQ(saved.size(), 1U);
    EXPECT_EQ(saved[0].opacity, 50);
    // A single shutdown for two exit commands shows that the second one did not repeat the
    // sequence.
    EXPECT_EQ(commands_sent(monitor), std::vector<MonitorCommand>{MonitorCommand(Shutdown{})});
    EXPECT_EQ(desktop.count(CallKind::TrayRemove), 1U);
    EXPECT_FALSE(desktop.tray_owner.has_value());
    EXPECT_TRUE(desktop.live_windows().empty());
    EXPECT_TRUE(state.docks.empty());
}

TEST_F(MainLoopTest, QuitWithoutExitStillSavesStopsTheMonitorAndDestroysDocks) {
    const std::size_t monitor = connect_monitor();
    desktop.loop.post_quit();
    desktop.loop.wakes = {WakeReason::Timer};
    run_loop(state);
    EXPECT_EQ(state.frame_count, 0U);
    // The settings are written on leaving even though this test changes none of them.
    EXPECT_EQ(saved.size(), 1U);
    EXPECT_EQ(commands_sent(monitor), std::vector<MonitorCommand>{MonitorCommand(Shutdown{})});
    EXPECT_TRUE(desktop.live_windows().empty());
    EXPECT_EQ(desktop.count(CallKind::TrayRemove), 0U);  // the tray icon goes with the process
    EXPECT_FALSE(state.monitor_link.has_value());
}

// The far ends of a monitor thread that, told to shut down, finishes its poll (a little while)
// before it releases what it holds and leaves.
struct PollingMonitor {
    // Written by the monitor thread and read by the test thread, hence atomic.
    std::atomic<bool> released{false};
    std::thread thread;

    explicit PollingMonitor(test::MonitorEnds ends) {
        thread = std::thread([this, ends = std::move(ends)]() mutable {
            // The shutdown, then the rest of the poll.
            (void)ends.commands.receive_until(std::chrono::steady_clock::now() + 10s);
            std::this_thread::sleep_for(50ms);
            // Must be set before the snapshot sender is dropped. Closing the channel is what shows
            // the thread has left, and a loop that saw it closed first could return while this is
            // still false.
            released = true;
            ends.snapshots.reset();
        });
    }
    // Destroying a std::thread that is still joinable ends the program, and the thread uses this
    // object, so it has to finish first.
    ~PollingMonitor() { thread.join(); }
};

TEST_F(MainLoopTest, ExitWaitsForTheMonitorThreadToReleaseWhatItHolds) {
    const std::size_t monitor = connect_monitor();
    state.monitor_link->wait_at_exit = true;
    // The ends move into the thread, which leaves the thread as the one to close them.
    PollingMonitor thread(std::move(monitors[monitor]));
    desktop.loop.wakes = {WakeReason::Timer, WakeReason::Message, WakeReason::Timer};
    post_command(kCommandExit);
    run_loop(state);
    EXPECT_TRUE(thread.released);
    EXPECT_FALSE(state.monitor_link.has_value());
}

TEST_F(MainLoopTest, AMonitorThreadThatDoesNotLeaveDoesNotHoldTheExit) {
    const std::size_t monitor = connect_monitor();
    state.monitor_link->wait_at_exit = true;
    // The ends stay in the fixture's monitors and nobody closes them, so the exit can finish only
    // if its wait has a limit.
    desktop.loop.wakes = {WakeReason::Timer, WakeReason::Message, WakeReason::Timer};
    post_command(kCommandExit);
    run_loop(state);  // returns although the thread's ends stay open
    EXPECT_TRUE(desktop.live_windows().empty());
    EXPECT_EQ(commands_sent(monitor), std::vector<MonitorCommand>{MonitorCommand(Shutdown{})});
}

}  // namespace
}  // namespace velora
