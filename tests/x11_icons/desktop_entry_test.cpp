/*
 * Checks the way from an application to its icon name: the program cut out of an Exec line, one
 * entry parsed from text, then folders scanned into an index that is asked by executable or by
 * application id. The key file helpers for lists, escapes and groups are checked last. Most of it
 * is tables of cases, each table run through one test body. The folder tests write their entries
 * into a FakeDesktop and scan afterwards, so a file added to the set has to be written before the
 * scan.
 */
#include <gtest/gtest.h>

#include <string>

#include "icon_files.h"
#include "platform/xdg/desktop_entry_index.h"
#include "platform/xdg/xdg_key_file.h"
#include "support/case_name.h"

namespace velora::platform::xdg {
namespace {

using test::write_text;

struct ExecCase {
    const char* what;
    const char* exec;
    const char* program;
};

class ExecProgram : public ::testing::TestWithParam<ExecCase> {};

TEST_P(ExecProgram, IsTheFileNameOfTheProgramRun) {
    EXPECT_EQ(desktop_exec_program(GetParam().exec), GetParam().program);
}

// A leading env, bare or with a path, is stepped over together with its assignments and options.
// The option -u takes a value, so FOO is skipped too and audacious is the program. An escaped
// quote does not end the quoted part, so that path still ends in run. When nothing is left to run,
// as in env A=1, or a field code comes first, the name is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExecProgram,
    ::testing::Values(ExecCase{"bare name with field code", "mpv --player-operation-mode=pseudo-gui -- %U",
                               "mpv"},
                      ExecCase{"absolute path", "/usr/lib/firefox-esr/firefox-esr %u", "firefox-esr"},
                      ExecCase{"quoted path with a space", "\"/opt/My Player/player\" %F", "player"},
                      ExecCase{"escaped quote inside quotes", "\"/opt/a\\\"b/run\" --x", "run"},
                      ExecCase{"leading blanks", "   vlc --started-from-file %U", "vlc"},
                      ExecCase{"env with assignments", "env GDK_BACKEND=x11 LANG=C totem %U", "totem"},
                      ExecCase{"env with an option", "/usr/bin/env -u FOO audacious", "audacious"},
                      ExecCase{"only env", "env A=1", ""}, ExecCase{"field code first", "%U", ""},
                      ExecCase{"empty", "", ""}),
    test::CaseName{});

// With usable false the parse must give no entry, and the three fields after it are not compared.
struct EntryCase {
    const char* what;
    const char* text;
    bool usable;
    const char* icon;
    const char* program;
    const char* wm_class;
};

class ParseEntry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(ParseEntry, ReadsTheMainGroupOnly) {
    const auto& c = GetParam();
    auto entry = parse_desktop_entry(c.text, "app");
    // Ends the test when presence is not what the case wants, so the fields below are compared
    // only for an entry that was expected.
    ASSERT_EQ(entry.has_value(), c.usable);
    if (entry) {
        EXPECT_EQ(entry->id, "app");
        EXPECT_EQ(entry->icon, c.icon);
        EXPECT_EQ(entry->exec_program, c.program);
        EXPECT_EQ(entry->wm_class, c.wm_class);
    }
}

// Icon[de] stands before Icon in its case and must not be taken for it, even though the first of
// two equal keys wins. A missing Type is accepted and a missing Exec leaves the program empty, but
// a missing or empty Icon refuses the entry, as do Type=Link and Hidden=true. Blanks around the
// equals sign and the carriage return are dropped, so the icon there reads as main.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseEntry,
    ::testing::Values(
        EntryCase{"plain application", "[Desktop Entry]\nType=Application\nExec=mpv %U\nIcon=mpv\n", true,
                  "mpv", "mpv", ""},
        EntryCase{"no Type is accepted", "[Desktop Entry]\nExec=a\nIcon=a-icon\n", true, "a-icon", "a", ""},
        EntryCase{"localised icon and CRLF lines",
                  "[Desktop Entry]\r\nIcon[de]=other\r\nIcon = main \r\nExec=x\r\nStartupWMClass=Xy\r\n",
                  true, "main", "x", "Xy"},
        EntryCase{"an action group does not override",
                  "[Desktop Entry]\nExec=p\nIcon=p\n[Desktop Action New]\nExec=q\nIcon=q\n", true, "p", "p",
                  ""},
        EntryCase{"first key of a pair wins", "[Desktop Entry]\nIcon=first\nIcon=second\nExec=p\n", true,
                  "first", "p", ""},
        EntryCase{"escaped space in icon path", "[Desktop Entry]\nIcon=/opt/my\\sapp/icon.png\n", true,
                  "/opt/my app/icon.png", "", ""},
        EntryCase{"hidden", "[Desktop Entry]\nExec=p\nIcon=p\nHidden=true\n", false, "", "", ""},
        EntryCase{"a link", "[Desktop Entry]\nType=Link\nURL=http://x\nIcon=p\n", false, "", "", ""},
        EntryCase{"no icon", "[Desktop Entry]\nExec=p\n", false, "", "", ""},
        EntryCase{"empty icon", "[Desktop Entry]\nExec=p\nIcon=\n", false, "", "", ""},
        EntryCase{"keys outside the group", "Icon=p\n[Other]\nIcon=q\n", false, "", "", ""},
        EntryCase{"binary noise", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR[[[=]]]\n=\n[", false, "", "", ""},
        EntryCase{"unterminated header", "[Desktop Entry\nIcon=p\n", false, "", "", ""}),
    test::CaseName{});

// A data folder pair as the desktop has them: the user's entries shadow the system's.
class EntryIndex : public ::testing::Test {
  protected:
    // gtest builds a new fixture for each case, so every lookup starts from freshly written
    // folders. The names inside an entry differ from each other where a case has to show which of
    // them matched; making them agree would let the case pass by another route.
    void SetUp() override {
        auto sys = d.data() / "applications";
        auto user = d.user_data() / "applications";
        write_text(sys / "mpv.desktop", "[Desktop Entry]\nType=Application\nExec=mpv -- %U\nIcon=mpv\n");
        // A second entry running the same program: the one named after the program is its own.
        write_text(sys / "aaa-mpv-helper.desktop", "[Desktop Entry]\nExec=mpv --profile=x %U\nIcon=helper\n");
        // TryExec names a different program from Exec, so a hit on totem-launcher can only come
        // from TryExec.
        write_text(sys / "org.gnome.Totem.desktop",
                   "[Desktop Entry]\nExec=totem %U\nTryExec=totem-launcher\nIcon=org.gnome.Totem\n");
        // Here the file name, the program and the window class are three different names, each
        // queried by a case of its own.
        write_text(sys / "chromium.desktop",
                   "[Desktop Entry]\nExec=/usr/bin/chromium-wrapper "
                   "%U\nIcon=chromium\nStartupWMClass=Chromium-browser\n");
        write_text(sys / "kde4/kplayer.desktop", "[Desktop Entry]\nExec=kplayer-bin\nIcon=kplayer\n");
        // The program run is launcher-of-spotify, so an executable called spotify can reach this
        // entry only by the entry's file name.
        write_text(sys / "spotify.desktop",
                   "[Desktop Entry]\nExec=/snap/bin/launcher-of-spotify\nIcon=spotify-client\n");
        write_text(sys / "player.desktop", "[Desktop Entry]\nExec=player\nIcon=system-player\n");
        write_text(user / "player.desktop", "[Desktop Entry]\nExec=player\nIcon=user-player\n");
        write_text(sys / "hidden-by-user.desktop", "[Desktop Entry]\nExec=hider\nIcon=hider\n");
        write_text(user / "hidden-by-user.desktop", "[Desktop Entry]\nHidden=true\n");
        write_text(sys / "notes.txt", "[Desktop Entry]\nExec=notes\nIcon=notes\n");
        // The user's folder is passed first: for a file name present in both folders the earlier
        // one wins, even when its entry is hidden.
        index = DesktopEntryIndex::scan({user.string(), sys.string()});
    }

    test::FakeDesktop d;
    DesktopEntryIndex index;
};

struct LookupCase {
    const char* what;
    bool by_executable;
    const char* query;
    const char* icon;  // "" for no entry
};

// EntryIndex already derives from Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class EntryLookup : public EntryIndex, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(EntryLookup, FindsTheApplicationsEntry) {
    const auto& c = GetParam();
    const DesktopEntry* e = c.by_executable ? index.for_executable(c.query) : index.for_app_id(c.query);
    if (*c.icon == '\0') {
        // gtest evaluates the streamed message only when the check fails, which means e is not
        // null, so e->id is not read through a null pointer.
        EXPECT_EQ(e, nullptr) << e->id;
    } else {
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->icon, c.icon);
    }
}

