/*
 * Feeds scripted polls to update_loudness and checks which application keys come back as sustained
 * sound. Each timeline passes one history into every call, so what a poll should show depends on
 * the polls before it and their order matters. Two plain tests look into the history itself, at
 * records of silent apps and at the highest possible count.
 */
#include "media/loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace velora {
namespace {

using namespace std::chrono_literals;

const std::string kKey = "exe:/usr/bin/player";

// One poll of a timeline: when it runs, whether the app has an audio session and how loud it is,
// whether a playing session accounts for it, and whether its sound should show.
struct Poll {
    std::chrono::milliseconds at;
    std::optional<float> peak;  // none: no audio session in this poll
    bool shown;
    bool playing = false;
};

struct Timeline {
    const char* name;
    std::vector<Poll> polls;
    friend void PrintTo(const Timeline& t, std::ostream* os) { *os << t.name; }
};

class SustainedSound : public ::testing::TestWithParam<Timeline> {};

TEST_P(SustainedSound, FollowsTheTimeline) {
    // An hour past the zero instant, so no poll of a timeline falls on a default-constructed
    // Instant.
    const platform::Instant start = platform::Instant{} + 1h;
    LoudnessHistory history;
    for (const Poll& p : GetParam().polls) {
        AudioApps apps;
        // A poll without a peak leaves the key out of apps, which is not the same as silence.
        // After a quiet poll at 900 ms a loud one at 1800 ms shows, but after a poll with no audio
        // session the same loud poll counts as the first again.
        if (p.peak) {
            apps[kKey].peak = *p.peak;
        }
        KeySet playing;
        if (p.playing) {
            playing.insert(kKey);
        }
        KeySet sustained = update_loudness(history, apps, playing, start + p.at);
        EXPECT_EQ(sustained.contains(kKey), p.shown) << "poll at " << p.at.count() << " ms";
    }
}

constexpr float kLoud = 0.2F;
constexpr float kQuiet = 0.0F;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A sound shows from its second loud poll and lasts while the latest loud poll is at most 2500 ms
// old. With the last loud poll at 1800 ms, 4300 ms still shows (4300 - 1800 = 2500) and 4301 ms
// does not. A gap of 2700 ms is past the limit, so the count restarts. A poll with a playing
// session also resets it: loud at 1800 ms is then the first, and 2700 ms shows.
INSTANTIATE_TEST_SUITE_P(
    Timelines, SustainedSound,
    ::testing::Values(
        Timeline{
            "loud_once_never_shows",
            {{0ms, kLoud, false}, {900ms, kQuiet, false}, {1800ms, kQuiet, false}, {2700ms, kQuiet, false}}},
        Timeline{
            "loud_at_0_and_1800_shows_from_1800",
            {{0ms, kLoud, false}, {900ms, kQuiet, false}, {1800ms, kLoud, true}, {2700ms, kQuiet, true}}},
        Timeline{"loud_at_0_and_2700_restarts_the_count",
                 {{0ms, kLoud, false},
                  {900ms, kQuiet, false},
                  {1800ms, kQuiet, false},
                  {2700ms, kLoud, false},
                  // the count started again at 1 at 2.7 s, so one more loud poll shows it
                  {3600ms, kLoud, true}}},
        Timeline{"loud_to_1800_shows_through_4300_then_goes",
                 {{0ms, kLoud, false},
                  {900ms, kLoud, true},
                  {1800ms, kLoud, true},
                  {2700ms, kQuiet, true},
                  {3600ms, kQuiet, true},
                  {4300ms, kQuiet, true},
                  {4301ms, kQuiet, false},
                  {5200ms, kQuiet, false}}},
        Timeline{"threshold_is_inclusive", {{0ms, kLoudThreshold, false}, {900ms, kLoudThreshold, true}}},
        Timeline{"just_below_threshold_is_silence", {{0ms, 0.00099F, false}, {900ms, 0.00099F, false}}},
        Timeline{"nan_peak_is_not_loud", {{0ms, kNaN, false}, {900ms, kNaN, false}}},
        Timeline{"playing_session_accounts_for_the_sound",
                 {{0ms, kLoud, false},
                  {900ms, kLoud, false, true},
                  {1800ms, kLoud, false},
                  {2700ms, kLoud, true}}},
        Timeline{"no_audio_session_drops_the_record",
                 {{0ms, kLoud, false}, {900ms, std::nullopt, false}, {1800ms, kLoud, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SustainedSound, RecordsOfSilentAppsAreNotKept) {
    LoudnessHistory history;
    AudioApps apps;
    apps["exe:a"].peak = 0.0F;
    update_loudness(history, apps, {}, platform::Instant{});
    EXPECT_TRUE(history.empty());
}

// The record starts at the largest 32-bit count and gets one more loud poll. A wrap to 0 would
// make a long-running sound look new and hide it. One second is inside the time limit, so the
// count carries on rather than restarting at 1.
TEST(SustainedSound, LoudPollsSaturate) {
    LoudnessHistory history{{"exe:a", {platform::Instant{}, std::numeric_limits<std::uint32_t>::max()}}};
    AudioApps apps;
    apps["exe:a"].peak = 1.0F;
    KeySet sustained = update_loudness(history, apps, {}, platform::Instant{} + 1s);
    EXPECT_TRUE(sustained.contains("exe:a"));
    EXPECT_EQ(history.at("exe:a").loud_polls, std::numeric_limits<std::uint32_t>::max());
}

}  // namespace
}  // namespace velora
