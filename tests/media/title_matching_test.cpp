/*
 * Checks, through tables of cases, how a media entry is tied to a window or a browser tab by its
 * texts, path and application id. A score of 2, 1 or 0 for title, artist or neither ranks the
 * windows that a path or an id has already let through, and the entry-level match tries the path
 * before the id. Tab names are first stripped of browser and site suffixes and then compared with
 * the title in both directions. Test windows get the handle 100 plus their z-index, so an expected
 * 101 means the window with z-index 1.
 */
#include "media/title_matching.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velora {
namespace {

struct ScoreCase {
    const char* what;
    std::string text;
    std::string title;
    std::string artist;
    // 2 when the text contains the title, 1 when it contains only the artist, 0 when neither
    // counts.
    int expected;
    friend void PrintTo(const ScoreCase& c, std::ostream* os) { *os << c.what; }
};

class TitleScoreTest : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(TitleScoreTest, Scores) {
    const auto& c = GetParam();
    EXPECT_EQ(title_score(c.text, c.title, c.artist), c.expected) << c.what;
}

// Lengths count characters, not bytes: "晴" takes three bytes in UTF-8 but is one character, so
// that title is ignored and the artist gives 1, while "晴天" is long enough for 2. A title that is
// too short does not stop the artist from counting. The placeholder "Unknown Artist" never scores,
// even when the window shows it.
INSTANTIATE_TEST_SUITE_P(
    Cases, TitleScoreTest,
    ::testing::Values(
        ScoreCase{"title in any case", "LOFI BEATS - YouTube - Google Chrome", "Lofi Beats", "", 2},
        ScoreCase{"only the artist", "Nujabes - YouTube - Google Chrome", "Lofi Beats", "Nujabes", 1},
        ScoreCase{"title wins over artist", "Lofi Beats by Nujabes", "Lofi Beats", "Nujabes", 2},
        ScoreCase{"one-character title never matches", "a song - Chrome", "a", "", 0},
        ScoreCase{"one-character title, artist still counts", "a by Nujabes", "a", "Nujabes", 1},
        ScoreCase{"two characters are enough", "ok go", "OK", "", 2},
        ScoreCase{"unknown artist in any case is ignored", "unknown artist - player", "", "Unknown Artist",
                  0},
        ScoreCase{"title and artist are trimmed", "lofi beats", "  Lofi Beats\t", "", 2},
        ScoreCase{"blank window title", "   ", "Lofi Beats", "Nujabes", 0},
        ScoreCase{"empty media title and artist", "Lofi Beats", "", "", 0},
        ScoreCase{"full Unicode lower-casing", "ÉCOUTE - Ω", "écoute", "", 2},
        ScoreCase{"Cyrillic capitals", "ПЕСНЯ - YouTube", "песня", "", 2},
        ScoreCase{"two CJK characters", "晴天 - 周杰伦", "晴天", "", 2},
        ScoreCase{"one CJK character", "晴 - 周杰伦", "晴", "周杰伦", 1},
        ScoreCase{"no match", "Inbox - Mail", "Lofi Beats", "Nujabes", 0}));

struct StemCase {
    std::string path;
    std::string expected;
};

class ExeStemTest : public ::testing::TestWithParam<StemCase> {};

TEST_P(ExeStemTest, Stem) {
    EXPECT_EQ(exe_stem(GetParam().path), GetParam().expected) << GetParam().path;
}

// The stem is what follows the last slash of either kind, lower-cased, with one final ".exe"
// removed. So "tool.exe.bak" keeps its inner ".exe", "exe" has no dot and stays whole, and both
// ".exe" and a path ending in a separator give an empty stem.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExeStemTest,
    ::testing::Values(StemCase{"C:\\Apps\\Chrome.exe", "chrome"}, StemCase{"C:\\Apps\\CHROME.EXE", "chrome"},
                      StemCase{"/usr/bin/firefox-esr", "firefox-esr"},
                      StemCase{"C:/mixed\\dir/player.exe", "player"}, StemCase{"player.exe", "player"},
                      StemCase{".exe", ""}, StemCase{"exe", "exe"},
                      StemCase{"C:\\Apps\\tool.exe.bak", "tool.exe.bak"}, StemCase{"C:\\Apps\\", ""}));