// Matching ignores case: chromium-browser finds the class Chromium-browser. A reverse DNS id may
// fall back to its last part, so io.mpv.Mpv becomes mpv, and the entry org.gnome.Totem answers to
// totem. Linux adds " (deleted)" to the executable link of a running program whose file was
// replaced, and that ending must not hide the entry. An entry in a subfolder has the folder in its
// id, joined by a dash, as in kde4-kplayer.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntryLookup,
    ::testing::Values(
        LookupCase{"exe by Exec, own entry over helper", true, "/usr/bin/mpv", "mpv"},
        LookupCase{"exe by TryExec", true, "/usr/libexec/totem-launcher", "org.gnome.Totem"},
        LookupCase{"exe by StartupWMClass", true, "/usr/lib/chromium/chromium-browser", "chromium"},
        LookupCase{"exe by entry name", true, "/snap/spotify/current/spotify", "spotify-client"},
        LookupCase{"exe by entry name without extension", true, "/opt/spotify.bin", "spotify-client"},
        LookupCase{"exe replaced on disk", true, "/usr/bin/mpv (deleted)", "mpv"},
        LookupCase{"exe in a subfolder entry", true, "/usr/bin/kplayer-bin", "kplayer"},
        LookupCase{"user entry shadows system", true, "/usr/bin/player", "user-player"},
        LookupCase{"hidden user entry masks system", true, "/usr/bin/hider", ""},
        LookupCase{"non desktop files ignored", true, "/usr/bin/notes", ""},
        LookupCase{"unknown exe", true, "/usr/bin/unknown", ""}, LookupCase{"id exact", false, "mpv", "mpv"},
        LookupCase{"id any case with suffix", false, "ORG.gnome.totem.desktop", "org.gnome.Totem"},
        LookupCase{"id untrimmed", false, "  mpv\t", "mpv"},
        LookupCase{"id last part of reverse DNS entry", false, "totem", "org.gnome.Totem"},
        LookupCase{"reverse DNS id to plain entry", false, "io.mpv.Mpv", "mpv"},
        LookupCase{"id as window class", false, "chromium-browser", "chromium"},
        LookupCase{"id as program name", false, "chromium-wrapper", "chromium"},
        LookupCase{"subfolder id", false, "kde4-kplayer", "kplayer"},
        LookupCase{"hidden id", false, "hidden-by-user", ""}, LookupCase{"blank id", false, "   ", ""},
        LookupCase{"unknown id", false, "org.example.Nothing", ""}),
    test::CaseName{});

