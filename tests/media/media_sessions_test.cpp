/*
 * Drives read_media_sessions one poll at a time and checks the session records it returns, the
 * calls it makes and the time it spends. MediaSessionMemory carries the manager, the metadata
 * cache and any running requests from poll to poll, so each test keeps one memory for all its
 * polls. Time comes from a fake clock, which the fakes advance when a call hangs. The first half
 * uses the general fakes; the second has its own sources whose fetches and manager requests
 * stretch over several polls.
 */
#include "media/media_sessions.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_media_sessions.h"

namespace velora {
namespace {

using namespace std::chrono_literals;
using platform::MediaMetadata;
using platform::MediaPlaybackInfo;
using platform::MediaPlaybackStatus;
using platform::MediaPlaybackType;
using platform::fake::FakeClock;
using platform::fake::FakeMediaSession;
using platform::fake::FakeMediaSessionSource;

// Holds what has to survive between polls. Calling step() repeatedly within one test acts as
// successive polls of the same monitor.
class SessionStep : public ::testing::Test {
  protected:
    SessionStep() {
        // A hung call moves the clock by the time it was allowed, so the tests can measure what a
        // hang costs without really waiting.
        source.elapse = [this](platform::Duration d) { clock.advance(d); };
    }
    std::vector<SessionRecord> step() { return read_media_sessions(source, memory, clock); }