// Sets only the two fields that the id match is tested on; the rest keep the defaults of
// WindowInfo.
WindowInfo window_of(std::string exe_path, std::string aumid = {}) {
    WindowInfo w;
    w.exe_path = std::move(exe_path);
    w.aumid = std::move(aumid);
    return w;
}

struct AumidCase {
    const char* what;
    std::string id;
    WindowInfo window;
    bool expected;
    friend void PrintTo(const AumidCase& c, std::ostream* os) { *os << c.what; }
};

class AumidMatchTest : public ::testing::TestWithParam<AumidCase> {};

TEST_P(AumidMatchTest, Matches) {
    const auto& c = GetParam();
    EXPECT_EQ(aumid_matches_window(c.id, c.window), c.expected) << c.what;
}

// The "!" makes this a packaged id, which may match a window's own id but not its executable.
const char* const kPackaged = "Contoso.MediaPlayer_8wekyb3d8bbwe!App";

// Only one ".exe" is dropped from an id: "tool.exe.exe" becomes "tool.exe", which differs from the
// stem "tool" of tool.exe, so there is no match. Blank ids are refused before the comparison
// counts, or two empty ids would be equal. "MediaPlayer!App" would equal its window's stem once
// lower-cased and is still refused, because of the "!".
INSTANTIATE_TEST_SUITE_P(
    Cases, AumidMatchTest,
    ::testing::Values(
        AumidCase{"stem of the executable", "Chrome", window_of("C:\\Apps\\chrome.exe"), true},
        AumidCase{"file name of the executable", "chrome.exe", window_of("C:\\Apps\\chrome.exe"), true},
        AumidCase{"file name in capitals", "CHROME.EXE", window_of("C:\\Apps\\chrome.exe"), true},
        AumidCase{"untrimmed id", "  chrome ", window_of("C:\\Apps\\chrome.exe"), true},
        AumidCase{"another executable", "chromium", window_of("C:\\Apps\\chrome.exe"), false},
        AumidCase{"empty id never matches", "", window_of("C:\\Apps\\chrome.exe", ""), false},
        AumidCase{"blank id never matches a blank window id", "  ", window_of("", ""), false},
        AumidCase{"same window id", "Vendor.Player", window_of("C:\\x\\host.exe", "vendor.player"), true},
        AumidCase{"window id without .exe", "player.exe", window_of("C:\\x\\host.exe", "Player"), true},
        AumidCase{"window id with .exe", "Player", window_of("C:\\x\\host.exe", "PLAYER.exe"), true},
        AumidCase{"doubled .exe: only one is dropped", "tool.exe.exe", window_of("C:\\x\\tool.exe"), false},
        AumidCase{"stem ending in .exe does not equal a shorter name", "tool.exe.exe",
                  window_of("C:\\x\\tool.exe.bak", "tool.exe"), false},
        AumidCase{"non-ASCII stem in other case", "Плеер", window_of("C:\\x\\ПЛЕЕР.EXE"), true},
        AumidCase{"packaged id, same window id", kPackaged,
                  window_of("C:\\WindowsApps\\MediaPlayer.exe", "contoso.mediaplayer_8wekyb3d8bbwe!app"),
                  true},
        AumidCase{"packaged id never matches by executable", "MediaPlayer!App",
                  window_of("C:\\WindowsApps\\mediaplayer!app"), false},
        AumidCase{"packaged id, other window id", kPackaged,
                  window_of("C:\\WindowsApps\\MediaPlayer.exe", "Contoso.Other_8wekyb3d8bbwe!App"), false}));

// The defaults describe a plain chrome window, neither minimised nor in the foreground, so a case
// spells out only what sets its windows apart.
WindowInfo ranked(std::uint64_t z, std::string title, bool minimized = false, bool foreground = false,
                  std::string exe = "C:\\Apps\\chrome.exe") {
    WindowInfo w;
    w.exe_path = std::move(exe);
    w.title = std::move(title);
    // Derived from the z-index so that a case can name its winner: z-index 2 gives handle 102.
    // Z-indexes within one list must therefore differ.
    w.window = 100 + z;
    w.z_index = z;
    w.minimized = minimized;
    w.foreground = foreground;
    return w;
}

