/*
 * Checks plan_meters, which decides at each poll which streams lose their meter and which waiting
 * ones get one. The table gives it single situations under small limits and compares the whole
 * plan. The rotation test feeds each plan back into its own state for 200 polls, so that limits
 * and fairness are tested over time. In both, a candidate has either the poll its meter opened or
 * the poll it began waiting.
 */
#include "platform/pulse/meter_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "support/case_name.h"

namespace velora::platform::pulse {
namespace {

// As the cases show, in order: at most 4 meters, at most 2 opens a poll, a meter may be handed on
// once it is 2 polls old, and one without samples once it is 5 polls old.
const MeterLimits kSmall{4, 2, 2, 5};

// The third value, the start of waiting, is a mere filler while a meter is open.
MeterCandidate held(std::uint32_t input, std::uint64_t opened) {
    return {input, opened, 0, true};
}
// A meter whose first samples have not come yet.
MeterCandidate undelivered(std::uint32_t input, std::uint64_t opened) {
    return {input, opened, 0, false};
}
// An empty opening poll is what marks a stream as having no meter.
MeterCandidate waiting(std::uint32_t input, std::uint64_t since) {
    return {input, std::nullopt, since, false};
}

struct Case {
    const char* what;
    std::vector<MeterCandidate> candidates;
    std::uint64_t poll;
    // The first list holds the streams to close and the second those to open. Order counts in the
    // comparison: closes run from the oldest meter, opens from the longest wait.
    MeterPlan expected;
};

class PlanMeters : public ::testing::TestWithParam<Case> {};

TEST_P(PlanMeters, OpensFewBoundedAndHandsOnTheOldest) {
    const Case& c = GetParam();
    EXPECT_EQ(plan_meters(c.candidates, c.poll, kSmall), c.expected);
}

// In "room for only one", three meters are held and two streams wait, so one must close: 3 - 1 + 2
// = 4. Streams 1 and 2 are equally old and the first goes. In "only the old enough", at poll 6
// stream 1 is 2 polls old and the others 1, so a single hand-over happens although two streams
// wait. Over the bound, six meters must become four, so streams 2 and 1 close at ages 1 and 0,
// below the usual hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanMeters,
    ::testing::Values(
        Case{"nothing to measure", {}, 5, {}},
        Case{"a few new streams open at once", {waiting(7, 5), waiting(8, 5)}, 5, {{}, {7, 8}}},
        Case{"no more than the opens per poll",
             {waiting(1, 5), waiting(2, 5), waiting(3, 5)},
             5,
             {{}, {1, 2}}},
        Case{"the longest waiting first", {waiting(1, 9), waiting(2, 3), waiting(3, 6)}, 9, {{}, {2, 3}}},
        Case{"room for only one",
             {held(1, 1), held(2, 1), held(3, 8), waiting(4, 8), waiting(5, 8)},
             8,
             {{1}, {4, 5}}},
        Case{"held meters stay while there is room", {held(1, 1), held(2, 2), waiting(3, 9)}, 9, {{}, {3}}},
        Case{"full, the oldest are handed on",
             {held(1, 3), held(2, 1), held(3, 5), held(4, 2), waiting(5, 4), waiting(6, 5), waiting(7, 1)},
             6,
             {{2, 4}, {7, 5}}},
        Case{"full, a meter younger than the hold keeps its stream",
             {held(1, 5), held(2, 5), held(3, 6), held(4, 6), waiting(5, 1)},
             6,
             {}},
        Case{"full, only the old enough are handed on",
             {held(1, 4), held(2, 5), held(3, 5), held(4, 5), waiting(5, 1), waiting(6, 1)},
             6,
             {{1}, {5}}},
        Case{"full, a meter waiting for its first samples keeps its stream, a younger one goes",
             {undelivered(1, 2), held(2, 2), held(3, 5), held(4, 5), waiting(5, 1)},
             6,
             {{2}, {5}}},
        Case{"full, a meter silent for too long is handed on",
             {undelivered(1, 1), held(2, 5), held(3, 5), held(4, 5), waiting(5, 1)},
             6,
             {{1}, {5}}},
        Case{"everything measured, nothing moves", {held(1, 1), held(2, 1), held(3, 1), held(4, 1)}, 50, {}},
        Case{"over the bound, the oldest close whatever their age",
             {held(1, 9), held(2, 8), held(3, 9), held(4, 9), held(5, 9), held(6, 9)},
             9,
             {{2, 1}, {}}}),
    test::CaseName{});

// Many streams against few meters, poll after poll as the backend runs it (a meter's first samples
// come one poll after it opens): the bound holds at every poll, no poll opens more than the limit,
// and every stream gets a turn, with at most one full rotation between two turns of the same stream.
TEST(PlanMetersRotation, EveryStreamGetsATurnWithinOneRotation) {
    // Handing on 16 of 32 meters a poll renews them all in two polls, which is just the hold of 2,
    // so the hold does not slow the rotation.
    const MeterLimits limits{32, 16, 2, 8};
    constexpr std::uint32_t kStreams = 200;
    std::map<std::uint32_t, MeterCandidate> state;
    for (std::uint32_t i = 0; i < kStreams; ++i) {
        // All streams begin waiting at poll 1, so the first turns are decided by ties alone.
        state[i] = {i, std::nullopt, 1};
    }
    std::map<std::uint32_t, std::uint64_t> last_turn;
    std::uint64_t longest_gap = 0;
    for (std::uint64_t poll = 1; poll <= 200; ++poll) {
        std::vector<MeterCandidate> candidates;
        for (auto& [input, c] : state) {
            // Recomputed before each plan: a meter opened at poll 5 counts as delivered from poll
            // 6. The test for an opening poll comes first, as an empty one must not be
            // dereferenced.
            c.delivered = c.opened_poll && poll > *c.opened_poll;
            candidates.push_back(c);
        }
        const MeterPlan plan = plan_meters(candidates, poll, limits);
        ASSERT_LE(plan.open.size(), limits.opens_per_poll);
        // Closes are applied before opens, as the plan counts on the freed places. A closed stream
        // starts waiting anew from this poll, which puts it behind those already waiting.
        for (const std::uint32_t input : plan.close) {
            state[input].opened_poll.reset();
            state[input].waiting_since = poll;
        }
        for (const std::uint32_t input : plan.open) {
            // Catches a plan that opens a stream whose meter is still open.
            ASSERT_FALSE(state[input].opened_poll.has_value());
            state[input].opened_poll = poll;
            // A first turn has no earlier one to measure from, so gaps count from the second.
            if (auto it = last_turn.find(input); it != last_turn.end()) {
                longest_gap = std::max(longest_gap, poll - it->second);
            }
            last_turn[input] = poll;
        }
        const auto open = std::count_if(state.begin(), state.end(), [](const auto& entry) {
            return entry.second.opened_poll.has_value();
        });
        ASSERT_LE(static_cast<std::size_t>(open), limits.max_meters) << "poll " << poll;
    }
    // A stream that never got a meter would add no gap, so the gap check below could not notice
    // it; this count does.
    EXPECT_EQ(last_turn.size(), kStreams);
    // 200 streams, 16 hand-overs a poll: a turn every 13 polls.
    EXPECT_LE(longest_gap, 13U);
}

}  // namespace
}  // namespace velora::platform::pulse
