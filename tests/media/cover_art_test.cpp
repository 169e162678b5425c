// Covers from the session step to the entry: decoded once per change of the picture, kept in a
// bounded cache, made into the drawn copies once.
#include "media/cover_art.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "media/classification.h"
#include "media/cover_cache.h"
#include "media/media_sessions.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_media_sessions.h"
#include "platform/fake/fake_window_source.h"
#include "platform/square_downscaler.h"

namespace velora {
namespace {

using namespace std::chrono_literals;
using platform::Bitmap;
using platform::MediaPlaybackStatus;
using platform::fake::FakeClock;
using platform::fake::FakeMediaSessionSource;

Bitmap solid(int width, int height, std::uint32_t argb) {
    Bitmap b;
    b.width = width;
    b.height = height;
    b.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), argb);
    return b;
}

struct ScaleCase {
    const char* name;
    int width;
    int height;
    int max_edge;
    int edge;
    friend void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }
};

class SquareDownscale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(SquareDownscale, GivesTheCentredSquareNeverLarger) {
    const ScaleCase& c = GetParam();
    const Bitmap out = platform::downscale_square(solid(c.width, c.height, 0xFF336699), c.max_edge);
    EXPECT_EQ(out.width, c.edge);
    EXPECT_EQ(out.height, c.edge);
    for (const std::uint32_t p : out.pixels) {
        ASSERT_EQ(p, 0xFF336699U);  // averaging a flat colour keeps it, at fractional factors too
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SquareDownscale,
                         ::testing::Values(ScaleCase{"exact_half", 160, 160, 80, 80},
                                           ScaleCase{"fractional", 300, 300, 80, 80},
                                           ScaleCase{"wide_is_cut_to_square", 640, 360, 80, 80},
                                           ScaleCase{"tall_is_cut_to_square", 90, 500, 64, 64},
                                           ScaleCase{"small_is_not_enlarged", 30, 50, 80, 30},
                                           ScaleCase{"one_pixel", 1, 1, 80, 1},
                                           ScaleCase{"empty", 0, 10, 80, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SquareDownscale, AveragesAreasAndCutsTheSidesOff) {
    // 4 x 2: a red and a blue column outside the centred square, white and black inside it.
    Bitmap src = solid(4, 2, 0);
    for (int y = 0; y < 2; ++y) {
        src.pixels[static_cast<std::size_t>(y * 4 + 0)] = 0xFFFF0000;
        src.pixels[static_cast<std::size_t>(y * 4 + 1)] = 0xFFFFFFFF;
        src.pixels[static_cast<std::size_t>(y * 4 + 2)] = 0xFF000000;
        src.pixels[static_cast<std::size_t>(y * 4 + 3)] = 0xFF0000FF;
    }
    const Bitmap out = platform::downscale_square(src, 1);
    ASSERT_EQ(out.width, 1);
    EXPECT_EQ(out.pixels[0], 0xFF808080U);
}

TEST(SquareDownscale, TransparentPixelsDoNotDarkenTheColour) {
    platform::SquareDownscaler scaler(2, 2, 1);
    // Transparent black beside opaque white: half-transparent white, premultiplied.
    const std::uint8_t row[8] = {0, 0, 0, 0, 255, 255, 255, 255};
    scaler.push_rgba_row(row);
    EXPECT_FALSE(scaler.complete());
    scaler.push_rgba_row(row);
    ASSERT_TRUE(scaler.complete());
    EXPECT_EQ(scaler.finish().pixels.at(0), 0x80808080U);
}

TEST(SquareDownscale, MissingRowsGiveNothing) {
    platform::SquareDownscaler scaler(4, 4, 2);
    const std::uint8_t row[16] = {};
    scaler.push_rgba_row(row);
    EXPECT_FALSE(scaler.complete());
    EXPECT_TRUE(scaler.finish().empty());
}

TEST(CoverArt, CopiesAtBothScalesWithRoundedCorners) {
    const CoverRef art = make_cover_art("s", solid(80, 80, 0xFFFFFFFF));
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(cover_copy(*art, CoverUse::Card, 1.0F).width, 40);
    EXPECT_EQ(cover_copy(*art, CoverUse::Card, 1.5F).width, 80);
    EXPECT_EQ(cover_copy(*art, CoverUse::Card, 2.0F).width, 80);
    EXPECT_EQ(cover_copy(*art, CoverUse::Tooltip, 1.0F).width, 32);
    EXPECT_EQ(cover_copy(*art, CoverUse::Tooltip, 2.0F).width, 64);
    const Bitmap& card = cover_copy(*art, CoverUse::Card, 1.0F);
    EXPECT_EQ(platform::pixel_alpha(card.at(0, 0)), 0U);     // the corner is cut away
    EXPECT_EQ(platform::pixel_alpha(card.at(20, 0)), 255U);  // the edge's middle is whole
    EXPECT_EQ(platform::pixel_alpha(card.at(20, 20)), 255U);
    EXPECT_EQ(make_cover_art("s", Bitmap{}), nullptr);
}

TEST(CoverCache, DecodesEachSourceOnceAndRemembersFailures) {
    CoverCache cache;
    int decodes = 0;
    const auto picture = [&decodes] {
        ++decodes;
        return std::optional<Bitmap>(solid(8, 8, 0xFF000000));
    };
    const auto nothing = [&decodes] {
        ++decodes;
        return std::optional<Bitmap>();
    };
    const CoverRef a = cache.get("a", picture);
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(cache.get("a", picture), a);  // the same object: entries compare equal
    EXPECT_EQ(cache.get("broken", nothing), nullptr);
    EXPECT_EQ(cache.get("broken", nothing), nullptr);
    EXPECT_EQ(decodes, 2);
}

TEST(CoverCache, IsBoundedAndKeepsTheRecentlyUsed) {
    CoverCache cache;
    int decodes = 0;
    const auto picture = [&decodes] {
        ++decodes;
        return std::optional<Bitmap>(solid(4, 4, 0xFF000000));
    };
    cache.get("first", picture);
    for (std::size_t i = 0; i < kCoverCacheEntries * 2; ++i) {
        cache.get("first", picture);  // kept fresh by use
        cache.get("track " + std::to_string(i), picture);
    }
    EXPECT_EQ(cache.size(), kCoverCacheEntries);
    const int before = decodes;
    cache.get("first", picture);
    EXPECT_EQ(decodes, before);
    cache.get("track 0", picture);  // long evicted
    EXPECT_EQ(decodes, before + 1);
}

class CoverSessionStep : public ::testing::Test {
  protected:
    CoverSessionStep() {
        source.elapse = [this](platform::Duration d) { clock.advance(d); };
        session =
            source.add("Player", MediaPlaybackStatus::Playing, platform::MediaPlaybackType::Music, "Song");
        session->metadata->cover_source = "file:/covers/a.jpg";
        session->cover = solid(120, 120, 0xFF112233);
    }
    std::vector<SessionRecord> step() { return read_media_sessions(source, memory, clock); }

    FakeClock clock;
    FakeMediaSessionSource source;
    MediaSessionMemory memory;
    std::shared_ptr<platform::fake::FakeMediaSession> session;
};

TEST_F(CoverSessionStep, DecodesOncePerChangeOfThePicture) {
    const CoverRef first = step().at(0).cover;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(session->last_cover_edge, platform::kCoverEdgePixels);
    // Polls within the metadata period and refreshes with the same source reuse the object.
    clock.advance(1s);
    EXPECT_EQ(step().at(0).cover, first);
    clock.advance(kMetadataMaxAge);
    EXPECT_EQ(step().at(0).cover, first);
    EXPECT_EQ(session->metadata_fetches, 2);
    EXPECT_EQ(session->cover_fetches, 1);

    // A new track: the new picture replaces the old one in the same poll.
    session->metadata->cover_source = "file:/covers/b.jpg";
    session->cover = solid(120, 120, 0xFF445566);
    clock.advance(kMetadataMaxAge);
    const CoverRef second = step().at(0).cover;
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->source, "file:/covers/b.jpg");
    EXPECT_EQ(session->cover_fetches, 2);

    // Back to the first track: still in the cache, not decoded again.
    session->metadata->cover_source = "file:/covers/a.jpg";
    clock.advance(kMetadataMaxAge);
    EXPECT_EQ(step().at(0).cover, first);
    EXPECT_EQ(session->cover_fetches, 2);
}

TEST_F(CoverSessionStep, NoSourceNoCoverAndAFailedPictureIsNotAskedAgain) {
    session->metadata->cover_source.reset();
    EXPECT_EQ(step().at(0).cover, nullptr);
    EXPECT_EQ(session->cover_fetches, 0);

    session->metadata->cover_source = "file:/covers/broken.jpg";
    session->cover.reset();
    clock.advance(kMetadataMaxAge);
    EXPECT_EQ(step().at(0).cover, nullptr);
    clock.advance(kMetadataMaxAge);
    EXPECT_EQ(step().at(0).cover, nullptr);
    EXPECT_EQ(session->cover_fetches, 1);
}

TEST_F(CoverSessionStep, AHungPictureCostsItsBoundOnce) {
    session->cover_hung = true;
    const auto start = clock.now();
    EXPECT_EQ(step().at(0).cover, nullptr);
    EXPECT_EQ(clock.now() - start, kCoverTimeout);
    EXPECT_EQ(session->timeouts.back(), kCoverTimeout);
    clock.advance(kMetadataMaxAge);
    const auto again = clock.now();
    step();
    EXPECT_EQ(clock.now(), again);  // the same source is not asked for again
    EXPECT_EQ(session->cover_fetches, 1);
}

TEST_F(CoverSessionStep, SkipFlagsAndCoverReachTheEntry) {
    session->info->can_previous = false;
    session->info->can_next = true;
    MonitorState state;
    PollFacts facts;
    facts.records = read_media_sessions(source, state.media_sessions, clock);
    ASSERT_EQ(facts.records.size(), 1U);
    EXPECT_FALSE(facts.records[0].can_previous);
    EXPECT_TRUE(facts.records[0].can_next);
    platform::fake::FakeWindowSource shell;
    classify(state, std::move(facts), clock.now(), shell);
    ASSERT_EQ(state.items.size(), 1U);
    EXPECT_FALSE(state.items[0].can_previous);
    EXPECT_TRUE(state.items[0].can_next);
    ASSERT_NE(state.items[0].cover, nullptr);
    EXPECT_EQ(state.items[0].cover->source, "file:/covers/a.jpg");
}

// A backend that reads its covers off the monitor thread hands out fetches that end at a later
// look; the session step looks at them within the poll's wait and never longer.
class SplitCoverStep : public CoverSessionStep {
  protected:
    // One poll, checked against the poll's wait.
    std::vector<SessionRecord> timed_step() {
        const auto poll = clock.now();
        auto records = step();
        EXPECT_LE(clock.now() - poll, kMetadataWaitPerPoll);
        return records;
    }
};

TEST_F(SplitCoverStep, ASlowPictureHoldsNoPollAndArrivesAtALaterOne) {
    session->cover_looks_to_end = 3;
    EXPECT_EQ(timed_step().at(0).cover, nullptr);
    EXPECT_EQ(session->timeouts.back(), kCoverTimeout);  // the fetch's own bound
    clock.advance(300ms);
    EXPECT_EQ(timed_step().at(0).cover, nullptr);
    clock.advance(300ms);
    const CoverRef cover = timed_step().at(0).cover;
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->source, "file:/covers/a.jpg");
    EXPECT_EQ(session->cover_fetches, 1);
    EXPECT_TRUE(memory.pending_covers.empty());
    for (const auto w : session->cover_waits) {
        EXPECT_LE(w, kMetadataWaitPerPoll);
    }
}

TEST_F(SplitCoverStep, ANewTracksPictureReplacesTheOldOneWithoutABlankBetween) {
    session->cover_looks_to_end = 1;
    const CoverRef first = timed_step().at(0).cover;
    ASSERT_NE(first, nullptr);

    session->metadata->cover_source = "file:/covers/b.jpg";
    session->cover = solid(120, 120, 0xFF445566);
    session->cover_looks_to_end = 2;
    clock.advance(kMetadataMaxAge);
    EXPECT_EQ(timed_step().at(0).cover, first);  // the old picture until the new one is there
    clock.advance(900ms);
    const CoverRef second = timed_step().at(0).cover;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->source, "file:/covers/b.jpg");
    EXPECT_EQ(session->cover_fetches, 2);