struct RankCase {
    const char* what;
    std::vector<WindowInfo> windows;
    // The handle of the winning window, or nullopt when no window may match.
    std::optional<WindowHandle> expected;
    friend void PrintTo(const RankCase& c, std::ostream* os) { *os << c.what; }
};

class MatchByExeTest : public ::testing::TestWithParam<RankCase> {};

TEST_P(MatchByExeTest, PicksBest) {
    const auto& c = GetParam();
    // The path is asked in another letter case than the windows carry, so every match here also
    // depends on case being ignored.
    const auto found = match_window_by_exe(c.windows, "c:\\apps\\CHROME.exe", "Lofi Beats", "Nujabes");
    // Both sides must agree on having a value before the handles are compared, since an empty
    // expected value must not be dereferenced.
    ASSERT_EQ(found.has_value(), c.expected.has_value()) << c.what;
    if (found) {
        EXPECT_EQ(found->window, *c.expected) << c.what;
    }
}

// The criteria apply strictly in order: score, not minimised, foreground, lowest z-index. A later
// one only breaks a tie in those before it, so a minimised window with the title (score 2) beats a
// foreground "New Tab" (score 0). With z-indexes 3, 1, 2 and all else equal, 1 wins and gives 101,
// whatever the list order. The executable filters first, so an edge window showing the exact title
// is not ranked at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatchByExeTest,
    ::testing::Values(
        RankCase{"empty list", {}, std::nullopt},
        RankCase{"no window of the executable",
                 {ranked(0, "Lofi Beats", false, true, "C:\\Apps\\edge.exe")},
                 std::nullopt},
        RankCase{"minimised window with the title beats the rest",
                 {ranked(0, "New Tab", false, true), ranked(1, "Lofi Beats - YouTube", true)},
                 101},
        RankCase{"artist beats no match", {ranked(0, "New Tab", false, true), ranked(1, "Nujabes mix")}, 101},
        RankCase{"equal score: not minimised wins", {ranked(0, "Mail", true, true), ranked(1, "News")}, 101},
        RankCase{"then the foreground window", {ranked(0, "Mail"), ranked(1, "News", false, true)}, 101},
        RankCase{"then the topmost", {ranked(3, "Mail"), ranked(1, "News"), ranked(2, "Docs")}, 101},
        RankCase{"another executable's better title does not count",
                 {ranked(0, "Lofi Beats", false, true, "C:\\Apps\\edge.exe"), ranked(1, "Mail", true)},
                 101}));

struct PathCase {
    const char* what;
    std::string window_path;
    std::string asked;
    bool same;
    friend void PrintTo(const PathCase& c, std::ostream* os) { *os << c.what; }
};

class MatchByExePathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(MatchByExePathTest, ComparesFullyLowerCased) {
    const auto& c = GetParam();
    // One window and an empty title and artist leave the path as the only thing that decides. A
    // score of 0 is still a match.
    const std::vector<WindowInfo> windows = {ranked(0, "Player", false, false, c.window_path)};
    EXPECT_EQ(match_window_by_exe(windows, c.asked, "", "").has_value(), c.same) << c.what;
}

// Whole paths are compared, so a shared ending or file name is not enough. The Kelvin sign takes
// three bytes in UTF-8 and its lower-case "k" takes one: equal paths may differ in byte length,
// and a length check before lower-casing would reject them.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatchByExePathTest,
    ::testing::Values(
        PathCase{"ASCII case", "C:\\Apps\\Player.EXE", "c:\\apps\\player.exe", true},
        PathCase{"non-ASCII folder in other case", "C:\\MÜSIK\\Player.exe", "c:\\müsik\\PLAYER.EXE", true},
        PathCase{"Kelvin sign lower-cases to k", "C:\\\u212Aodi\\kodi.exe", "C:\\kodi\\kodi.exe", true},
        PathCase{"same file in another folder", "D:\\Apps\\Player.exe", "C:\\Apps\\Player.exe", false},
        PathCase{"longer path ending alike", "C:\\Apps\\XPlayer.exe", "Player.exe", false},
        PathCase{"shorter path", "Player.exe", "C:\\Apps\\Player.exe", false},
        PathCase{"empty path asked", "C:\\Apps\\Player.exe", "", false}));