TEST(EntryScan, StopsAtTheFileLimit) {
    test::FakeDesktop d;
    auto dir = d.data() / "applications";
    // Counting from 100 keeps three digits in each name, so name order equals number order; with
    // plain numbers app10 would sort before app2.
    for (int i = 0; i < 30; ++i) {
        write_text(dir / ("app" + std::to_string(100 + i) + ".desktop"),
                   "[Desktop Entry]\nExec=p" + std::to_string(i) + "\nIcon=i\n");
    }
    DesktopScanLimits limits;
    limits.max_files = 10;
    // The second folder does not exist and must simply add nothing.
    auto index = DesktopEntryIndex::scan({dir.string(), "/nonexistent/applications"}, limits);
    ASSERT_EQ(index.entries().size(), 10U);
    // In name order, so which ten are read does not depend on the folder's listing order.
    EXPECT_EQ(index.entries().front().id, "app100");
    EXPECT_EQ(index.entries().back().id, "app109");
}

TEST(KeyFile, ListsAndEscapes) {
    // Items are trimmed and empty ones dropped, including the one after the last comma.
    EXPECT_EQ(split_key_file_list(" Adwaita , ,hicolor,", ','),
              (std::vector<std::string>{"Adwaita", "hicolor"}));
    // Only \s and the doubled backslash are turned into their characters here; a backslash before
    // a semicolon stays, and so does a lone one at the end.
    EXPECT_EQ(unescape_key_file_value("a\\sb\\\\c\\;d\\"), "a b\\c\\;d\\");
    // A group that appears again is ignored as a whole, not merged: k stays 1 and j is not taken
    // over.
    auto groups = read_key_file_groups("[A]\nk=1\n[B]\nk=2\n[A]\nk=3\nj=4\n");
    EXPECT_EQ(groups["A"], (KeyFileGroup{{"k", "1"}}));
    EXPECT_EQ(groups["B"], (KeyFileGroup{{"k", "2"}}));
}

}  // namespace
}  // namespace velora::platform::xdg
