/*
 * Runs the volume, mute, play/pause and track skip commands on a hand-built MonitorState and
 * checks both what reached the fake sessions and what the state then records. The commands find
 * their targets by application key, and a key they cannot resolve must leave everything untouched.
 * Play and pause run against a fake clock so that the time a hung player uses up can be measured.
 * The last tests cover forget_metadata, which links a skip to the next poll: it marks cached
 * metadata as stale, and read_media_sessions then fetches it again.
 */
#include "media/media_commands.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "media/media_sessions.h"
#include "platform/fake/fake_audio_sessions.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_media_sessions.h"

namespace velora {
namespace {

using namespace std::chrono_literals;
using platform::fake::FakeAudioVolume;
using platform::fake::FakeClock;
using platform::fake::FakeMediaSession;

const std::string kKey = "exe:/usr/bin/player";

// Describes a control both before and after a command. Only volume and muted are compared
// afterwards; active is just an input for the fixture.
struct Control {
    float volume;
    bool muted;
    bool active = true;
};

// The application's controls before and after one SetVolume.
struct VolumeCase {
    const char* name;
    // Needs at least one control, because the fixture takes the application's own values from the
    // first.
    std::vector<Control> before;
    float level;
    // One expected control for each one in before, in the same order, since the test pairs them by
    // index.
    std::vector<Control> after;
    // When false, the controls are still set, but the entry in the item list must stay at volume 0
    // and unmuted.
    bool item_has_volume = true;
    friend void PrintTo(const VolumeCase& c, std::ostream* os) { *os << c.name; }
};

// Builds a state with one application and its matching entry under kKey. The fake volumes are
// shared between the test and the application's controls, so a test can compare what was written
// to a fake with what the state claims. The two can differ when a write fails.
struct AppFixture {
    explicit AppFixture(const std::vector<Control>& controls, bool has_volume = true) {
        AudioApp app;
        app.path = "/usr/bin/player";
        for (const auto& c : controls) {
            auto v = std::make_shared<FakeAudioVolume>(c.volume, c.muted);
            volumes.push_back(v);
            app.controls.push_back(VolumeControl{v, c.volume, 0.0F, c.active, c.muted});
        }
        // The first control speaks for the whole application. With {0.2, 0.9} the application and
        // its entry start at 0.2. Calling front() on an empty list is undefined, so controls must
        // not be empty.
        app.volume = controls.front().volume;
        app.muted = controls.front().muted;
        state.audio_apps[kKey] = app;
        MediaItem item;
        item.key = kKey;
        item.has_volume = has_volume;
        // An entry without volume starts at 0 and unmuted whatever the controls hold, which lets
        // the test tell an untouched entry from an updated one.
        item.volume = has_volume ? app.volume : 0.0F;
        item.muted = has_volume && app.muted;
        state.items.push_back(item);
    }
    MonitorState state;
    std::vector<std::shared_ptr<FakeAudioVolume>> volumes;
};

class SetVolumeCommand : public ::testing::TestWithParam<VolumeCase> {};

// A new level has to arrive in four places: the fake volume, the control's recorded value, the
// application's summary and the entry. Each is checked by itself, because a command that updated
// only the fakes would leave the state showing the old level.
TEST_P(SetVolumeCommand, SetsEveryControlAndTheEntry) {
    AppFixture f(GetParam().before, GetParam().item_has_volume);
    apply_set_volume(f.state, kKey, GetParam().level);
    const AudioApp& app = f.state.audio_apps.at(kKey);
    // Stops here on a size mismatch, since the loop below indexes both lists with the same i.
    ASSERT_EQ(app.controls.size(), GetParam().after.size());
    for (std::size_t i = 0; i < app.controls.size(); ++i) {
        const Control& want = GetParam().after[i];
        EXPECT_FLOAT_EQ(f.volumes[i]->volume, want.volume) << "session " << i;
        EXPECT_EQ(f.volumes[i]->muted, want.muted) << "session " << i;
        EXPECT_FLOAT_EQ(app.controls[i].volume, want.volume);
        EXPECT_EQ(app.controls[i].muted, want.muted);
    }
    EXPECT_FLOAT_EQ(app.volume, GetParam().after.front().volume);
    EXPECT_EQ(app.muted, GetParam().after.front().muted);
    const MediaItem& item = f.state.items.front();
    if (GetParam().item_has_volume) {
        EXPECT_FLOAT_EQ(item.volume, GetParam().after.front().volume);
        EXPECT_EQ(item.muted, GetParam().after.front().muted);
    } else {
        EXPECT_FLOAT_EQ(item.volume, 0.0F);
        EXPECT_FALSE(item.muted);
    }
}

// Levels are clamped to 0 through 1, and one strictly above 0.001 also lifts the mute: 0.001 keeps
// a muted control muted, 0.0011 unmutes it. A low level never mutes by itself either, as
// below_zero_clamps ends at 0 and unmuted. Sessions with different volumes all get the same level;
// their ratio is not kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetVolumeCommand,
    ::testing::Values(
        VolumeCase{"above_one_clamps", {{0.5F, false}}, 1.7F, {{1.0F, false}}},
        VolumeCase{"below_zero_clamps", {{0.5F, false}}, -0.2F, {{0.0F, false}}},
        VolumeCase{"zero_leaves_mute_alone", {{0.5F, true}}, 0.0F, {{0.0F, true}}},
        VolumeCase{
            "half_unmutes_every_session", {{0.5F, true}, {0.2F, true}}, 0.5F, {{0.5F, false}, {0.5F, false}}},
        VolumeCase{"exactly_the_limit_does_not_unmute", {{0.5F, true}}, 0.001F, {{0.001F, true}}},
        VolumeCase{"just_above_the_limit_unmutes", {{0.5F, true}}, 0.0011F, {{0.0011F, false}}},
        VolumeCase{"two_sessions_at_different_volumes",
                   {{0.2F, false}, {0.9F, false}},
                   0.6F,
                   {{0.6F, false}, {0.6F, false}}},
        VolumeCase{"entry_without_volume_is_left_alone", {{0.5F, false}}, 0.3F, {{0.3F, false}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Comparisons with NaN are false, so a range check alone may let it through. EXPECT_FLOAT_EQ fails
// on NaN, so these checks show that neither the entry nor the control received it. A NaN in the
// entry would also make it unequal to its own copy.
TEST(SetVolumeCommand, NanLevelIsSilenceNotNan) {
    AppFixture f({{0.5F, false}});
    apply_set_volume(f.state, kKey, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(f.state.items.front().volume, 0.0F);
    EXPECT_FLOAT_EQ(f.volumes[0]->volume, 0.0F);
}

// The state follows the request, not the outcome of the write. 0.8 is above the unmute limit, so
// the entry becomes unmuted although the fake refuses the change, and the failed volume write is
// not repeated.
TEST(SetVolumeCommand, FailingCallsStillRecordTheRequestedValues) {
    AppFixture f({{0.5F, true}});
    f.volumes[0]->fail_writes = true;
    apply_set_volume(f.state, kKey, 0.8F);
    EXPECT_FLOAT_EQ(f.state.items.front().volume, 0.8F);
    EXPECT_FALSE(f.state.items.front().muted);
    EXPECT_EQ(f.volumes[0]->set_volume_calls, 1);
    // fail_writes is still set, so the mute is recorded in the control and the entry despite
    // failing too.
    apply_set_mute(f.state, kKey, true);
    EXPECT_TRUE(f.state.audio_apps.at(kKey).controls[0].muted);
    EXPECT_TRUE(f.state.items.front().muted);
}

TEST(SetMuteCommand, MutesEverySessionAndTheEntry) {
    AppFixture f({{0.5F, false}, {0.7F, false}});
    apply_set_mute(f.state, kKey, true);
    for (const auto& v : f.volumes) {
        EXPECT_TRUE(v->muted);
    }
    EXPECT_TRUE(f.state.audio_apps.at(kKey).muted);
    EXPECT_TRUE(f.state.items.front().muted);
    apply_set_mute(f.state, kKey, false);
    EXPECT_FALSE(f.volumes[1]->muted);
    EXPECT_FALSE(f.state.items.front().muted);
}

// Only the items are copied for the comparison. Neither call counter can be negative, so a sum of
// 0 proves that no write of either kind was tried.
TEST(VolumeCommands, UnknownKeyChangesNothing) {
    AppFixture f({{0.5F, true}});
    MonitorState before_items = {};
    before_items.items = f.state.items;
    apply_set_volume(f.state, "exe:/other", 0.9F);
    apply_set_mute(f.state, "exe:/other", false);
    EXPECT_EQ(f.state.items, before_items.items);
    EXPECT_EQ(f.volumes[0]->set_volume_calls + f.volumes[0]->set_mute_calls, 0);
}

// What the player answers to play or pause, and what should follow.
struct PlayCase {
    const char* name;
    bool play;
    // True means the player accepted and false that it refused; none means the call failed. Both
    // of the last two lead to one toggle.
    std::optional<bool> answer;
    // A hung player uses up its time instead of answering, so the value in answer does not count.
    bool hung;
    int toggles;
    friend void PrintTo(const PlayCase& c, std::ostream* os) { *os << c.name; }
};

class PlayPauseCommand : public ::testing::TestWithParam<PlayCase> {};

// kCommandTimeout bounds the whole command, the fallback toggle included, and not each call
// separately. A hung play call leaves no time for a toggle. Toggling then would also be risky, as
// the player might still carry out the first request and the toggle would undo it.
TEST_P(PlayPauseCommand, FallsBackToToggleWithinTheBound) {
    FakeClock clock;
    MonitorState state;
    auto session = std::make_shared<FakeMediaSession>();
    session->play_result = GetParam().answer;
    session->pause_result = GetParam().answer;
    session->hung = GetParam().hung;
    // The fake reports the time a call takes through this hook. Moving the clock by it makes a
    // hang visible to the command and to the elapsed-time check below.
    session->elapse = [&clock](platform::Duration d) { clock.advance(d); };
    state.session_by_key[kKey] = session;

    const auto start = clock.now();
    apply_play_pause(state, kKey, GetParam().play, clock);
    EXPECT_EQ(session->play_calls, GetParam().play ? 1 : 0);
    EXPECT_EQ(session->pause_calls, GetParam().play ? 0 : 1);
    EXPECT_EQ(session->toggle_calls, GetParam().toggles);
    EXPECT_LE(clock.now() - start, kCommandTimeout);
    for (auto t : session->timeouts) {
        EXPECT_LE(t, kCommandTimeout);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayPauseCommand,
                         ::testing::Values(PlayCase{"play_accepted", true, true, false, 0},
                                           PlayCase{"pause_accepted", false, true, false, 0},
                                           PlayCase{"play_rejected_toggles", true, false, false, 1},
                                           PlayCase{"pause_failed_toggles", false, std::nullopt, false, 1},
                                           PlayCase{"hung_player_is_not_toggled", true, true, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The session sits under another key, so a command that fell back to whatever session exists would
// raise one of its counters.
TEST(PlayPauseCommand, KeyWithoutSessionDoesNothing) {
    FakeClock clock;
    MonitorState state;
    auto session = std::make_shared<FakeMediaSession>();
    state.session_by_key["exe:/a"] = session;
    apply_play_pause(state, "exe:/b", true, clock);
    EXPECT_EQ(session->play_calls + session->pause_calls + session->toggle_calls, 0);
}

// A track skip goes to the session only when the last poll found that the session offers it.
struct SkipCase {
    const char* name;
    TrackSkip skip;
    bool can_previous;
    bool can_next;
    // When false, the session is left out of the state but still exists in the test, so its
    // counters can show that nothing was called.
    bool session_present;
    int previous_calls;
    int next_calls;
    friend void PrintTo(const SkipCase& c, std::ostream* os) { *os << c.name; }
};

class SkipTrackCommand : public ::testing::TestWithParam<SkipCase> {};

// Covers the offer, the call and its effect on the metadata cache together. A skip that is not
// sent must leave the cache entry fresh, or it would cause a needless fetch.
TEST_P(SkipTrackCommand, CallsTheSessionOnlyWhenOffered) {
    const SkipCase& c = GetParam();
    MonitorState state;
    auto session = std::make_shared<FakeMediaSession>();
    if (c.session_present) {
        state.session_by_key[kKey] = session;
    }
    MediaItem item;
    item.key = kKey;
    // The cache is keyed by the lower-cased id, so the item's "Player" has to find the entry
    // "player".
    item.aumid = "Player";
    item.can_previous = c.can_previous;
    item.can_next = c.can_next;
    state.items.push_back(item);
    state.media_sessions.metadata_cache["player"] = MetadataEntry{"Old song", "", std::nullopt, nullptr, {}};
    state.media_sessions.metadata_cache["other"] = MetadataEntry{"Other", "", std::nullopt, nullptr, {}};

    apply_skip_track(state, kKey, c.skip);

    EXPECT_EQ(session->previous_calls, c.previous_calls);
    EXPECT_EQ(session->next_calls, c.next_calls);
    EXPECT_EQ(session->play_calls + session->pause_calls + session->toggle_calls, 0);
    for (auto t : session->timeouts) {
        EXPECT_LE(t, kCommandTimeout);
    }
    // A skip that went out makes the next poll fetch the new track's metadata; other players keep
    // theirs, and the entry shows the old track until the new answer comes.
    const bool sent = c.previous_calls + c.next_calls > 0;
    // The entry must be marked stale, not erased, because its title is shown until the next answer
    // arrives.
    ASSERT_TRUE(state.media_sessions.metadata_cache.contains("player"));
    EXPECT_EQ(state.media_sessions.metadata_cache.at("player").stale, sent);
    EXPECT_EQ(state.media_sessions.metadata_cache.at("player").title, "Old song");
    EXPECT_FALSE(state.media_sessions.metadata_cache.at("other").stale);
}

// The two flags are checked separately: in next_not_offered the session offers previous, which
// must not let next through. The last case offers both but has no session to call.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkipTrackCommand,
    ::testing::Values(SkipCase{"next_offered", TrackSkip::Next, true, true, true, 0, 1},
                      SkipCase{"previous_offered", TrackSkip::Previous, true, true, true, 1, 0},
                      SkipCase{"next_not_offered", TrackSkip::Next, true, false, true, 0, 0},
                      SkipCase{"previous_not_offered", TrackSkip::Previous, false, true, true, 0, 0},
                      SkipCase{"no_session_under_the_key", TrackSkip::Next, true, true, false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SkipTrackCommand, UnknownKeyCallsNothing) {
    MonitorState state;
    auto session = std::make_shared<FakeMediaSession>();
    state.session_by_key[kKey] = session;
    apply_skip_track(state, kKey, TrackSkip::Next);  // no entry: nothing says the skip is offered
    apply_skip_track(state, "exe:/other", TrackSkip::Previous);
    EXPECT_EQ(session->previous_calls + session->next_calls, 0);
}

TEST(ForgetMetadata, MakesEverySessionOfTheIdDueAndDropsItsRunningFetches) {
    struct KeyCase {
        std::string key;
        bool of_the_id;
    };
    // One id can have several cache keys: the id itself, or the id followed by the separator 0x1F
    // and a suffix. "player2" and "playe" make sure that a mere shared prefix does not match. The
    // literal is joined from two parts because a 1 straight after \x1F would be read as part of
    // the hex escape.
    const std::vector<KeyCase> keys = {
        {"player", true}, {std::string("player\x1F") + "1", true}, {"player2", false}, {"playe", false}};
    MediaSessionMemory memory;
    for (const KeyCase& c : keys) {
        memory.metadata_cache[c.key] = MetadataEntry{"Song", "", std::nullopt, nullptr, {}};
        memory.pending_fetches[c.key] = PendingFetch{};
    }
    forget_metadata(memory, "Player");
    for (const KeyCase& c : keys) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(memory.metadata_cache.at(c.key).stale, c.of_the_id);
        EXPECT_EQ(memory.metadata_cache.at(c.key).title, "Song");
        // A fetch begun before the skip could still deliver the old track, so it is dropped along
        // with marking the entry stale. Fetches of other ids keep running.
        EXPECT_EQ(memory.pending_fetches.contains(c.key), !c.of_the_id);
    }
}

// After a skip the next poll asks again at once, though the entry is young, and shows the old
// track's texts and picture until the answer comes.
TEST(ForgetMetadata, TheNextPollFetchesTheNewTrackWhateverTheEntrysAge) {
    FakeClock clock;
    platform::fake::FakeMediaSessionSource source;
    auto session = source.add("Player", platform::MediaPlaybackStatus::Playing,
                              platform::MediaPlaybackType::Music, "First");
    MediaSessionMemory memory;
    ASSERT_EQ(read_media_sessions(source, memory, clock).at(0).title, "First");
    session->metadata->title = "Second";
    clock.advance(100ms);
    EXPECT_EQ(read_media_sessions(source, memory, clock).at(0).title, "First");  // young: cached
    forget_metadata(memory, "Player");
    clock.advance(100ms);
    EXPECT_EQ(read_media_sessions(source, memory, clock).at(0).title, "Second");
    // Three polls make two fetches: the first, and the one after forget_metadata, when the entry
    // is only 200 ms old. The new entry starts out fresh, otherwise each later poll would fetch
    // again.
    EXPECT_EQ(session->metadata_fetches, 2);
    EXPECT_FALSE(memory.metadata_cache.at("player").stale);
}

}  // namespace
}  // namespace velora