// "Chrome" accepts windows 101 and 102 by their stem. The edge window shows the title but is
// filtered out, and 102 then wins by its title although it is minimised.
TEST(MatchByAumidTest, RanksTheWindowsTheIdAccepts) {
    std::vector<WindowInfo> windows = {
        ranked(0, "Lofi Beats", false, true, "C:\\Apps\\edge.exe"),
        ranked(1, "Mail", false, false),
        ranked(2, "Lofi Beats - YouTube", true, false),
    };
    const auto found = match_window_by_aumid(windows, "Chrome", "Lofi Beats", "");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->window, 102U);
    // A packaged id can match only through a window id, and ranked() sets none.
    EXPECT_FALSE(match_window_by_aumid(windows, "Vendor.App_x!App", "Lofi Beats", "").has_value());
}

struct ItemWindowCase {
    const char* what;
    // Without a path the match falls back to the id; without either there is no window.
    std::optional<std::string> exe_path;
    std::optional<std::string> aumid;
    PlaybackState state;
    std::optional<WindowHandle> expected;
    friend void PrintTo(const ItemWindowCase& c, std::ostream* os) { *os << c.what; }
};

class MatchItemWindowTest : public ::testing::TestWithParam<ItemWindowCase> {};

// 100: chrome, foreground, no title match. 101: chrome, minimised, shows the title. 102: the
// player's window with its own id, shows the title.
TEST_P(MatchItemWindowTest, PathFirstThenIdAndTheTitleOnlyForMedia) {
    const auto& c = GetParam();
    std::vector<WindowInfo> windows = {ranked(0, "New Tab", false, true), ranked(1, "Lofi Beats", true),
                                       ranked(2, "Lofi Beats", false, false, "C:\\Apps\\player.exe")};
    // Only window 102 carries an id. An entry with both chrome's path and this id therefore shows
    // which is tried first: 101 means the path, 102 the id.
    windows[2].aumid = "Vendor.Player";
    MediaItem item;
    item.exe_path = c.exe_path;
    item.aumid = c.aumid;
    item.state = c.state;
    item.title = "Lofi Beats";
    const auto found = match_item_window(windows, item);
    ASSERT_EQ(found.has_value(), c.expected.has_value()) << c.what;
    if (found) {
        EXPECT_EQ(found->window, *c.expected) << c.what;
    }
}

// Windows 100 and 101 share chrome's path, so the state decides between them. For audio or paused
// media the title counts and the minimised 101 wins. For NonMedia the title is left out, both
// score the same, and 100 wins because it is not minimised.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatchItemWindowTest,
    ::testing::Values(ItemWindowCase{"media: the window that shows the title", "C:\\APPS\\Chrome.exe",
                                     std::nullopt, PlaybackState::Audio, 101},
                      ItemWindowCase{"paused media still goes by the title", "C:\\Apps\\chrome.exe",
                                     std::nullopt, PlaybackState::Paused, 101},
                      ItemWindowCase{"sound only: the title is not looked at", "C:\\Apps\\chrome.exe",
                                     std::nullopt, PlaybackState::NonMedia, 100},
                      ItemWindowCase{"the path wins over the id", "C:\\Apps\\chrome.exe", "Vendor.Player",
                                     PlaybackState::Audio, 101},
                      ItemWindowCase{"the id without a path", std::nullopt, "vendor.player",
                                     PlaybackState::Audio, 102},
                      ItemWindowCase{"neither: no window", std::nullopt, std::nullopt, PlaybackState::Audio,
                                     std::nullopt}));

struct NormalizeCase {
    std::string name;
    std::string expected;
};

class NormalizeTabTitleTest : public ::testing::TestWithParam<NormalizeCase> {};

// The result is lower-cased and trimmed as well as stripped, so expected values are written in
// that form.
TEST_P(NormalizeTabTitleTest, Normalizes) {
    EXPECT_EQ(normalize_tab_title(GetParam().name), GetParam().expected) << GetParam().name;
}

