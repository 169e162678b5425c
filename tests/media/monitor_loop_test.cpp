// The loop's timing rules, stepped on a fake clock: the command wait jumps the clock to the next
// scripted command or to the wait's deadline, so every instant below is exact.
#include "media/monitor_loop.h"

#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "platform/fake/fake_clock.h"

namespace velora {
namespace {

using namespace std::chrono_literals;
using platform::fake::FakeClock;
using std::chrono::milliseconds;

// nullopt: the UI's command sender is dropped at that moment.
struct Event {
    // Counted from the start of the run. Events must stand in ascending order, because run() looks
    // only at the front of the script.
    milliseconds at;
    std::optional<MonitorCommand> command;
};

struct Sent {
    milliseconds at;
    int polls_before;  // polls run when this snapshot went out: tells poll sends from re-sends
    friend bool operator==(const Sent&, const Sent&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Sent& s) {
        return os << "{" << s.at.count() << "ms, poll " << s.polls_before << "}";
    }
};

// Replaces the real monitor so that the loop's timing shows alone: it counts polls, lets fake time
// pass inside each one and keeps the served commands in order. serve() leaves items_ as it was.
class RecordingWork final : public MonitorWork {
  public:
    RecordingWork(FakeClock& clock, milliseconds poll_takes) : clock_(clock), poll_takes_(poll_takes) {}
    void poll() override {
        ++polls;
        clock_.advance(poll_takes_);
        items_ = MediaSnapshot(1);
        items_[0].key = "exe:poll" + std::to_string(polls);
    }
    void serve(const MonitorCommand& command) override { served.push_back(command); }
    const MediaSnapshot& items() const override { return items_; }

    int polls = 0;
    std::vector<MonitorCommand> served;

