/*
 * Checks the made-up snapshot that demo_sessions builds from what it finds on a system. A fake
 * system holding chosen files stands for the machine: the first test varies those files and looks
 * only at the paths, the second leaves the system bare and checks the texts, volumes, states and
 * flags. Each snapshot has three entries in a fixed order, and the tests go by index.
 */
#include "media/demo_sessions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/fake/fake_system.h"
#include "support/case_name.h"

namespace velora {
namespace {

using test::PrintTo;

constexpr const char* kEdge32 = "C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe";
constexpr const char* kEdge64 = "C:\\Program Files\\Microsoft\\Edge\\Application\\msedge.exe";
constexpr const char* kVlc64 = "C:\\Program Files\\VideoLAN\\VLC\\vlc.exe";
constexpr const char* kVlc32 = "C:\\Program Files (x86)\\VideoLAN\\VLC\\vlc.exe";

// A nullopt means that the entry is there but carries no path; what names the case in failures.
struct ProbeCase {
    const char* what;
    std::vector<const char*> installed;
    std::optional<std::string> edge;
    std::optional<std::string> vlc;
};

class DemoProbes : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(DemoProbes, TakeTheFirstExistingCandidate) {
    const ProbeCase& c = GetParam();
    platform::fake::FakeSystem system;
    for (const char* path : c.installed) {
        system.put_file(path, "MZ");
    }
    const MediaSnapshot items = demo_sessions(system);
    ASSERT_EQ(items.size(), 3U);
    EXPECT_EQ(items[0].exe_path, c.edge) << c.what;
    // The middle entry has no path in any case, whichever files exist.
    EXPECT_FALSE(items[1].exe_path.has_value()) << c.what;
    EXPECT_EQ(items[2].exe_path, c.vlc) << c.what;
}

// The two programs prefer opposite folders: Edge the 32-bit one, VLC the 64-bit one. In both cases
// with two files the winner is put in last, so the order of installing does not explain the
// result.
INSTANTIATE_TEST_SUITE_P(
    Cases, DemoProbes,
    ::testing::Values(
        ProbeCase{"nothing installed", {}, std::nullopt, std::nullopt},
        ProbeCase{"browser only in the 64-bit folder", {kEdge64}, kEdge64, std::nullopt},
        ProbeCase{"both browsers: the 32-bit folder wins", {kEdge64, kEdge32}, kEdge32, std::nullopt},
        ProbeCase{"player only in the 32-bit folder", {kVlc32}, std::nullopt, kVlc32},
        ProbeCase{"both players: the 64-bit folder wins", {kVlc32, kVlc64}, std::nullopt, kVlc64}),
    test::CaseName{});

TEST(DemoSessions, FixedEntriesInOrder) {
    platform::fake::FakeSystem system;
    const MediaSnapshot items = demo_sessions(system);
    ASSERT_EQ(items.size(), 3U);

    struct Expected {
        const char* key;
        const char* name;
        const char* title;
        float volume;
        PlaybackState state;
    };
    const Expected expected[] = {
        {"demo:edge", "Microsoft Edge", "星际穿越 · 官方预告片", 0.82F, PlaybackState::Video},
        {"demo:spotify", "Spotify", "Cornfield Chase", 0.64F, PlaybackState::Audio},
        {"demo:vlc", "VLC media player", "The Matrix (1999)", 0.45F, PlaybackState::Paused},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].key);
        EXPECT_EQ(items[i].key, expected[i].key);
        EXPECT_EQ(items[i].name, expected[i].name);
        EXPECT_EQ(items[i].title, expected[i].title);
        // Compared exactly, so the volumes must be these very float values, with no rounding on
        // the way.
        EXPECT_EQ(items[i].volume, expected[i].volume);
        EXPECT_EQ(items[i].state, expected[i].state);
        EXPECT_FALSE(items[i].window.has_value());
        EXPECT_FALSE(items[i].window_rect.has_value());
        EXPECT_FALSE(items[i].aumid.has_value());
        EXPECT_FALSE(items[i].muted);
        EXPECT_TRUE(items[i].controllable);
        EXPECT_TRUE(items[i].has_volume);
    }
    EXPECT_EQ(items[0].artist, "YouTube");
    EXPECT_FALSE(items[1].artist.empty());
    EXPECT_EQ(items[2].artist, "本地视频");
}

}  // namespace
}  // namespace velora