    // A track without a picture shows none at once.
    session->metadata->cover_source.reset();
    clock.advance(kMetadataMaxAge);
    EXPECT_EQ(timed_step().at(0).cover, nullptr);
    EXPECT_EQ(session->cover_fetches, 2);
}

TEST_F(SplitCoverStep, AHungPictureIsGivenUpAtItsBoundAndNotAskedForAgain) {
    session->cover_looks_to_end = 1;
    session->cover_hung = true;
    const auto started = clock.now();
    while (clock.now() - started < kCoverTimeout) {
        EXPECT_EQ(timed_step().at(0).cover, nullptr);
        clock.advance(900ms);
    }
    EXPECT_EQ(timed_step().at(0).cover, nullptr);
    EXPECT_TRUE(memory.pending_covers.empty());
    EXPECT_EQ(session->cover_fetches_dropped, 1);  // given up, which cancels it

    // The same picture at the next metadata refreshes: remembered as one that cannot be had.
    session->cover_hung = false;
    clock.advance(kMetadataMaxAge);
    EXPECT_EQ(timed_step().at(0).cover, nullptr);
    EXPECT_EQ(session->cover_fetches, 1);
}

TEST_F(SplitCoverStep, ABusyBackendIsAskedAgainAtLaterPollsWithinTheBound) {
    session->cover_looks_to_end = 1;
    session->cover_busy_starts = 3;  // the start and the look of the first poll, then the second's
    EXPECT_EQ(timed_step().at(0).cover, nullptr);
    clock.advance(300ms);
    EXPECT_EQ(timed_step().at(0).cover, nullptr);
    clock.advance(300ms);
    const CoverRef cover = timed_step().at(0).cover;
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(session->cover_fetches, 1);
    for (const auto t : session->timeouts) {
        EXPECT_LE(t, kCoverTimeout);
    }
    EXPECT_LT(session->timeouts.back(), kCoverTimeout);  // what is left of the bound

    // A backend busy for longer than the bound: the picture counts as one that cannot be had.
    session->metadata->cover_source = "file:/covers/b.jpg";
    session->cover_busy_starts = 1000;
    clock.advance(kMetadataMaxAge);
    const auto started = clock.now();
    while (clock.now() - started < kCoverTimeout) {
        EXPECT_EQ(timed_step().at(0).cover, cover);  // the old picture meanwhile
        clock.advance(300ms);
    }
    EXPECT_EQ(timed_step().at(0).cover, nullptr);
    EXPECT_TRUE(memory.pending_covers.empty());
}

TEST_F(SplitCoverStep, APictureStillOnItsWayWhenTheTrackChangesAgainIsDropped) {
    session->cover_looks_to_end = 5;
    (void)timed_step();
    ASSERT_EQ(memory.pending_covers.size(), 1U);
    session->metadata->cover_source = "file:/covers/b.jpg";
    session->cover_looks_to_end = 1;
    clock.advance(kMetadataMaxAge);
    const CoverRef cover = timed_step().at(0).cover;
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->source, "file:/covers/b.jpg");
    EXPECT_EQ(session->cover_fetches_dropped, 1);
    EXPECT_EQ(session->cover_fetches, 2);

    // A session that goes away takes its running fetch with it.
    session->metadata->cover_source = "file:/covers/c.jpg";
    session->cover_looks_to_end = 5;
    clock.advance(kMetadataMaxAge);
    (void)timed_step();
    ASSERT_EQ(memory.pending_covers.size(), 1U);
    source.sessions.clear();
    (void)timed_step();
    EXPECT_TRUE(memory.pending_covers.empty());
    EXPECT_EQ(session->cover_fetches_dropped, 2);
}

}  // namespace
}  // namespace velora