// "Song | Spotify - Spotify" loses " - spotify" first and then " | spotify". In "Song - Spotify |
// Spotify" the first is not at the end when its turn comes, so it stays. " - YouTube" is trimmed
// to "- youtube" before the walk and no longer has the leading space that the suffix needs. The
// memory-use part goes with or without its colon, and the suffixes around it still go too.
INSTANTIATE_TEST_SUITE_P(Cases, NormalizeTabTitleTest,
                         ::testing::Values(
                             // The table is walked once in order: a suffix exposed by a later one stays.
                             NormalizeCase{"Trailer - YouTube - Google Chrome", "trailer"},
                             NormalizeCase{"Trailer - Google Chrome - YouTube", "trailer - google chrome"},
                             NormalizeCase{"Song \u2014 Mozilla Firefox", "song"},
                             NormalizeCase{"Song - Mozilla Firefox", "song"},
                             NormalizeCase{"Song | Spotify", "song"},
                             NormalizeCase{"Song - Spotify | Spotify", "song - spotify"},
                             NormalizeCase{"Song | Spotify - Spotify", "song"},
                             NormalizeCase{"视频 - 哔哩哔哩 - Microsoft Edge", "视频"},
                             NormalizeCase{"视频 - bilibili - 哔哩哔哩", "视频 - bilibili"},
                             NormalizeCase{"  Trailer - YouTube - 内存用量: 120 MB", "trailer"},
                             NormalizeCase{"Trailer - YouTube  - 内存用量 1.2 GB - Google Chrome", "trailer"},
                             NormalizeCase{"Trailer - YouTubeX", "trailer - youtubex"},
                             NormalizeCase{"Trailer-YouTube", "trailer-youtube"},
                             NormalizeCase{" - YouTube", "- youtube"}, NormalizeCase{"", ""}));

struct LevelCase {
    const char* what;
    std::string name;
    std::string title;
    std::string artist;
    int expected;
    friend void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.what; }
};

class TabLevelTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(TabLevelTest, Level) {
    const auto& c = GetParam();
    EXPECT_EQ(tab_level(c.name, c.title, c.artist), c.expected) << c.what;
}

// Containment of the cleaned tab name in the title needs at least three characters: "Hi" in "Hi
// there" gives 0, while "周杰伦" in "周杰伦的歌" gives 2. "ab" still reaches 2 because the tab name
// contains the title, which follows the two-character rule of title_score. Without the cleaning,
// "Interstellar Trailer - YouTube - Google Chrome" would not be found inside the official title.
INSTANTIATE_TEST_SUITE_P(
    Cases, TabLevelTest,
    ::testing::Values(
        LevelCase{"tab name contains the title", "Lofi Beats - YouTube", "Lofi Beats", "", 2},
        LevelCase{"title contains the cleaned tab name", "Interstellar Trailer",
                  "Interstellar Trailer (Official)", "", 2},
        LevelCase{"cleaned before the comparison", "Interstellar Trailer - YouTube - Google Chrome",
                  "Interstellar Trailer (Official)", "", 2},
        LevelCase{"two-character tab name gives the score only", "Hi", "Hi there", "", 0},
        LevelCase{"two-character tab name with the artist", "Hi", "Hi there", "Hi", 1},
        LevelCase{"two-character title is too short for containment", "ab - YouTube", "ab", "", 2},
        LevelCase{"artist only", "Nujabes - Topic - YouTube", "Aruarian Dance", "Nujabes", 1},
        LevelCase{"nothing in common", "Inbox", "Aruarian Dance", "Nujabes", 0},
        LevelCase{"three CJK characters both ways", "周杰伦 - 抖音", "周杰伦的歌", "", 2}));

// Runs over the real table, so a new suffix is checked without adding a case. Names are
// lower-cased before the comparison, so an entry with capitals could never match, and the leading
// space keeps "Trailer-YouTube" whole.
TEST(BrowserSuffixesTest, AreLowerCaseAndStartWithASpace) {
    for (const auto suffix : browser_title_suffixes) {
        EXPECT_EQ(suffix.front(), ' ') << suffix;
        // Also guards the order of the table: if an earlier entry were the tail of a longer one,
        // it would cut that tail first and leave the rest behind the "x".
        EXPECT_EQ(normalize_tab_title(std::string("x") + std::string(suffix)), "x") << suffix;
    }
}

}  // namespace
}  // namespace velora
