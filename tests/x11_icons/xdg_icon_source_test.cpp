/*
 * Runs XdgIconSource on a small desktop written to disk and checks which picture it returns for an
 * executable or an app id. The fixture gives its pictures flat colours, so size and centre pixel
 * together tell which file was used. A fake window icon source stands behind the files as the last
 * resort and records what it is asked, which shows when the search left the disk. Desktop entries
 * are read once per source, so a test that adds one later needs a new source to see it. The last
 * table checks the search folders worked out from environment variables, supplied by a lookup
 * function in place of the real environment.
 */
#include "platform/xdg/xdg_icon_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "icon_files.h"
#include "platform/fake/fake_icon_source.h"
#include "support/case_name.h"

namespace velora::platform::xdg {
namespace {

using test::index_theme;
using test::write_png;
using test::write_svg;
using test::write_text;

// Opaque colours that mark where a picture came from. The lookup cases compare them with the
// centre pixel.
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kAmber = 0xFFFFB000;
constexpr std::uint32_t kWindowIcon = 0xFF123456;

// A small but complete desktop: entries, the theme "Current" inheriting "Parent", hicolor, and
// the executables the lookups name (the executable route needs an existing file).
class XdgIcons : public ::testing::Test {
  protected:
    void SetUp() override {
        auto apps = d.data() / "applications";
        auto icons = d.icons();
        write_text(apps / "mpv.desktop", "[Desktop Entry]\nType=Application\nExec=mpv -- %U\nIcon=mpv\n");
        // Exec names a wrapper and not chromium-browser, so only StartupWMClass, compared without
        // regard to case, ties that executable to this entry.
        write_text(
            apps / "chromium.desktop",
            "[Desktop "
            "Entry]\nExec=/usr/bin/chromium-wrapper\nIcon=chromium\nStartupWMClass=Chromium-browser\n");
        write_text(apps / "org.example.Player.desktop",
                   "[Desktop Entry]\nExec=xplayer\nIcon=org.example.Player\n");
        // The folder name holds a space, which must survive the reading of the Icon value.
        write_text(apps / "absolute.desktop", "[Desktop Entry]\nExec=absapp\nIcon=" +
                                                  (d.dir.path() / "opt/abs app/icon.png").string() + "\n");
        write_text(apps / "vector.desktop",
                   "[Desktop Entry]\nExec=vecapp\nIcon=" + (d.dir.path() / "opt/vec.svg").string() + "\n");
        write_text(apps / "broken.desktop", "[Desktop Entry]\nExec=brokenapp\nIcon=broken\n");
        write_text(apps / "ghost.desktop", "[Desktop Entry]\nExec=ghost\nIcon=ghost-icon\n");
        // The icon name climbs out of the folder it is looked up in, and the lookup for it must
        // end without a picture.
        write_text(apps / "escape.desktop",
                   "[Desktop Entry]\nExec=escapee\nIcon=../../../opt/abs app/icon\n");
        // No case asks for this entry by name. It lies among the others so that the lookups run
        // with it in the folder.
        std::filesystem::copy_file(std::string(VELORA_TEST_INPUTS) + "/garbled.desktop",
                                   apps / "garbled.desktop");

        // Current has a single 48 x 48 folder and takes the rest from Parent. The chromium icon
        // lies only in Parent, and mpv and toolname only in hicolor, so the search must go through
        // all three themes.
        write_text(icons / "Current/index.theme", index_theme({"48x48/apps"}, "Parent"));
        write_text(icons / "Parent/index.theme", index_theme({"scalable/apps"}));
        write_text(icons / "hicolor/index.theme", index_theme({"48x48/apps", "256x256/apps"}));
        // The same icon in two sizes and two colours: a lookup has to return the green 256, not
        // the red 48.
        write_png(icons / "hicolor/48x48/apps/mpv.png", 48, 48, kRed);
        write_png(icons / "hicolor/256x256/apps/mpv.png", 256, 256, kGreen);
        write_svg(icons / "Parent/scalable/apps/chromium.svg", "#0000ff");
        write_png(icons / "Current/48x48/apps/org.example.Player.png", 48, 48, kAmber);
        write_png(icons / "hicolor/48x48/apps/toolname.png", 48, 48, kBlue);
        // The file exists under the right name but cannot be decoded, which is a different case
        // from a missing one.
        write_text(icons / "hicolor/48x48/apps/broken.png", "not a picture");
        write_png(d.dir.path() / "opt/abs app/icon.png", 64, 64, kAmber);
        write_svg(d.dir.path() / "opt/vec.svg", "#00ff00", 32);

        // The files need only exist. "not-installed" and "gone-away" are left out on purpose, as
        // their tests count on a missing executable.
        for (const char* exe : {"mpv", "chromium-browser", "xplayer", "absapp", "vecapp", "brokenapp",
                                "ghost", "toolname", "escapee"}) {
            // toolname has no desktop entry above, so only its own name can lead to an icon.
            write_text(bin(exe), "#!/bin/sh\n");
        }
        auto windows = std::make_unique<fake::FakeIconSource>();
        windows->set_executable_icon(bin("ghost"), fake::solid_bitmap(32, 32, kWindowIcon));
        windows->set_app_id_icon("ghost-window", fake::solid_bitmap(32, 32, kWindowIcon));
        // The plain pointer is taken before the move hands ownership to `source`, and is valid
        // only as long as `source` lives.
        window_icons = windows.get();
        source = std::make_unique<XdgIconSource>(d.locations(), "Current", std::move(windows));
    }

