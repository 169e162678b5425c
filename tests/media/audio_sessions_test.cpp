#include "media/audio_sessions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "platform/fake/fake_audio_sessions.h"

namespace velora {
namespace {

using platform::AudioSessionState;
using platform::fake::FakeAudioSessionSource;
using platform::fake::FakeAudioSessionSpec;
using platform::fake::FakeAudioVolume;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr std::uint32_t kOwnPid = 1;

struct SessionSpec {
    std::optional<std::uint32_t> pid;
    std::optional<std::string> path;  // none: the process cannot be opened
    AudioSessionState state = AudioSessionState::Active;
    float volume = 1.0F;
    bool muted = false;
    std::optional<float> peak = 0.0F;
    bool has_volume = true;
    bool volume_unreadable = false;
};

struct ExpectedApp {
    std::string key;
    std::string path;
    std::size_t controls = 1;
    float volume = 1.0F;
    bool muted = false;
    float peak = 0.0F;
};

struct AudioCase {
    const char* name;
    std::vector<SessionSpec> sessions;
    std::vector<ExpectedApp> apps;
    friend void PrintTo(const AudioCase& c, std::ostream* os) { *os << c.name; }
};

FakeAudioSessionSource make_source(const std::vector<SessionSpec>& specs) {
    FakeAudioSessionSource source;
    source.own_pid = kOwnPid;
    for (const auto& s : specs) {
        auto spec = std::make_shared<FakeAudioSessionSpec>();
        spec->pid = s.pid;
        spec->state = s.state;
        spec->peak = s.peak;
        spec->volume = s.has_volume ? std::make_shared<FakeAudioVolume>(s.volume, s.muted) : nullptr;
        if (spec->volume) {
            spec->volume->fail_reads = s.volume_unreadable;
        }
        if (s.pid && s.path) {
            source.process_paths[*s.pid] = *s.path;
        }
        source.sessions.push_back(spec);
    }
    return source;
}

class AudioStep : public ::testing::TestWithParam<AudioCase> {};

TEST_P(AudioStep, GroupsFiltersAndAggregates) {
    FakeAudioSessionSource source = make_source(GetParam().sessions);
    AudioApps apps = read_audio_sessions(source);
    ASSERT_EQ(apps.size(), GetParam().apps.size());
    for (const auto& want : GetParam().apps) {
        auto it = apps.find(want.key);
        ASSERT_NE(it, apps.end()) << want.key;
        const AudioApp& app = it->second;
        EXPECT_EQ(app.path, want.path);
        EXPECT_EQ(app.controls.size(), want.controls);
        EXPECT_FLOAT_EQ(app.volume, want.volume);
        EXPECT_EQ(app.muted, want.muted);
        EXPECT_FLOAT_EQ(app.peak, want.peak);
        for (const auto& c : app.controls) {
            EXPECT_TRUE(c.volume >= 0.0F && c.volume <= 1.0F);
            EXPECT_TRUE(c.peak >= 0.0F && c.peak <= 1.0F);
        }
    }
}

const std::string kChrome = R"(C:\Program Files\Google\Chrome\chrome.exe)";

INSTANTIATE_TEST_SUITE_P(
    Cases, AudioStep,
    ::testing::Values(
        AudioCase{"same_image_in_any_case_is_one_app",
                  {{10, kChrome, AudioSessionState::Active, 0.5F, false, 0.2F},
                   {11, R"(c:\program files\google\CHROME\Chrome.exe)", AudioSessionState::Active, 0.5F,
                    false, 0.4F}},
                  {{"exe:c:\\program files\\google\\chrome\\chrome.exe", kChrome, 2, 0.5F, false, 0.4F}}},
        AudioCase{"representative_is_first_active_even_after_an_inactive",
                  {{10, kChrome, AudioSessionState::Inactive, 0.2F, true, 0.9F},
                   {11, kChrome, AudioSessionState::Active, 0.7F, false, 0.3F}},
                  // the inactive session's peak is never read or counted
                  {{"exe:c:\\program files\\google\\chrome\\chrome.exe", kChrome, 2, 0.7F, false, 0.3F}}},
        AudioCase{"no_active_session_takes_the_first",
                  {{10, kChrome, AudioSessionState::Inactive, 0.2F, true},
                   {11, kChrome, AudioSessionState::Inactive, 0.7F, false}},
                  {{"exe:c:\\program files\\google\\chrome\\chrome.exe", kChrome, 2, 0.2F, true, 0.0F}}},
        AudioCase{"only_active_session_muted_has_no_peak",
                  {{10, kChrome, AudioSessionState::Active, 0.6F, true, 0.8F}},
                  {{"exe:c:\\program files\\google\\chrome\\chrome.exe", kChrome, 1, 0.6F, true, 0.0F}}},
        AudioCase{"filtered_sessions",
                  {{0, R"(C:\Windows\system32\sys.exe)"},
                   {kOwnPid, R"(C:\Apps\velora.exe)"},
                   {20, std::nullopt},
                   {21, R"(C:\Windows\System32\AUDIODG.EXE)"},
                   {22, "/usr/lib/audiodg.exe"},
                   {23, R"(C:\a.exe)", AudioSessionState::Expired},
                   {std::nullopt, R"(C:\b.exe)"},
                   {24, R"(C:\c.exe)", AudioSessionState::Active, 1.0F, false, 0.5F, false},
                   {25, ""}},
                  {}},
        AudioCase{"clamps_and_nan",
                  {{30, "/usr/bin/loud", AudioSessionState::Active, 1.7F, false, 3.0F},
                   {31, "/usr/bin/odd", AudioSessionState::Active, kNaN, false, kNaN},
                   {32, "/usr/bin/odd", AudioSessionState::Active, -0.5F, false, 0.25F}},
                  {{"exe:/usr/bin/loud", "/usr/bin/loud", 1, 1.0F, false, 1.0F},
                   // a NaN volume reads as full volume; a NaN peak is passed over
                   {"exe:/usr/bin/odd", "/usr/bin/odd", 2, 1.0F, false, 0.25F}}},
        AudioCase{"unreadable_volume_is_full_and_unmuted",
                  {{40, "/usr/bin/app", AudioSessionState::Active, 0.3F, true, 0.5F, true, true}},
                  {{"exe:/usr/bin/app", "/usr/bin/app", 1, 1.0F, false, 0.5F}}},
        AudioCase{"missing_peak_is_silence",
                  {{41, "/usr/bin/app", AudioSessionState::Active, 0.3F, false, std::nullopt}},
                  {{"exe:/usr/bin/app", "/usr/bin/app", 1, 0.3F, false, 0.0F}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AudioStep, NoDeviceGivesNoApps) {
    FakeAudioSessionSource source = make_source({{10, kChrome}});
    source.device_available = false;
    EXPECT_TRUE(read_audio_sessions(source).empty());
}

TEST(AudioStep, PeakIsReadOnlyForActiveUnmutedSessions) {
    FakeAudioSessionSource source =
        make_source({{10, kChrome, AudioSessionState::Active, 1.0F, false, 0.5F},
                     {11, kChrome, AudioSessionState::Active, 1.0F, true, 0.5F},
                     {12, kChrome, AudioSessionState::Inactive, 1.0F, false, 0.5F}});
    read_audio_sessions(source);
    EXPECT_EQ(source.sessions[0]->peak_reads, 1);
    EXPECT_EQ(source.sessions[1]->peak_reads, 0);
    EXPECT_EQ(source.sessions[2]->peak_reads, 0);
}

}  // namespace
}  // namespace velora
