// The poll's indexes must give exactly the answers of the matchers they stand in for: every query
// below is asked both ways over one survey that holds the awkward cases (ids with and without
// ".exe", packaged ids, blanks, letter case beyond ASCII, equal stems in other folders, ties broken
// by rank) and the answers compared.
#include "media/window_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/app_identity.h"
#include "media/title_matching.h"
#include "platform/fake/fake_window_source.h"

namespace velora {
namespace {

// The handle is 0x100 plus the rank, so a result tells which row it came from: 0x104 is row 4.
// Fields not set here, such as the rectangle, keep their defaults in every row.
WindowInfo window(std::uint64_t z, std::string exe_path, std::string aumid, std::string title,
                  bool minimized = false, bool foreground = false) {
    WindowInfo w;
    w.exe_path = std::move(exe_path);
    w.aumid = std::move(aumid);
    w.title = std::move(title);
    w.window = 0x100 + z;
    w.z_index = z;
    w.minimized = minimized;
    w.foreground = foreground;
    return w;
}

// Each row's first argument equals its position, so rank and list order agree; keep them in step
// when adding a row, since the handles asserted below depend on it. Only row 0 is in the
// foreground and only row 1 is minimised. The folder in row 12 starts with U+212A, the Kelvin
// sign, which Unicode case folding maps to a plain k. Asking for C:\kodi\KODI.exe therefore shows
// whether both sides treat that letter alike.
std::vector<WindowInfo> awkward_survey() {
    return {
        window(0, "C:\\Apps\\chrome.exe", "", "New Tab", false, true),
        window(1, "C:\\Apps\\chrome.exe", "", "Lofi Beats - YouTube", true),
        window(2, "D:\\Other\\Chrome.EXE", "", "Lofi Beats"),
        window(3, "C:\\x\\host.exe", "Vendor.Player", "Lofi Beats"),
        window(4, "C:\\x\\host.exe", "PLAYER.exe", "Nujabes"),
        window(5, "C:\\x\\tool.exe", "", "Tool"),
        window(6, "C:\\x\\tool.exe.bak", "tool.exe", "Backup"),
        window(7, "C:\\x\\ПЛЕЕР.EXE", "", "Плеер"),
        window(8, "C:\\WindowsApps\\MediaPlayer.exe", "  contoso.mediaplayer_8wekyb3d8bbwe!app ", "Film"),
        window(9, "C:\\WindowsApps\\mediaplayer!app", "", "Film"),
        window(10, "/usr/bin/firefox-esr", "firefox-esr", "Lofi Beats — Mozilla Firefox"),
        window(11, "", "", "No process"),
        window(12, "C:\\\u212Aodi\\kodi.exe", "", "Kodi"),
        window(13, "C:\\x\\.exe", "", "Only an extension"),
    };
}

// Several ids differ only in padding, letter case or suffix, so a normalising step done on one
// side alone shows up as a mismatch. "tool.exe.exe" still ends in ".exe" after one suffix is taken
// off, which tells stripping once from stripping repeatedly.
const char* const kIds[] = {"Chrome",        "chrome.exe",  "CHROME.EXE",  "  chrome ",   "chromium",
                            "",              "  ",          "Vendor.Player", "player.exe", "Player",
                            "tool.exe.exe",  "tool.exe",    "tool",        "Плеер",       "плеер.exe",
                            "Contoso.MediaPlayer_8wekyb3d8bbwe!App",       "MediaPlayer!App",
                            "firefox-esr",   "FIREFOX-ESR.exe", "kodi",    ".exe",        "exe",
                            "host"};

// Mostly surveyed paths in other letter case, plus an empty path and a bare file name without a
// folder. C:\Apps\chrome.exe belongs to two rows, so there the path alone cannot settle the
// answer.
const char* const kPaths[] = {"c:\\apps\\CHROME.exe", "C:\\Apps\\chrome.exe", "d:\\other\\chrome.exe",
                              "C:\\kodi\\KODI.exe",   "C:\\x\\tool.exe",      "C:\\x\\TOOL.EXE.BAK",
                              "",                     "/usr/bin/firefox-esr", "C:\\x\\плеер.exe",
                              "chrome.exe"};

struct Ask {
    const char* title;
    const char* artist;
};
// The titles are chosen to tie or to compete: "Lofi Beats" is the whole title of rows 2 and 3 and
// part of rows 1 and 10, "Film" belongs to rows 8 and 9, and "Nujabes" is an artist here but the
// title of row 4. The empty pair leaves the choice to the other facts of the windows.
const Ask kAsks[] = {{"Lofi Beats", "Nujabes"}, {"", ""}, {"Film", ""}, {"", "Nujabes"}};

TEST(WindowIndexTest, AnswersAsTheMatchersDoForEveryIdPathAndTitle) {
    const std::vector<WindowInfo> windows = awkward_survey();
    const WindowIndex index(windows);
    for (const Ask& ask : kAsks) {
        for (const char* id : kIds) {
            // Two empty results also compare equal, so agreement alone would not show that
            // anything was found; the fixed handles after the loops cover that. The check is not
            // fatal, so one run lists every question on which the two sides differ.
            EXPECT_EQ(index.by_aumid(id, ask.title, ask.artist),
                      match_window_by_aumid(windows, id, ask.title, ask.artist))
                << "id '" << id << "', title '" << ask.title << "'";
        }
        for (const char* path : kPaths) {
            EXPECT_EQ(index.by_exe(path, ask.title, ask.artist),
                      match_window_by_exe(windows, path, ask.title, ask.artist))
                << "path '" << path << "', title '" << ask.title << "'";
        }
    }
    // The index is not trivially empty: some of those questions found windows.
    EXPECT_EQ(index.by_aumid("Chrome", "Lofi Beats", "")->window, 0x102U);  // shown and not minimised
    // Row 4 carries the id "PLAYER.exe", which "player" reaches despite the case and suffix, and
    // its title is the artist asked for. It wins although row 3, "Vendor.Player", ranks ahead of
    // it.
    EXPECT_EQ(index.by_aumid("player", "", "Nujabes")->window, 0x104U);
}

TEST(WindowIndexTest, AnEntryGoesByItsPathThenItsIdAndItsTitleOnlyWithMedia) {
    const std::vector<WindowInfo> windows = awkward_survey();
    const WindowIndex index(windows);
    // Title and artist are filled in for all three states, so the state is the only thing that can
    // change whether they count.
    for (const auto state : {PlaybackState::Audio, PlaybackState::Paused, PlaybackState::NonMedia}) {
        for (const char* path : kPaths) {
            for (const char* id : kIds) {
                MediaItem item;
                item.state = state;
                item.title = "Lofi Beats";
                item.artist = "Nujabes";
                item.exe_path = std::string(path);
                item.aumid = std::string(id);
                EXPECT_EQ(index.for_item(item), match_item_window(windows, item)) << path << " / " << id;
                // With the path gone the same item can be found only by its id, so each id is
                // compared both behind a path and alone.
                item.exe_path.reset();
                EXPECT_EQ(index.for_item(item), match_item_window(windows, item)) << id;
            }
        }
    }
    EXPECT_FALSE(index.for_item(MediaItem{}).has_value());
}

TEST(AudioAppIndexTest, FindsTheFirstApplicationOfAStemAsTheWalkDoes) {
    AudioApps apps;
    // Two paths share the stem "player" in different folders and letter case, so the index has to
    // settle on the same one as the walk over the container.
    for (const char* path : {"C:\\a\\Player.exe", "D:\\b\\player.EXE", "C:\\c\\tool.exe.exe", "/usr/bin/mpv",
                             "C:\\d\\ПЛЕЕР.exe", "C:\\e\\.exe"}) {
        AudioApp app;
        app.path = path;
        apps.emplace(exe_key(path), app);
    }
    const AudioAppIndex index(apps);
    for (const char* id : {"player", "PLAYER.exe", "Player.exe", "tool.exe", "tool", "mpv", "MPV", " mpv ",
                           "плеер", "", ".exe", "Vendor.App_x!App", "unknown"}) {
        // Both sides return pointers, so this compares addresses: the index must give the very
        // element of apps that the walk finds, not merely an equal one. An id that matches nothing
        // must give null on both sides.
        EXPECT_EQ(index.by_aumid(id), find_app_by_aumid(apps, id)) << id;
    }
    // Fatal, because the next line dereferences the pointer.
    ASSERT_NE(index.by_aumid("mpv"), nullptr);
    EXPECT_EQ(index.by_aumid("mpv")->path, "/usr/bin/mpv");
}

// Tests change the scripted windows in place; the fake's own index of them must follow.
TEST(FakeWindowSourceTest, FollowsChangesToTheScriptedWindows) {
    platform::fake::FakeWindowSource source;
    source.add_app_window(1, 10, "/usr/bin/a", "A");
    source.add_app_window(2, 20, "/usr/bin/b", "B");
    EXPECT_EQ(source.title(2), "B");
    // The title lookup above came first on purpose: whatever the fake remembered for handle 2 is
    // now out of date, and the old handle must stop answering as well.
    source.windows[1].handle = 3;  // changed in place
    EXPECT_EQ(source.title(3), "B");
    EXPECT_FALSE(source.is_window(2));
    // The entry stays in the vector, so finding its handle is not enough; the flag has to be read
    // too.
    source.windows[0].exists = false;
    EXPECT_FALSE(source.is_window(1));
    source.add_app_window(4, 40, "/usr/bin/d", "D");  // the vector grows
    EXPECT_EQ(source.title(4), "D");
    // Erasing the first entry moves the others down by one, so handle 3 goes from position 1 to
    // position 0. A remembered position would now lead to the wrong window.
    source.windows.erase(source.windows.begin());
    EXPECT_EQ(source.title(3), "B");
    EXPECT_EQ(source.title(1), "");
}

}  // namespace
}  // namespace velora
