#include "media/app_identity.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace velora {
namespace {

AudioApps apps_of(const std::vector<std::string>& paths) {
    AudioApps apps;
    for (const auto& path : paths) {
        AudioApp app;
        app.path = path;
        apps.emplace(exe_key(path), app);
    }
    return apps;
}

WindowInfo window(WindowHandle handle, std::string exe_path, std::string aumid, std::string title,
                  std::uint64_t z) {
    WindowInfo w;
    w.window = handle;
    w.exe_path = std::move(exe_path);
    w.aumid = std::move(aumid);
    w.title = std::move(title);
    w.z_index = z;
    return w;
}

struct IdentityCase {
    const char* what;
    std::string aumid;
    std::vector<WindowInfo> windows;
    std::vector<std::string> audio_paths;
    std::string key;
    std::optional<std::string> exe_path;
    std::optional<WindowHandle> window;
    friend void PrintTo(const IdentityCase& c, std::ostream* os) { *os << c.what; }
};

class SessionKeyTest : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(SessionKeyTest, Keys) {
    const auto& c = GetParam();
    SessionRecord record;
    record.aumid = c.aumid;
    record.title = "Lofi Beats";
    record.playing = true;
    const SessionIdentity id = session_key(record, c.windows, apps_of(c.audio_paths));
    EXPECT_EQ(id.key, c.key) << c.what;
    EXPECT_EQ(id.exe_path, c.exe_path) << c.what;
    ASSERT_EQ(id.window.has_value(), c.window.has_value()) << c.what;
    if (id.window) {
        EXPECT_EQ(id.window->window, *c.window) << c.what;
    }
}

const WindowInfo kChromeMail = window(1, "C:\\Apps\\Chrome.exe", "", "Mail - Google Chrome", 0);
const WindowInfo kChromeSong =
    window(2, "C:\\Apps\\Chrome.exe", "", "Lofi Beats - YouTube - Google Chrome", 1);
const WindowInfo kPackagedPlayer = window(3, "C:\\Program Files\\WindowsApps\\Player\\Player.exe",
                                          "Contoso.Player_8wekyb3d8bbwe!App", "Player", 2);

INSTANTIATE_TEST_SUITE_P(
    Cases, SessionKeyTest,
    ::testing::Values(IdentityCase{"window by executable stem: its best window, path case kept",
                                   "Chrome",
                                   {kChromeMail, kChromeSong},
                                   {},
                                   "exe:c:\\apps\\chrome.exe",
                                   "C:\\Apps\\Chrome.exe",
                                   2},
                      IdentityCase{"packaged id through the window's own id",
                                   "Contoso.Player_8wekyb3d8bbwe!App",
                                   {kChromeMail, kPackagedPlayer},
                                   {},
                                   "exe:c:\\program files\\windowsapps\\player\\player.exe",
                                   "C:\\Program Files\\WindowsApps\\Player\\Player.exe",
                                   3},
                      IdentityCase{"no window: the audio app of that stem",
                                   "Chrome",
                                   {},
                                   {"C:\\Apps\\firefox.exe", "C:\\Apps\\chrome.exe"},
                                   "exe:c:\\apps\\chrome.exe",
                                   "C:\\Apps\\chrome.exe",
                                   std::nullopt},
                      IdentityCase{"audio app by file name in capitals",
                                   "  CHROME.EXE ",
                                   {},
                                   {"C:\\Apps\\chrome.exe"},
                                   "exe:c:\\apps\\chrome.exe",
                                   "C:\\Apps\\chrome.exe",
                                   std::nullopt},
                      IdentityCase{"packaged id never names an audio app",
                                   "chrome!App",
                                   {},
                                   {"C:\\Apps\\chrome.exe"},
                                   "aumid:chrome!app",
                                   std::nullopt,
                                   std::nullopt},
                      IdentityCase{"nothing ties it: the id, lower-cased and untrimmed",
                                   " Vendor.Radio ",
                                   {kChromeMail},
                                   {"C:\\Apps\\chrome.exe"},
                                   "aumid: vendor.radio ",
                                   std::nullopt,
                                   std::nullopt},
                      IdentityCase{"'.exe' alone names nothing",
                                   ".exe",
                                   {},
                                   {"C:\\Apps\\.exe"},
                                   "aumid:.exe",
                                   std::nullopt,
                                   std::nullopt}));

TEST(FindAppByAumidTest, FirstInMapOrderWins) {
    // Two images with one stem in different folders: the map's (key) order decides.
    const AudioApps apps = apps_of({"D:\\b\\player.exe", "C:\\a\\Player.exe"});
    const AudioApp* app = find_app_by_aumid(apps, "player");
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->path, "C:\\a\\Player.exe");
    EXPECT_EQ(find_app_by_aumid(apps, ""), nullptr);
    EXPECT_EQ(find_app_by_aumid(apps, "   "), nullptr);
    EXPECT_EQ(find_app_by_aumid(apps, "play"), nullptr);
}

}  // namespace
}  // namespace velora