    FakeClock clock;
    FakeMediaSessionSource source;
    MediaSessionMemory memory;
};

struct FilterCase {
    const char* name;
    // None means that the id could not be read, which is a separate case from an empty or blank
    // one.
    std::optional<std::string> id;
    // None means that even the status is unreadable. A readable status with an unknown type is
    // expressed inside the value.
    std::optional<MediaPlaybackInfo> info;
    bool kept;
    bool video = false;
    friend void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }
};

class SessionFilter : public SessionStep, public ::testing::WithParamInterface<FilterCase> {};

// Each session starts out as one that would be kept, and then its id and playback info are
// replaced by those of the case.
TEST_P(SessionFilter, KeepsOnlyPlayingOrPausedSessionsWithAnId) {
    auto session = source.add("x", MediaPlaybackStatus::Playing);
    session->aumid = GetParam().id;
    session->info = GetParam().info;
    auto records = step();
    ASSERT_EQ(records.size(), GetParam().kept ? 1U : 0U);
    if (GetParam().kept) {
        EXPECT_EQ(records[0].aumid, *GetParam().id);  // untrimmed, case kept
        EXPECT_EQ(records[0].playing, GetParam().info->status == MediaPlaybackStatus::Playing);
        EXPECT_EQ(records[0].video, GetParam().video);
        // The record must carry the listed session object itself, because later commands are sent
        // through it.
        EXPECT_EQ(records[0].session, session);
    }
}

using S = MediaPlaybackStatus;
using T = MediaPlaybackType;
// Only Playing and Paused pass. An unreadable type does not drop a session; it just counts as not
// video. The blank id contains U+3000, the ideographic space, so the blank test has to go beyond
// ASCII. " Chrome " shows that trimming decides only whether an id is blank, as the record keeps
// the spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, SessionFilter,
    ::testing::Values(
        FilterCase{"playing_music", " Chrome ", MediaPlaybackInfo{S::Playing, T::Music}, true},
        FilterCase{"paused_video", "Chrome", MediaPlaybackInfo{S::Paused, T::Video}, true, true},
        FilterCase{"playing_video", "Chrome", MediaPlaybackInfo{S::Playing, T::Video}, true, true},
        FilterCase{"type_unreadable", "Chrome", MediaPlaybackInfo{S::Playing, std::nullopt}, true},
        FilterCase{"stopped", "Chrome", MediaPlaybackInfo{S::Stopped, T::Music}, false},
        FilterCase{"changing", "Chrome", MediaPlaybackInfo{S::Changing, T::Music}, false},
        FilterCase{"opened", "Chrome", MediaPlaybackInfo{S::Opened, T::Music}, false},
        FilterCase{"closed", "Chrome", MediaPlaybackInfo{S::Closed, T::Music}, false},
        FilterCase{"status_unreadable", "Chrome", std::nullopt, false},
        FilterCase{"blank_id", " \t\u3000", MediaPlaybackInfo{S::Playing, T::Music}, false},
        FilterCase{"empty_id", "", MediaPlaybackInfo{S::Playing, T::Music}, false},
        FilterCase{"id_unreadable", std::nullopt, MediaPlaybackInfo{S::Playing, T::Music}, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct MetadataCase {
    const char* name;
    // None is a failed fetch, while a fetch that worked may still have single fields missing.
    std::optional<MediaMetadata> metadata;
    std::string title;
    std::string artist;
    friend void PrintTo(const MetadataCase& c, std::ostream* os) { *os << c.name; }
};

class SessionMetadata : public SessionStep, public ::testing::WithParamInterface<MetadataCase> {};

// The record stays even when its metadata cannot be had; only its texts are empty.
TEST_P(SessionMetadata, TrimsAndFallsBackToTheAlbumArtist) {
    source.add("Spotify.exe", S::Playing)->metadata = GetParam().metadata;
    auto records = step();
    ASSERT_EQ(records.size(), 1U);
    EXPECT_EQ(records[0].title, GetParam().title);
    EXPECT_EQ(records[0].artist, GetParam().artist);
}

// The artist is trimmed before it is tested, so "   " falls back to the album artist just like an
// empty or unreadable one. The fallback is trimmed too: " Band " gives "Band". Title and artist
// are independent, so a missing title does not cost the artist.
INSTANTIATE_TEST_SUITE_P(
    Cases, SessionMetadata,
    ::testing::Values(
        MetadataCase{"trimmed", MediaMetadata{"  Song \n", " Artist ", "Album Artist"}, "Song", "Artist"},
        MetadataCase{"album_artist_fallback", MediaMetadata{"Song", "", " Band "}, "Song", "Band"},
        MetadataCase{"blank_artist_falls_back", MediaMetadata{"Song", "   ", "Band"}, "Song", "Band"},
        MetadataCase{"title_unreadable_keeps_artist", MediaMetadata{std::nullopt, "Artist", ""}, "",
                     "Artist"},
        MetadataCase{"artist_unreadable_uses_album_artist", MediaMetadata{"Song", std::nullopt, "Band"},
                     "Song", "Band"},
        MetadataCase{"fetch_failed", std::nullopt, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct CacheCase {
    // The time between the two polls, which is the age of the cached entry at the second.
    platform::Duration later;
    bool fetched_again;
};

class MetadataCacheAge : public SessionStep, public ::testing::WithParamInterface<CacheCase> {};

// The title changes between the polls, so the record shows whether it came from the cache or from
// a new fetch, and the fetch counter confirms it.
TEST_P(MetadataCacheAge, ReusesMetadataYoungerThanTheLimit) {
    auto session = source.add("App", S::Playing, T::Music, "Old");
    step();
    session->metadata->title = "New";
    clock.advance(GetParam().later);
    auto records = step();
    EXPECT_EQ(session->metadata_fetches, GetParam().fetched_again ? 2 : 1);
    EXPECT_EQ(records.at(0).title, GetParam().fetched_again ? "New" : "Old");
}

// The limit is 2200 ms and exclusive: an entry aged 2199 ms is reused, one aged 2200 ms is fetched
// again. With polls 900 ms apart, an entry serves the polls at 900 and 1800 ms and is renewed at
// 2700 ms.
INSTANTIATE_TEST_SUITE_P(Ages, MetadataCacheAge,
                         ::testing::Values(CacheCase{0ms, false}, CacheCase{2100ms, false},
                                           CacheCase{2199ms, false}, CacheCase{2200ms, true},
                                           CacheCase{5000ms, true}));

// The ids differ only in case, so both fold to "chrome". With a single cache slot for them, one
// title would overwrite the other or both sessions would be fetched at each poll.
TEST_F(SessionStep, SessionsSharingAnIdKeepTheirOwnMetadataAndLoseItWhenGone) {
    auto a = source.add("Chrome", S::Paused, T::Music, "A");
    auto b = source.add("CHROME", S::Playing, T::Music, "B");
    step();
    clock.advance(900ms);
    auto records = step();
    ASSERT_EQ(records.size(), 2U);
    // B is listed second but comes first in the records because it is playing.
    EXPECT_EQ(records[0].title, "B");
    EXPECT_EQ(records[1].title, "A");
    EXPECT_EQ(a->metadata_fetches, 1);
    EXPECT_EQ(b->metadata_fetches, 1);
    ASSERT_EQ(memory.metadata_cache.count("chrome"), 1U);

    // Leaving the listing for a single poll is enough to lose the cache entry.
    source.sessions.clear();
    step();
    EXPECT_TRUE(memory.metadata_cache.empty());

    source.sessions.push_back(a);
    clock.advance(100ms);
    step();
    EXPECT_EQ(a->metadata_fetches, 2);  // fresh, although the old entry would still be young
}

// Being listed is not enough to keep an entry. A session that the status filter rejects loses its
// metadata in the same poll.
TEST_F(SessionStep, StoppedSessionDoesNotKeepTheCacheEntry) {
    auto a = source.add("App", S::Playing);
    step();
    a->info->status = S::Stopped;
    step();
    EXPECT_TRUE(memory.metadata_cache.empty());
}

// Playing sessions move ahead of paused ones, but each group keeps the listed order, so x1 stays
// before x2 and p1 before p2.
TEST_F(SessionStep, PlayingRecordsComeFirstInListedOrder) {
    source.add("p1", S::Paused);
    source.add("x1", S::Playing);
    source.add("p2", S::Paused);
    source.add("x2", S::Playing);
    std::vector<std::string> ids;
    for (const auto& r : step()) {
        ids.push_back(r.aumid);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"x1", "x2", "p1", "p2"}));
}

// The manager is kept in memory and reused while its listings work. A failed listing gives an
// empty result for that poll and drops the manager, so the next poll requests a new one and
// recovers.
TEST_F(SessionStep, ManagerIsRequestedOnceAndAgainAfterAFailedListing) {
    source.add("App", S::Playing);
    EXPECT_EQ(step().size(), 1U);
    EXPECT_EQ(step().size(), 1U);
    EXPECT_EQ(source.manager_requests, 1);

    source.listing_failures = 1;
    EXPECT_TRUE(step().empty());
    EXPECT_EQ(memory.session_manager, nullptr);
    EXPECT_EQ(step().size(), 1U);
    EXPECT_EQ(source.manager_requests, 2);
}

// A missing manager is not remembered as a lasting failure. Each poll asks again, so sessions
// appear in the first poll after the service comes up.
TEST_F(SessionStep, UnavailableManagerGivesNoSessionsAndIsAskedForEachPoll) {
    source.add("App", S::Playing);
    source.manager_available = false;
    EXPECT_TRUE(step().empty());
    EXPECT_TRUE(step().empty());
    EXPECT_EQ(source.manager_requests, 2);
    source.manager_available = true;
    EXPECT_EQ(step().size(), 1U);
}

TEST_F(SessionStep, HungManagerRequestCostsItsBoundOnly) {
    source.manager_hung = true;
    const auto start = clock.now();
    EXPECT_TRUE(step().empty());
    // Exact equality shows that the poll waits out the bound once and spends no time on anything
    // after it.
    EXPECT_EQ(clock.now() - start, kManagerRequestTimeout);
}

// The reads of one session share a single budget: their total, and not just each call, must stay
// within kSessionReadTimeout. The hung session is listed first, so the poll has to get past it to
// reach "Fine".
TEST_F(SessionStep, HungSessionIsSkippedWithinItsBoundAndOthersStillCount) {
    auto hung = source.add("Hung", S::Playing);
    hung->hung = true;
    source.add("Fine", S::Playing);
    const auto start = clock.now();
    auto records = step();
    ASSERT_EQ(records.size(), 1U);
    EXPECT_EQ(records[0].aumid, "Fine");
    EXPECT_LE(clock.now() - start, kSessionReadTimeout);
    for (auto t : hung->timeouts) {
        EXPECT_LE(t, kSessionReadTimeout);
    }
}

// This fake spends the full kMetadataTimeout within one poll, unlike the split fetches further
// down. The session is still reported, with an empty title.
TEST_F(SessionStep, HungMetadataIsBoundedAndCachedLikeAFailure) {
    auto session = source.add("Slow", S::Playing, T::Music, "Title");
    session->metadata_hung = true;
    const auto start = clock.now();
    auto records = step();
    ASSERT_EQ(records.size(), 1U);
    EXPECT_EQ(records[0].title, "");
    EXPECT_EQ(clock.now() - start, kMetadataTimeout);

    clock.advance(900ms);
    step();
    EXPECT_EQ(session->metadata_fetches, 1);  // the failure is kept for the cache period
}

}  // namespace
}  // namespace velora

namespace velora {
namespace {

constexpr platform::Duration kPollPeriodForTest = std::chrono::milliseconds(900);

// A session whose metadata fetch is split across polls: it ends after `waits_until_done` looks
// (never when negative), and each look that finds it running costs the whole wait on the clock.
class SlowFetchSession final : public platform::MediaSession {
  public:
    // Stands for one running fetch. It refers back to its session, which therefore has to outlive
    // it.
    struct Fetch final : platform::PendingMetadata {
        SlowFetchSession& owner;
        explicit Fetch(SlowFetchSession& o) : owner(o) {}
        // Counts each destroyed fetch, whether it finished or was given up. Destroying the object
        // is how a caller cancels it.
        ~Fetch() override { ++owner.fetches_dropped; }
        // The outer optional says whether the fetch has ended, the inner one whether it brought
        // metadata. An empty outer value means still running, while a present value with nothing
        // inside would be a failure.
        std::optional<std::optional<MediaMetadata>> wait(platform::Duration wait) override {
            owner.waits.push_back(wait);
            // The current look is already in waits here. With waits_until_done at 2, the first two
            // looks find the fetch running and the third (3 > 2) gets the result; with 0 the first
            // look does. Looks are counted per session, not per fetch.
            if (owner.waits_until_done >= 0 &&
                static_cast<int>(owner.waits.size()) > owner.waits_until_done) {
                return std::optional<MediaMetadata>{MediaMetadata{"Title", "Artist", {}}};
            }
            owner.clock.advance(wait);
            return std::nullopt;
        }
    };

    SlowFetchSession(FakeClock& c, int until_done) : clock(c), waits_until_done(until_done) {}

    std::optional<std::string> source_app_user_model_id(platform::Duration) override { return "Player"; }
    std::optional<MediaPlaybackInfo> playback_info(platform::Duration) override {
        return MediaPlaybackInfo{MediaPlaybackStatus::Playing, MediaPlaybackType::Music};
    }
    // The one-call fetch gives nothing, so a title in a record can only have come through
    // start_metadata_fetch.
    std::optional<MediaMetadata> fetch_metadata(platform::Duration) override { return std::nullopt; }
    std::unique_ptr<platform::PendingMetadata> start_metadata_fetch(platform::Duration) override {
        ++fetches_started;
        return std::make_unique<Fetch>(*this);
    }
    std::optional<bool> try_play(platform::Duration) override { return true; }
    std::optional<bool> try_pause(platform::Duration) override { return true; }
    std::optional<bool> try_toggle_play_pause(platform::Duration) override { return true; }
    std::optional<bool> try_skip_previous(platform::Duration) override { return true; }
    std::optional<bool> try_skip_next(platform::Duration) override { return true; }
    std::optional<platform::Bitmap> fetch_cover(int, platform::Duration) override { return std::nullopt; }

    // A reference, so the clock must outlive the session; the tests declare it first.
    FakeClock& clock;
    int waits_until_done;
    std::vector<platform::Duration> waits;
    int fetches_started = 0;
    int fetches_dropped = 0;
};

class SlowFetchSource final : public platform::MediaSessionSource {
  public:
    // Lists the source's session while it has one.
    struct Manager final : platform::MediaSessionManager {
        // A plain pointer, because the manager owns nothing. It is kept in MediaSessionMemory
        // between polls, so the tests declare the source before the memory and the manager is
        // destroyed first.
        SlowFetchSource* source;
        explicit Manager(SlowFetchSource* s) : source(s) {}
        std::optional<std::vector<std::shared_ptr<platform::MediaSession>>> sessions(
            platform::Duration) override {
            // Reads the source's session at each call, so a session reset by a test disappears
            // from the next listing without a new manager. An empty list is still a successful
            // listing; a failed one would return none.
            std::vector<std::shared_ptr<platform::MediaSession>> list;
            if (source->session) {
                list.push_back(source->session);
            }
            return list;
        }
    };
    std::shared_ptr<platform::MediaSession> session;
    std::unique_ptr<platform::MediaSessionManager> request_manager(platform::Duration) override {
        return std::make_unique<Manager>(this);
    }
};

// The fetch never ends. Each poll may wait only its share, kMetadataWaitPerPoll, while the overall
// bound runs across polls from the start of the fetch.
TEST(SplitMetadataFetch, AHungFetchCostsEachPollAtMostItsShareAndIsDroppedAtItsBound) {
    FakeClock clock;
    auto session = std::make_shared<SlowFetchSession>(clock, -1);
    SlowFetchSource source;
    source.session = session;
    MediaSessionMemory memory;
    const platform::Instant started = clock.now();
    // The clock moves by at least one poll period per round, so the loop ends even if a poll costs
    // no time. It leaves the clock at or past the bound, and the next poll has to give the fetch
    // up.
    while (clock.now() - started < kMetadataTimeout) {
        const platform::Instant poll = clock.now();
        auto records = read_media_sessions(source, memory, clock);
        ASSERT_EQ(records.size(), 1U);
        EXPECT_EQ(records[0].title, "");  // nothing fetched yet
        EXPECT_LE(clock.now() - poll, kMetadataWaitPerPoll);
        clock.advance(kPollPeriodForTest);
    }
    (void)read_media_sessions(source, memory, clock);
    // One start over all the polls shows that each of them resumed the same fetch. Starting anew
    // would reset the bound and the fetch would never be given up.
    EXPECT_EQ(session->fetches_started, 1);
    EXPECT_EQ(session->fetches_dropped, 1);  // given up, which cancels it
    EXPECT_TRUE(memory.pending_fetches.empty());
    ASSERT_EQ(memory.metadata_cache.count("player"), 1U);  // the failure is cached like a result
    (void)read_media_sessions(source, memory, clock);
    EXPECT_EQ(session->fetches_started, 1);
}

// With 2 looks until done, the first two polls return the record with an empty title and the third
// fills it in. The session is reported all the while, so slow metadata does not delay its
// appearance.
TEST(SplitMetadataFetch, AFetchThatEndsAtALaterPollFillsTheRecordThen) {
    FakeClock clock;
    auto session = std::make_shared<SlowFetchSession>(clock, 2);
    SlowFetchSource source;
    source.session = session;
    MediaSessionMemory memory;
    EXPECT_EQ(read_media_sessions(source, memory, clock)[0].title, "");
    clock.advance(kPollPeriodForTest);
    EXPECT_EQ(read_media_sessions(source, memory, clock)[0].title, "");
    clock.advance(kPollPeriodForTest);
    auto records = read_media_sessions(source, memory, clock);
    EXPECT_EQ(records[0].title, "Title");
    EXPECT_EQ(records[0].artist, "Artist");
    EXPECT_EQ(session->fetches_started, 1);
    EXPECT_TRUE(memory.pending_fetches.empty());
}

// The running fetch is kept in memory under its session, so it has to go when the session leaves
// the listing, or it would stay there unattended.
TEST(SplitMetadataFetch, ASessionThatGoesAwayTakesItsRunningFetchWithIt) {
    FakeClock clock;
    auto session = std::make_shared<SlowFetchSession>(clock, -1);
    SlowFetchSource source;
    source.session = session;
    MediaSessionMemory memory;
    (void)read_media_sessions(source, memory, clock);
    ASSERT_EQ(memory.pending_fetches.size(), 1U);
    // Only the source lets go of the session. The test's own pointer keeps it alive, so the fetch
    // can still reach its owner when destroyed and the counter can be read afterwards.
    source.session.reset();
    (void)read_media_sessions(source, memory, clock);
    EXPECT_TRUE(memory.pending_fetches.empty());
    EXPECT_EQ(session->fetches_dropped, 1);
}

// A media service whose manager request ends after `looks_until_done` looks (never when
// negative); each look that finds it running costs the whole wait on the clock. The manager
// lists one session that answers at once.
class SlowManagerSource final : public platform::MediaSessionSource {
  public:
    // The manager's counterpart to Fetch above: destroying it cancels the request, and the counter
    // includes finished requests as well.
    struct Request final : platform::PendingManager {
        SlowManagerSource& owner;
        explicit Request(SlowManagerSource& o) : owner(o) {}
        ~Request() override { ++owner.requests_dropped; }
        // An empty outer value means that the request is still running; a present one holds the
        // answer.
        std::optional<std::unique_ptr<platform::MediaSessionManager>> wait(platform::Duration wait) override {
            owner.waits.push_back(wait);
            if (owner.looks_until_done >= 0 &&
                static_cast<int>(owner.waits.size()) > owner.looks_until_done) {
                // The manager points into owner.listing, so the source must outlive it. The return
                // statement names the base pointer type to convert the derived pointer before it
                // is wrapped in the optional.
                auto manager = std::make_unique<SlowFetchSource::Manager>(&owner.listing);
                return std::unique_ptr<platform::MediaSessionManager>(std::move(manager));
            }
            owner.clock.advance(wait);
            return std::nullopt;
        }
    };

    SlowManagerSource(FakeClock& c, int until_done) : clock(c), looks_until_done(until_done) {
        // With 0 looks until done, this session's metadata fetch ends at the first look and costs
        // no time, so the time measured in these tests belongs to the manager request alone.
        listing.session = std::make_shared<SlowFetchSession>(c, 0);
    }
    // The one-call request gives no manager, so listed sessions prove that the split request was
    // used.
    std::unique_ptr<platform::MediaSessionManager> request_manager(platform::Duration) override {
        return nullptr;
    }
    std::unique_ptr<platform::PendingManager> start_manager_request(platform::Duration) override {
        ++requests_started;
        return std::make_unique<Request>(*this);
    }

    FakeClock& clock;
    int looks_until_done;
    SlowFetchSource listing;
    std::vector<platform::Duration> waits;
    int requests_started = 0;
    int requests_dropped = 0;
};

// The manager request follows the same scheme as the metadata fetch: a small share of waiting per
// poll and one bound across all polls. Until the manager arrives, the polls return no records.
TEST(SplitManagerRequest, AHungRequestCostsEachPollAtMostItsShareAndIsCancelledAtItsBound) {
    FakeClock clock;
    SlowManagerSource source(clock, -1);
    MediaSessionMemory memory;
    const platform::Instant started = clock.now();
    while (clock.now() - started < kManagerRequestTimeout) {
        const platform::Instant poll = clock.now();
        EXPECT_TRUE(read_media_sessions(source, memory, clock).empty());
        EXPECT_LE(clock.now() - poll, kManagerWaitPerPoll);
        // Within the bound the request must stay alive between polls, as dropping it would throw
        // away the time already waited.
        EXPECT_EQ(source.requests_dropped, 0);
        clock.advance(kPollPeriodForTest);
    }
    // The first poll past the bound gives the request up, which cancels it; the next asks again.
    EXPECT_TRUE(read_media_sessions(source, memory, clock).empty());
    // Still 1, so the poll that gives up does not start a new request itself.
    EXPECT_EQ(source.requests_started, 1);
    EXPECT_EQ(source.requests_dropped, 1);
    EXPECT_EQ(memory.pending_manager, nullptr);
    clock.advance(kPollPeriodForTest);
    (void)read_media_sessions(source, memory, clock);
    EXPECT_EQ(source.requests_started, 2);
}

// The third look (3 > 2) brings the manager, and that same poll already lists the session instead
// of leaving it to the next one.
TEST(SplitManagerRequest, ARequestThatEndsAtALaterPollListsTheSessionsThenAndIsKept) {
    FakeClock clock;
    SlowManagerSource source(clock, 2);
    MediaSessionMemory memory;
    EXPECT_TRUE(read_media_sessions(source, memory, clock).empty());
    clock.advance(kPollPeriodForTest);
    EXPECT_TRUE(read_media_sessions(source, memory, clock).empty());
    clock.advance(kPollPeriodForTest);
    auto records = read_media_sessions(source, memory, clock);
    ASSERT_EQ(records.size(), 1U);
    EXPECT_EQ(records[0].aumid, "Player");
    EXPECT_NE(memory.session_manager, nullptr);
    clock.advance(kPollPeriodForTest);
    // The fourth poll lists through the kept manager, which is why the number of requests stays at
    // 1.
    EXPECT_EQ(read_media_sessions(source, memory, clock).size(), 1U);
    EXPECT_EQ(source.requests_started, 1);
}

}  // namespace
}  // namespace velora
