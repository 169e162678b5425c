#include "media/app_names.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/fake/fake_window_source.h"

namespace velora {
namespace {

struct PrettyCase {
    std::string fragment;
    std::string expected;
};

class PrettyAppNameTest : public ::testing::TestWithParam<PrettyCase> {};

TEST_P(PrettyAppNameTest, Tidies) {
    EXPECT_EQ(pretty_app_name(GetParam().fragment), GetParam().expected) << GetParam().fragment;
}

INSTANTIATE_TEST_SUITE_P(Cases, PrettyAppNameTest,
                         ::testing::Values(PrettyCase{"media-player", "Media player"},
                                           PrettyCase{"my_cool__app", "My cool app"},
                                           PrettyCase{"  spaced \t out\u3000name ", "Spaced out name"},
                                           PrettyCase{"iTunes", "ITunes"}, PrettyCase{"ßpiel", "SSpiel"},
                                           PrettyCase{"éclair", "Éclair"},
                                           PrettyCase{"网易云音乐", "网易云音乐"}, PrettyCase{"", "媒体应用"},
                                           PrettyCase{"-_- _", "媒体应用"}));

struct AumidNameCase {
    const char* what;
    std::string id;
    std::string expected;
    friend void PrintTo(const AumidNameCase& c, std::ostream* os) { *os << c.what; }
};

class AumidDisplayNameTest : public ::testing::TestWithParam<AumidNameCase> {};

TEST_P(AumidDisplayNameTest, Names) {
    const auto& c = GetParam();
    EXPECT_EQ(aumid_display_name(c.id), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AumidDisplayNameTest,
    ::testing::Values(
        AumidNameCase{"generic entry point: package product", "Contoso.media-player_8wekyb3d8bbwe!App",
                      "Media player"},
        AumidNameCase{"'Main ' with a capital and a space is generic", "Contoso.Tuner_abc123!Main ", "Tuner"},
        AumidNameCase{"named entry point: its last segment", "Contoso.Suite_abc!Contoso.Radio", "Radio"},
        AumidNameCase{"entry point without a dot", "Contoso.Suite_abc!PodcastPlayer", "PodcastPlayer"},
        AumidNameCase{"entry point ending in a dot falls back to the package", "Contoso.Suite_abc!Foo.",
                      "Suite"},
        AumidNameCase{"family without publisher part", "Contoso.Radio!App", "Radio"},
        AumidNameCase{"Spotify in any case", "SPOTIFYAB.SpotifyMusic_zpdnekdrzrea0!Spotify", "Spotify"},
        AumidNameCase{"Spotify as a plain name", "spotify.exe", "Spotify"},
        AumidNameCase{"first table hit wins", "Microsoft.ZuneMusic_8wekyb3d8bbwe!Microsoft.ZuneMusic",
                      "媒体播放器"},
        AumidNameCase{"film app", "Microsoft.ZuneVideo_8wekyb3d8bbwe!Microsoft.ZuneVideo", "电影和电视"},
        AumidNameCase{"Disney", "Disney.37853FC22B2CE_6rarf9sa4v8jt!App", "Disney+"},
        AumidNameCase{"desktop path loses .exe", "C:\\Program Files\\Tune\\tune_box.exe", "Tune box"},
        AumidNameCase{"upper-case .EXE stays", "C:\\Tools\\Player.EXE", "Player.EXE"},
        AumidNameCase{"plain id", "vlc", "Vlc"},
        AumidNameCase{"forward slashes", "/usr/share/applications/org-gnome-Music", "Org gnome Music"},
        AumidNameCase{"empty id", "", "媒体应用"}, AumidNameCase{"nothing but a bang", "!", "!"}));

class AppDisplayNameTest : public ::testing::Test {
  protected:
    std::string name(const std::string& path) { return app_display_name(path, cache, shell); }

    platform::fake::FakeWindowSource shell;
    NameCache cache;
};

TEST_F(AppDisplayNameTest, KnownExecutableInCapitals) {
    EXPECT_EQ(name("C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\MSEDGE.EXE"), "Microsoft Edge");
    EXPECT_TRUE(shell.display_name_queries.empty());
}

TEST_F(AppDisplayNameTest, ShellNameIsTrimmed) {
    shell.display_names["C:\\Apps\\tuner.exe"] = "  Tuner Deluxe \n";
    EXPECT_EQ(name("C:\\Apps\\tuner.exe"), "Tuner Deluxe");
}

struct FallbackCase {
    const char* what;
    std::string path;
    std::optional<std::string> shell_name;
    std::string expected;
    friend void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.what; }
};

class AppDisplayNameFallbackTest : public ::testing::TestWithParam<FallbackCase> {};

TEST_P(AppDisplayNameFallbackTest, Names) {
    const auto& c = GetParam();
    platform::fake::FakeWindowSource shell;
    if (c.shell_name) {
        shell.display_names[c.path] = *c.shell_name;
    }
    NameCache cache;
    EXPECT_EQ(app_display_name(c.path, cache, shell), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppDisplayNameFallbackTest,
    ::testing::Values(FallbackCase{"shell name ending in .exe", "C:\\Apps\\my_cool-player.exe",
                                   "my_cool-player.EXE", "My cool player"},
                      FallbackCase{"blank shell name", "C:\\Apps\\tuner.exe", "   ", "Tuner"},
                      FallbackCase{"shell call fails", "C:\\Apps\\radio.box.exe", std::nullopt, "Radio.box"},
                      FallbackCase{"name without a dot", "/usr/bin/rhythmbox", std::nullopt, "Rhythmbox"},
                      FallbackCase{"leading dot only: taken whole", "/opt/.hidden", std::nullopt, ".hidden"},
                      FallbackCase{"the '..' component has no stem", "C:\\Apps\\..", std::nullopt,
                                   "未知应用"},
                      FallbackCase{"stem of separators only", "C:\\Apps\\__.exe", std::nullopt, "未知应用"},
                      FallbackCase{"invalid UTF-8 in the stem is replaced", "C:\\Apps\\b\xFFr.exe",
                                   std::nullopt, "B\uFFFDr"},
                      FallbackCase{"known executable beats the shell", "D:\\chrome.exe", "Chromium Shell",
                                   "Google Chrome"}));

TEST_F(AppDisplayNameTest, CachesPerLowerCasePathAndAsksTheShellOnce) {
    shell.display_names["C:\\Apps\\Tuner.exe"] = "Tuner Deluxe";
    EXPECT_EQ(name("C:\\Apps\\Tuner.exe"), "Tuner Deluxe");
    // The shell's answer changes, or another spelling of the path comes: the cached name stays.
    shell.display_names["C:\\Apps\\Tuner.exe"] = "Renamed";
    EXPECT_EQ(name("C:\\Apps\\Tuner.exe"), "Tuner Deluxe");
    EXPECT_EQ(name("c:\\apps\\TUNER.EXE"), "Tuner Deluxe");
    EXPECT_EQ(shell.display_name_queries.size(), 1U);
    EXPECT_EQ(cache.at("c:\\apps\\tuner.exe"), "Tuner Deluxe");
}

TEST_F(AppDisplayNameTest, FallbackNamesAreCachedToo) {
    EXPECT_EQ(name("C:\\Apps\\.."), "未知应用");
    EXPECT_EQ(name("C:\\Apps\\.."), "未知应用");
    EXPECT_EQ(shell.display_name_queries.size(), 1U);
}

}  // namespace
}  // namespace velora
