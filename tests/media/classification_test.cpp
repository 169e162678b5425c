// Whole polls over fake sources: which entries appear, in which state, and how they are tied.
#include "media/classification.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "poll_fixture.h"

namespace velora {
namespace {

using namespace std::chrono_literals;
using platform::MediaPlaybackStatus;
using platform::MediaPlaybackType;
using testing::PollFixture;

// A key is "exe:" and the path in lower case. Both forms are written out, so a change to that rule
// fails the tests instead of passing along with the expectation.
const std::string kChromePath = R"(C:\Program Files\Google\Chrome\Application\chrome.exe)";
const std::string kChromeKey = R"(exe:c:\program files\google\chrome\application\chrome.exe)";
const std::string kGamePath = R"(D:\Games\Space_Game\space-game.exe)";
const std::string kGameKey = R"(exe:d:\games\space_game\space-game.exe)";

// Each test gets a new object, so the fakes and what the monitor remembers from poll to poll start
// afresh.
class Classification : public PollFixture, public ::testing::Test {};

TEST_F(Classification, SustainedSoundBecomesASoundOnlyEntryWithItsWindow) {
    auto game = audio.add(30, kGamePath, 0.4F, 0.6F);
    // The window is added with the same number 30 and the same path as the sound, which is all
    // that ties the two.
    windows.add_app_window(0x500, 30, kGamePath, "Space Game");
    // One loud poll is not yet sustained sound; the second, 900 ms later, makes the entry.
    EXPECT_TRUE(poll_at(0ms).empty());
    const auto& items = poll_at(900ms);
    ASSERT_EQ(items.size(), 1U);
    const MediaItem& e = items[0];
    EXPECT_EQ(e.key, kGameKey);
    EXPECT_EQ(e.name, "Space game");  // from the stem: separators become spaces, first letter upper
    EXPECT_EQ(e.state, PlaybackState::NonMedia);
    EXPECT_FALSE(e.controllable);
    EXPECT_TRUE(e.has_volume);
    EXPECT_FLOAT_EQ(e.volume, 0.6F);
    EXPECT_EQ(e.exe_path, kGamePath);
    EXPECT_FALSE(e.aumid.has_value());
    EXPECT_TRUE(e.title.empty() && e.artist.empty());
    EXPECT_EQ(e.window, WindowHandle{0x500});
    EXPECT_EQ(e.window_rect, (ScreenRect{0, 0, 800, 600}));
    EXPECT_TRUE(monitor.state().session_by_key.empty());
}

// A paused browser session while the browser keeps sounding: NonMedia (not controllable) from the
// second loud poll, back to Paused at the first poll more than 2.5 s after the last loud one.
struct PausedStep {
    std::chrono::milliseconds at;
    float peak;
    PlaybackState state;
};

struct PausedCase {
    const char* name;
    std::vector<PausedStep> steps;
    friend void PrintTo(const PausedCase& c, std::ostream* os) { *os << c.name; }
};

class PausedSessionWithSound : public PollFixture, public ::testing::TestWithParam<PausedCase> {};

TEST_P(PausedSessionWithSound, TurnsNonMediaAndBack) {
    // Kept so that each step can set the peak its poll will read; the session itself stays Paused
    // throughout, so the sound alone moves the state.
    auto sound = audio.add(20, kChromePath, 0.0F);
    media.add("Chrome", MediaPlaybackStatus::Paused, MediaPlaybackType::Video, "Lofi Beats", "Girl");
    for (const auto& s : GetParam().steps) {
        sound->peak = s.peak;
        poll_at(s.at);
        ASSERT_EQ(monitor.items().size(), 1U) << s.at.count();
        const MediaItem& e = monitor.items()[0];
        EXPECT_EQ(e.key, kChromeKey);
        EXPECT_EQ(e.state, s.state) << "poll at " << s.at.count() << " ms";
        EXPECT_EQ(e.controllable, s.state != PlaybackState::NonMedia);
        EXPECT_EQ(e.title, "Lofi Beats");
        EXPECT_EQ(e.aumid, "Chrome");
        EXPECT_EQ(e.name, "Google Chrome");
    }
}

using PS = PlaybackState;
// In the first case the last loud poll is at 900 ms. At 3400 ms exactly 2500 ms have passed, which
// is not more than 2.5 s, so NonMedia holds; at 4300 ms it is 3400 ms and Paused returns. The
// second case has one loud poll, with quiet ones on both sides, and never leaves Paused.
INSTANTIATE_TEST_SUITE_P(Timelines, PausedSessionWithSound,
                         ::testing::Values(PausedCase{"sound_then_silence",
                                                      {{0ms, 0.3F, PS::Paused},
                                                       {900ms, 0.3F, PS::NonMedia},
                                                       {1800ms, 0.0F, PS::NonMedia},
                                                       {3400ms, 0.0F, PS::NonMedia},
                                                       {4300ms, 0.0F, PS::Paused}}},
                                           PausedCase{"single_blip_stays_paused",
                                                      {{0ms, 0.0F, PS::Paused},
                                                       {900ms, 0.5F, PS::Paused},
                                                       {1800ms, 0.0F, PS::Paused}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Classification, PlayingAndPausedSessionOfOneBrowserGiveOneEntryWithThePlayingTitle) {
    audio.add(20, kChromePath, 0.5F);
    // The paused session comes first and the ids differ in case, so neither the order of adding
    // nor the spelling may decide which session the entry takes.
    media.add("Chrome", MediaPlaybackStatus::Paused, MediaPlaybackType::Music, "Old Song");
    auto playing = media.add("chrome", MediaPlaybackStatus::Playing, MediaPlaybackType::Video, "New Video");
    poll_at(0ms);
    const auto& items = poll_at(900ms);  // the sound is sustained by now, yet a playing session owns it
    ASSERT_EQ(items.size(), 1U);
    EXPECT_EQ(items[0].key, kChromeKey);
    EXPECT_EQ(items[0].state, PlaybackState::Video);
    EXPECT_EQ(items[0].title, "New Video");
    EXPECT_TRUE(items[0].has_volume);
    EXPECT_EQ(monitor.state().session_by_key.at(kChromeKey), playing);
    // Two loud polls have passed, yet no history is kept for an app whose session is playing.
    EXPECT_TRUE(monitor.state().loudness_history.empty());
}

TEST_F(Classification, PlayingSessionWithoutAudioAppHasNoVolume) {
    windows.add_app_window(0x700, 40, R"(C:\Users\me\Spotify\Spotify.exe)", "Song - Band");
    // No audio app exists here, so the path in the key can come only from the window, whose file
    // name matches the session's id.
    media.add("Spotify.exe", MediaPlaybackStatus::Playing, MediaPlaybackType::Music, "Song", "Band");
    const auto& items = poll_at(0ms);
    ASSERT_EQ(items.size(), 1U);
    const MediaItem& e = items[0];
    EXPECT_EQ(e.key, R"(exe:c:\users\me\spotify\spotify.exe)");
    EXPECT_EQ(e.state, PlaybackState::Audio);
    EXPECT_TRUE(e.controllable);
    // has_volume tells this filler 0 from an app really turned down to 0.
    EXPECT_FALSE(e.has_volume);
    EXPECT_FLOAT_EQ(e.volume, 0.0F);
    EXPECT_FALSE(e.muted);
    EXPECT_EQ(e.window, WindowHandle{0x700});
}

TEST_F(Classification, PlayingSessionTakesVolumeAndMuteFromItsAudioApp) {
    // A peak of 0 does not matter: the state of a playing session comes from its status and type.
    audio.add(40, R"(C:\Users\me\Spotify\Spotify.exe)", 0.0F, 0.35F, true);
    windows.add_app_window(0x700, 40, R"(C:\Users\me\Spotify\Spotify.exe)", "Song - Band");
    media.add("Spotify.exe", MediaPlaybackStatus::Playing, MediaPlaybackType::Music, "Song", "Band");
    const auto& items = poll_at(0ms);
    ASSERT_EQ(items.size(), 1U);
    EXPECT_TRUE(items[0].has_volume);
    EXPECT_FLOAT_EQ(items[0].volume, 0.35F);
    EXPECT_TRUE(items[0].muted);
}

TEST_F(Classification, SessionTiedToNothingStaysApartFromTheSoundOfItsApp) {
    audio.add(50, "/opt/player/bin/player", 0.5F);
    media.add("Contoso.Player_8wekyb3d8bbwe!App", MediaPlaybackStatus::Paused, MediaPlaybackType::Music,
              "Tune");
    // The id and the file name player do not match well enough to tie them, so the sound and the
    // session each give an entry.
    poll_at(0ms);
    const auto& items = poll_at(900ms);
    ASSERT_EQ(items.size(), 2U);
    // NonMedia ranks before Paused
    EXPECT_EQ(items[0].key, "exe:/opt/player/bin/player");
    EXPECT_EQ(items[0].state, PlaybackState::NonMedia);
    EXPECT_EQ(items[1].key, "aumid:contoso.player_8wekyb3d8bbwe!app");
    EXPECT_EQ(items[1].state, PlaybackState::Paused);
    // Made from the id: "Contoso.", the part from the underscore on and "!App" are left out.
    EXPECT_EQ(items[1].name, "Player");
    EXPECT_FALSE(items[1].exe_path.has_value());
    EXPECT_FALSE(items[1].has_volume);
}

TEST_F(Classification, SnapshotIsInStateOrderAndAnEmptyPollIsEmpty) {
    EXPECT_TRUE(poll_at(0ms).empty());
    audio.add(60, "/usr/bin/zeta", 0.5F);
    // Added in an order unlike the expected one, and polled twice so the sound of zeta is
    // sustained when the states are read.
    media.add("alpha", MediaPlaybackStatus::Paused);
    media.add("beta", MediaPlaybackStatus::Playing, MediaPlaybackType::Music);
    media.add("gamma", MediaPlaybackStatus::Playing, MediaPlaybackType::Video);
    poll_at(900ms);
    const auto& items = poll_at(1800ms);
    std::vector<PlaybackState> states;
    for (const auto& i : items) {
        states.push_back(i.state);
        // A window and its rectangle come together or not at all.
        EXPECT_EQ(i.window.has_value(), i.window_rect.has_value());
        EXPECT_EQ(i.controllable, i.state != PlaybackState::NonMedia);
    }
    EXPECT_EQ(states, (std::vector<PlaybackState>{PS::Video, PS::Audio, PS::NonMedia, PS::Paused}));
}

TEST_F(Classification, NoAudioDeviceStillReadsSessions) {
    audio.device_available = false;
    // Without a device the app list stays empty even though an app was added, so Chrome has no
    // path to tie to and is keyed by its id in lower case.
    audio.add(20, kChromePath, 0.5F);
    media.add("Chrome", MediaPlaybackStatus::Playing);
    const auto& items = poll_at(0ms);
    ASSERT_EQ(items.size(), 1U);
    EXPECT_EQ(items[0].key, "aumid:chrome");
    EXPECT_TRUE(monitor.state().audio_apps.empty());
}

TEST_F(Classification, HungSessionCannotStallThePollBeyondItsBound) {
    audio.add(20, kChromePath, 0.5F);
    // The hung session stands first, so the test also shows that the one after it is still read;
    // the hung one gives no entry.
    media.add("Hung", MediaPlaybackStatus::Playing)->hung = true;
    media.add("Chrome", MediaPlaybackStatus::Playing, MediaPlaybackType::Music, "Song");
    const auto before = clock.now();
    poll_at(0ms);
    EXPECT_LE(clock.now() - before, kSessionReadTimeout);
    ASSERT_EQ(monitor.items().size(), 1U);
    EXPECT_EQ(monitor.items()[0].title, "Song");
}

}  // namespace
}  // namespace velora