    std::string bin(const char* name) const { return (d.dir.path() / "bin" / name).string(); }

    test::FakeDesktop d;
    fake::FakeIconSource* window_icons = nullptr;
    std::unique_ptr<XdgIconSource> source;
};

struct SourceCase {
    const char* what;
    bool by_executable;
    const char* query;  // an executable under bin/, or an app id
    int size;           // 0: no icon
    // Not looked at when `size` is 0.
    std::uint32_t centre;
};

class XdgIconLookup : public XdgIcons, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(XdgIconLookup, FindsTheApplicationsIcon) {
    const auto& c = GetParam();
    auto icon =
        c.by_executable ? source->icon_for_executable(bin(c.query)) : source->icon_for_app_id(c.query);
    if (c.size == 0) {
        EXPECT_FALSE(icon.has_value()) << icon->width;
        return;
    }
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->width, c.size);
    EXPECT_EQ(icon->height, c.size);
    EXPECT_EQ(test::centre(*icon), c.centre);
}

// Vector icons are expected at 256 x 256. An app id matches without regard to case and with or
// without ".desktop", and "io.mpv.mpv" still finds the entry mpv. "ghost" has an entry whose icon
// is in no theme, so its picture comes from the window source. The brokenapp, escapee and
// not-installed cases give nothing, each for another reason: an undecodable file, a path out of
// the theme, no such program.
INSTANTIATE_TEST_SUITE_P(
    Cases, XdgIconLookup,
    ::testing::Values(SourceCase{"exe by Exec, largest hicolor size", true, "mpv", 256, kGreen},
                      SourceCase{"exe by StartupWMClass, vector in parent theme", true, "chromium-browser",
                                 256, kBlue},
                      SourceCase{"exe by Exec, current theme", true, "xplayer", 48, kAmber},
                      SourceCase{"absolute Icon path with a space", true, "absapp", 64, kAmber},
                      SourceCase{"absolute Icon path to a vector", true, "vecapp", 256, kGreen},
                      SourceCase{"theme icon named after the exe", true, "toolname", 48, kBlue},
                      SourceCase{"broken theme file gives none", true, "brokenapp", 0, 0},
                      SourceCase{"relative path escaping the theme gives none", true, "escapee", 0, 0},
                      SourceCase{"missing executable gives none", true, "not-installed", 0, 0},
                      SourceCase{"no file icon, window icon", true, "ghost", 32, kWindowIcon},
                      SourceCase{"id of the entry", false, "org.example.Player", 48, kAmber},
                      SourceCase{"id any case with suffix", false, "MPV.desktop", 256, kGreen},
                      SourceCase{"reverse DNS id", false, "io.mpv.mpv", 256, kGreen},
                      SourceCase{"window class id", false, "Chromium-Browser", 256, kBlue},
                      SourceCase{"id naming a theme icon", false, "toolname", 48, kBlue},
                      SourceCase{"id with window icon only", false, "ghost-window", 32, kWindowIcon},
                      SourceCase{"unknown id", false, "org.example.Unknown", 0, 0},
                      SourceCase{"blank id", false, " ", 0, 0}),
    test::CaseName{});

TEST_F(XdgIcons, WindowIconsAreAskedOnlyWhenNothingOnDiskAnswers) {
    EXPECT_TRUE(source->icon_for_executable(bin("mpv")).has_value());
    EXPECT_TRUE(source->icon_for_app_id("org.example.Player").has_value());
    EXPECT_EQ(window_icons->request_count(), 0U);
    EXPECT_FALSE(source->icon_for_executable(bin("gone-away")).has_value());
    EXPECT_EQ(window_icons->request_count(), 0U);  // a vanished file is no application to look for
    EXPECT_FALSE(source->icon_for_executable(bin("brokenapp")).has_value());
    // An undecodable icon counts as no answer, so the window source is asked, once and with the
    // full path. It knows no icon for it, and the result stays empty.
    EXPECT_EQ(window_icons->executable_requests(), (std::vector<std::string>{bin("brokenapp")}));
}

TEST_F(XdgIcons, EntriesAreReadOnceAndLaterEntriesWaitForTheNextRun) {
    // This first lookup matters: it makes the source read its entries before late.desktop exists.
    EXPECT_FALSE(source->icon_for_app_id("late").has_value());
    write_text(d.data() / "applications/late.desktop", "[Desktop Entry]\nExec=late\nIcon=mpv\n");
    // The new entry names mpv, an icon that is on disk, so only the entries remembered from the
    // first lookup can explain the empty result.
    EXPECT_FALSE(source->icon_for_app_id("late").has_value());
    // Built without a window source, so the icon it finds can only come from the files.
    XdgIconSource fresh(d.locations(), "Current");
    EXPECT_TRUE(fresh.icon_for_app_id("late").has_value());
}

struct EnvCase {
    const char* what;
    std::map<std::string, std::string> env;
    XdgIconLocations expected;
};

class XdgLocations : public ::testing::TestWithParam<EnvCase> {};

TEST_P(XdgLocations, FollowTheXdgDefaults) {
    const auto& c = GetParam();
    // A variable that is not set gives nullopt while one set to "" gives an empty string, so the
    // cases can tell the two apart.
    auto got = xdg_icon_locations([&](const char* name) -> std::optional<std::string> {
        auto it = c.env.find(name);
        return it == c.env.end() ? std::nullopt : std::optional<std::string>(it->second);
    });
    // Whole lists are compared, so the order of the folders counts as well as their presence.
    EXPECT_EQ(got.application_dirs, c.expected.application_dirs);
    EXPECT_EQ(got.icon_dirs, c.expected.icon_dirs);
    EXPECT_EQ(got.pixmap_dirs, c.expected.pixmap_dirs);
    EXPECT_EQ(got.config_home, c.expected.config_home);
}

// From "/a/:relative::/b:/a" remain /a and /b: the trailing slash goes, the relative and the empty
// part are dropped and the second /a is a duplicate. The .icons folder follows HOME even where
// XDG_DATA_HOME points elsewhere. Without HOME the personal folders are left out and config_home
// is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, XdgLocations,
    ::testing::Values(
        EnvCase{
            "home only",
            {{"HOME", "/home/u"}},
            {{"/home/u/.local/share/applications", "/usr/local/share/applications",
              "/usr/share/applications"},
             {"/home/u/.icons", "/home/u/.local/share/icons", "/usr/local/share/icons", "/usr/share/icons"},
             {"/usr/share/pixmaps"},
             "/home/u/.config"}},
        EnvCase{"everything set, duplicates and relative parts dropped",
                {{"HOME", "/h"},
                 {"XDG_DATA_HOME", "/d"},
                 {"XDG_DATA_DIRS", "/a/:relative::/b:/a"},
                 {"XDG_CONFIG_HOME", "/c"}},
                {{"/d/applications", "/a/applications", "/b/applications"},
                 {"/h/.icons", "/d/icons", "/a/icons", "/b/icons"},
                 {"/usr/share/pixmaps"},
                 "/c"}},
        EnvCase{"relative and empty values use the defaults",
                {{"HOME", "/h"}, {"XDG_DATA_HOME", "rel"}, {"XDG_DATA_DIRS", ""}, {"XDG_CONFIG_HOME", "x"}},
                {{"/h/.local/share/applications", "/usr/local/share/applications", "/usr/share/applications"},
                 {"/h/.icons", "/h/.local/share/icons", "/usr/local/share/icons", "/usr/share/icons"},
                 {"/usr/share/pixmaps"},
                 "/h/.config"}},
        EnvCase{"no home",
                {},
                {{"/usr/local/share/applications", "/usr/share/applications"},
                 {"/usr/local/share/icons", "/usr/share/icons"},
                 {"/usr/share/pixmaps"},
                 ""}}),
    test::CaseName{});

}  // namespace
}  // namespace velora::platform::xdg