  private:
    // Shared with run() and the loop, so a poll that takes 50 ms moves the loop's own time as
    // well. The clock must outlive this object.
    FakeClock& clock_;
    milliseconds poll_takes_;
    MediaSnapshot items_;
};

struct LoopCase {
    const char* name;
    std::vector<Event> script;
    std::vector<Sent> sent;
    milliseconds poll_takes = 0ms;
    // A negative value keeps the receiver for the whole run. With 1, the first send succeeds and
    // the second is refused.
    int receiver_gone_after = -1;  // sends that succeed before the UI's receiver is dropped
    int polls = -1;                // polls the loop ran before it ended, when it matters
    friend void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }
};

struct LoopRun {
    std::vector<Sent> sent;
    // Deadline minus the current time at the start of each wait, so a deadline already past would
    // show up as a negative entry.
    std::vector<platform::Duration> waits;
    bool ended_by_itself = false;
    int polls = 0;
    std::vector<MonitorCommand> served;
};

LoopRun run(const LoopCase& c) {
    FakeClock clock;
    const platform::Instant start = clock.now();
    RecordingWork work(clock, c.poll_takes);
    // Copied because receive pops each event as it delivers it, while the case itself is const.
    std::deque<Event> script(c.script.begin(), c.script.end());
    LoopRun out;
    int guard = 0;
    auto receive = [&](platform::Instant deadline) -> Received<MonitorCommand> {
        out.waits.push_back(deadline - clock.now());
        // Without this cap a loop that never ends would hang the whole test run. The failure is
        // recorded first, then the disconnect tells the loop to end.
        if (++guard > 100000) {
            ADD_FAILURE() << "the loop did not end";
            return {ReceiveStatus::Disconnected, std::nullopt};
        }
        // An event exactly at the deadline is received, not timed out. With a deadline of 120 ms,
        // a command at 100 ms sets the clock to 100; one at 130 ms stays queued and the clock
        // stops at 120.
        if (!script.empty() && start + script.front().at <= deadline) {
            // The maximum keeps the clock from running backwards when a poll has already gone past
            // the event's instant; such an event is delivered at the current time.
            clock.set(std::max(clock.now(), start + script.front().at));
            Event e = script.front();
            script.pop_front();
            if (!e.command) {
                return {ReceiveStatus::Disconnected, std::nullopt};
            }
            return {ReceiveStatus::Received, *e.command};
        }
        clock.set(std::max(clock.now(), deadline));
        return {ReceiveStatus::TimedOut, std::nullopt};
    };
    auto send = [&](MediaSnapshot) {
        // A refused send is not recorded, so the list holds only what the receiver got.
        if (c.receiver_gone_after >= 0 && static_cast<int>(out.sent.size()) >= c.receiver_gone_after) {
            return false;
        }
        out.sent.push_back({std::chrono::duration_cast<milliseconds>(clock.now() - start), work.polls});
        return true;
    };
    run_monitor_loop(work, clock, receive, send);
    out.ended_by_itself = guard <= 100000;
    out.polls = work.polls;
    out.served = work.served;
    return out;
}

class MonitorLoopTiming : public ::testing::TestWithParam<LoopCase> {};

TEST_P(MonitorLoopTiming, SendsAtTheExpectedInstants) {
    LoopRun r = run(GetParam());
    EXPECT_TRUE(r.ended_by_itself);
    EXPECT_EQ(r.sent, GetParam().sent);
    if (GetParam().polls >= 0) {
        EXPECT_EQ(r.polls, GetParam().polls);
    }
    // These bounds apply to every case, whatever its script: no wait may exceed the limit or start
    // with its deadline already past.
    for (auto w : r.waits) {
        EXPECT_LE(w, kLongestCommandWait);
        EXPECT_GE(w, platform::Duration::zero());
    }
}

const MonitorCommand kShutdown = Shutdown{};

// The 900 ms period runs from the last poll's send: with 50 ms polls, sends fall at 50, 950 + 50 =
// 1000 and 1900 + 50 = 1950. A playback command puts the next poll 160 ms after itself, be that
// earlier or later: 300 + 160 = 460, and 850 + 160 = 1010 although a poll was due at 900. Mute and
// volume commands re-send at once with the poll count unchanged, and the poll at 900 stays where
// it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, MonitorLoopTiming,
    ::testing::Values(
        LoopCase{
            "first_at_once_then_every_900ms", {{2000ms, kShutdown}}, {{0ms, 1}, {900ms, 2}, {1800ms, 3}}},
        LoopCase{"period_counts_from_the_send",
                 {{2100ms, kShutdown}},
                 {{50ms, 1}, {1000ms, 2}, {1950ms, 3}},
                 50ms},
        LoopCase{"play_pause_polls_160ms_later_even_without_a_session",
                 {{300ms, PlayPause{"exe:none", true}}, {1500ms, kShutdown}},
                 {{0ms, 1}, {460ms, 2}, {1360ms, 3}}},
        LoopCase{"next_track_polls_160ms_later",
                 {{300ms, NextTrack{"k"}}, {1500ms, kShutdown}},
                 {{0ms, 1}, {460ms, 2}, {1360ms, 3}}},
        LoopCase{"previous_track_polls_160ms_later_even_without_a_session",
                 {{200ms, PreviousTrack{"exe:none"}}, {1500ms, kShutdown}},
                 {{0ms, 1}, {360ms, 2}, {1260ms, 3}}},
        LoopCase{"play_pause_right_before_a_poll_still_delays_it",
                 {{850ms, PlayPause{"k", false}}, {1500ms, kShutdown}},
                 {{0ms, 1}, {1010ms, 2}}},
        LoopCase{"two_set_mute_give_two_snapshots_at_once",
                 {{300ms, SetMute{"k", true}}, {300ms, SetMute{"k", false}}, {1000ms, kShutdown}},
                 {{0ms, 1}, {300ms, 1}, {300ms, 1}, {900ms, 2}}},
        LoopCase{"set_volume_for_an_unknown_key_resends_and_keeps_the_period",
                 {{400ms, SetVolume{"exe:nobody", 0.5F}}, {1000ms, kShutdown}},
                 {{0ms, 1}, {400ms, 1}, {900ms, 2}}},
        LoopCase{"dropped_command_sender_ends_at_the_next_wait",
                 {{500ms, std::nullopt}, {2000ms, kShutdown}},
                 {{0ms, 1}},
                 0ms,
                 -1,
                 1},
        LoopCase{"shutdown_at_once", {{0ms, kShutdown}}, {{0ms, 1}}},
        LoopCase{"dropped_receiver_ends_at_the_next_poll_send", {{5000ms, kShutdown}}, {{0ms, 1}}, 0ms, 1},
        LoopCase{"dropped_receiver_ends_at_a_resend",
                 {{100ms, SetVolume{"k", 1.0F}}, {5000ms, kShutdown}},
                 {{0ms, 1}},
                 0ms,
                 1,
                 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The two commands at 100 ms must keep their script order. The event at 400 ms lies beyond the
// shutdown and must stay undelivered. The expected sends are left empty because run() does not
// compare them.
TEST(MonitorLoop, ServesCommandsInOrderAndNeverShutdown) {
    LoopCase c{"order",
               {{100ms, SetVolume{"a", 0.3F}},
                {100ms, PlayPause{"b", true}},
                {200ms, SetMute{"c", true}},
                {300ms, kShutdown},
                {400ms, SetMute{"never", true}}},
               {}};
    LoopRun r = run(c);
    EXPECT_EQ(r.served,
              (std::vector<MonitorCommand>{SetVolume{"a", 0.3F}, PlayPause{"b", true}, SetMute{"c", true}}));
}

// 900 / 120 = 7.5, so seven full slices and one shorter slice give the eight waits.
TEST(MonitorLoop, WakesAtLeastEvery120msBetweenPolls) {
    LoopRun r = run(LoopCase{"idle", {{900ms, kShutdown}}, {}});
    // 900 ms of waiting in slices of at most 120 ms
    EXPECT_GE(r.waits.size(), 8U);
}

}  // namespace
}  // namespace velora
