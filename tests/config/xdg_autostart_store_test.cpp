/*
 * Checks how launch at sign-in is kept as a desktop entry in the XDG autostart folder. Pure
 * conversions between a program path and an Exec value are tested first, then reading entries
 * written by others, and last the whole switch through switch_launch_at_sign_in and
 * launch_at_sign_in_enabled. Files, environment variables, the executable path and failures all
 * live in a FakeSystem, so no real home folder is touched. The store holds on to that same system,
 * which lets a test change it between calls and observe the effect.
 */
#include "config/xdg_autostart_store.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "config/launch_at_sign_in.h"
#include "platform/fake/fake_system.h"
#include "support/case_name.h"

namespace velora {
namespace {

using platform::fake::FakeSystem;
using platform::fake::FileOperation;
using test::PrintTo;

// Both paths assume HOME is /home/u and no XDG_CONFIG_HOME is set; a test that changes either one
// looks in a different folder.
constexpr const char* kEntry = "/home/u/.config/autostart/VeloraMediaControl.desktop";
constexpr const char* kLegacyEntry = "/home/u/.config/autostart/Sonaret.desktop";

struct ExecCase {
    const char* what;
    const char* program;
    const char* in_file;  // the Exec value as it stands in the file
};

class DesktopExec : public ::testing::TestWithParam<ExecCase> {};

TEST_P(DesktopExec, QuotesEscapesAndReadsBack) {
    const ExecCase& c = GetParam();
    EXPECT_EQ(desktop_exec_value(c.program), c.in_file) << c.what;
    // The expected text is parsed, not the output of the writer, so a mistake made alike in
    // writing and reading cannot cancel itself out.
    const auto parsed = parse_desktop_exec(c.in_file);
    ASSERT_TRUE(parsed.has_value()) << c.what;
    EXPECT_EQ(parsed->program, c.program) << c.what;
    EXPECT_EQ(parsed->arguments, "") << c.what;
}

// Two layers of escaping stack up. A backslash in the path is doubled by the quoting of the
// argument and doubled again as a string value, so the file holds four and the C++ literal needs
// eight. A double quote becomes \" and then \\" in the file. A line break needs only the outer
// layer and becomes a backslash and an n, while a percent sign is doubled so that it does not
// start a field code.
INSTANTIATE_TEST_SUITE_P(
    Paths, DesktopExec,
    ::testing::Values(ExecCase{"plain", "/usr/bin/velora-media-control", "\"/usr/bin/velora-media-control\""},
                      ExecCase{"spaces", "/opt/My Apps/velora", "\"/opt/My Apps/velora\""},
                      ExecCase{"a double quote", "/opt/a\"b/velora", "\"/opt/a\\\\\"b/velora\""},
                      ExecCase{"a backslash", "/opt/a\\b/velora", "\"/opt/a\\\\\\\\b/velora\""},
                      ExecCase{"a percent sign", "/opt/100%/velora", "\"/opt/100%%/velora\""},
                      ExecCase{"dollar and backtick", "/opt/$HOME/`x`", "\"/opt/\\\\$HOME/\\\\`x\\\\`\""},
                      ExecCase{"a line break and a tab", "/opt/a\nb\tc", "\"/opt/a\\nb\\tc\""},
                      ExecCase{"spaces, quotes and a percent sign together", "/opt/My \"Apps\" 100%/velora",
                               "\"/opt/My \\\\\"Apps\\\\\" 100%%/velora\""},
                      ExecCase{"a field code written out", "/opt/%f/%U", "\"/opt/%%f/%%U\""},
                      ExecCase{"letters beyond ASCII", "/home/\xC3\xA9lodie/\xE9\x9F\xB3",
                               "\"/home/\xC3\xA9lodie/\xE9\x9F\xB3\""}),
    test::CaseName{});

struct ForeignCase {
    const char* what;
    const char* file;
    std::optional<std::string> value;  // what read_value reports as text, none: not present
};

class ForeignEntry : public ::testing::TestWithParam<ForeignCase> {};

TEST_P(ForeignEntry, ReadsAsTheQuotedProgram) {
    const ForeignCase& c = GetParam();
    FakeSystem system('/');
    system.set_environment_variable("HOME", "/home/u");
    system.put_file(kEntry, c.file);
    XdgAutostartStore store(system);
    const auto value = store.read_value();
    // Opened and present are separate answers: an entry that exists but has nothing usable to
    // start still counts as opened.
    EXPECT_TRUE(value.opened);
    EXPECT_EQ(value.present, c.value.has_value()) << c.what;
    if (c.value) {
        EXPECT_EQ(launch_value_text(value.data), *c.value) << c.what;
    }
}

// An unquoted program gains quotes on reading, so both spellings compare equal later, and
// arguments follow unchanged after the closing quote. In the CR LF case the carriage return must
// not end up in the value. The byte FF never occurs in UTF-8. In the last case /second loses to
// the earlier Exec and /third belongs to another group.
INSTANTIATE_TEST_SUITE_P(
    Files, ForeignEntry,
    ::testing::Values(
        ForeignCase{"unquoted program", "[Desktop Entry]\nExec=/usr/bin/velora\n", "\"/usr/bin/velora\""},
        ForeignCase{"program with arguments", "[Desktop Entry]\nExec=\"/usr/bin/velora\" --demo %U\n",
                    "\"/usr/bin/velora\" --demo %U"},
        ForeignCase{"CR LF lines and blanks around the equals sign",
                    "[Desktop Entry]\r\nExec = \"/a b/v\"\r\n", "\"/a b/v\""},
        ForeignCase{"hidden entries start nothing", "[Desktop Entry]\nHidden=true\nExec=/usr/bin/velora\n",
                    std::nullopt},
        ForeignCase{"Exec only in another group", "[Desktop Action x]\nExec=/usr/bin/velora\n", std::nullopt},
        ForeignCase{"no Exec line", "[Desktop Entry]\nName=x\n", std::nullopt},
        ForeignCase{"an unterminated quote", "[Desktop Entry]\nExec=\"/usr/bin/velora\n", std::nullopt},
        ForeignCase{"not UTF-8", "[Desktop Entry]\nExec=/usr/bin/\xFF\n", std::nullopt},
        ForeignCase{"the first Exec in the group counts",
                    "# c\n[Desktop Entry]\nExec=/first\nExec=/second\n[Other]\nExec=/third\n", "\"/first\""}),
    test::CaseName{});

class AutostartStore : public ::testing::Test {
  protected:
    // The environment is set after the store is built, which works because the store looks it up
    // on each call. The path has a space and a percent sign, so quoting and doubling are both
    // exercised.
    AutostartStore() : store(system) {
        system.set_environment_variable("HOME", "/home/u");
        system.set_executable_path("/opt/My Apps/100%/velora-media-control");
    }
    // Members are initialised in the order they are declared, so system must stay above the store
    // that is built from it.
    FakeSystem system{'/'};
    XdgAutostartStore store;
};

TEST_F(AutostartStore, FolderFromXdgConfigHomeElseHome) {
    EXPECT_EQ(store.autostart_folder(), "/home/u/.config/autostart");
    system.set_environment_variable("XDG_CONFIG_HOME", "/x/cfg");
    EXPECT_EQ(store.autostart_folder(), "/x/cfg/autostart");
    // A relative XDG_CONFIG_HOME is ignored as if it were unset, and the folder falls back to the
    // one under HOME.
    system.set_environment_variable("XDG_CONFIG_HOME", "relative");
    EXPECT_EQ(store.autostart_folder(), "/home/u/.config/autostart");
    // XDG_CONFIG_HOME still holds the relative value here, so removing HOME leaves no folder at
    // all. Reading then reports not opened, and opening for change returns an error code.
    system.unset_environment_variable("HOME");
    EXPECT_EQ(store.autostart_folder(), std::nullopt);
    EXPECT_FALSE(store.read_value().opened);
    EXPECT_EQ(store.open_for_change(), 2);
}

TEST_F(AutostartStore, SwitchOnWritesAnEntryThatReadsBackAsThisProgram) {
    // The first argument is the current state, not the wanted one: false switches on and true
    // switches off.
    const auto result = switch_launch_at_sign_in(false, system, store);
    EXPECT_TRUE(result.enabled);
    EXPECT_EQ(result.error, std::nullopt);
    EXPECT_EQ(system.file(kEntry), std::string("[Desktop Entry]\n"
                                               "Type=Application\n"
                                               "Name=Velora Media Control\n"
                                               "Comment=Shows and controls the applications playing media\n"
                                               "Exec=\"/opt/My Apps/100%%/velora-media-control\"\n"
                                               "Terminal=false\n"
                                               "X-GNOME-Autostart-enabled=true\n"));
    // No temporary file may stay behind beside the finished entry.
    EXPECT_FALSE(system.file(std::string(kEntry) + ".tmp").has_value());
    EXPECT_TRUE(launch_at_sign_in_enabled(system, store));
}

// AutostartStore is already a gtest Test, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class AutostartPaths : public AutostartStore, public ::testing::WithParamInterface<const char*> {};

// Whatever the path holds, the entry written for it reads back as this program: launch at sign-in
// shows as on, and the desktop starts exactly that file.
TEST_P(AutostartPaths, SwitchedOnReadsBackAsThisProgram) {
    // This replaces the path set by the fixture and must come before the switch, which writes the
    // current path into the entry.
    system.set_executable_path(GetParam());
    ASSERT_TRUE(switch_launch_at_sign_in(false, system, store).enabled);
    const auto file = system.file(kEntry);
    ASSERT_TRUE(file.has_value());
    // The leading line break ties the match to the start of a line, so a key that merely ends in
    // Exec is not found. The pattern is 6 characters long, which is why the value starts at
    // exec_line + 6.
    const auto exec_line = file->find("\nExec=");
    ASSERT_NE(exec_line, std::string::npos);
    const auto start = exec_line + 6;
    // Searching for the next line break finds the true end of the value even for the path that
    // contains one, since that one is written as a backslash and an n.
    const auto command = parse_desktop_exec(file->substr(start, file->find('\n', start) - start));
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(command->program, GetParam());
    EXPECT_EQ(command->arguments, "") << "the path spilled into further arguments";
}

INSTANTIATE_TEST_SUITE_P(Paths, AutostartPaths,
                         ::testing::Values("/opt/My Apps/velora", "/opt/\"quoted\"/velora",
                                           "/opt/it's/velora", "/opt/100%/%u/velora",
                                           "/opt/a\\b/$(x)/`y`/velora", "/opt/semi;colon & amp/velora",
                                           "/opt/line\nbreak/velora"));

TEST_F(AutostartStore, SwitchOffRemovesOursAndTheLegacyEntry) {
    ASSERT_TRUE(switch_launch_at_sign_in(false, system, store).enabled);
    // The legacy entry names a different program, yet switching off has to remove it as well.
    system.put_file(kLegacyEntry, "[Desktop Entry]\nExec=/old/sonaret\n");
    const auto result = switch_launch_at_sign_in(true, system, store);
    EXPECT_FALSE(result.enabled);
    EXPECT_EQ(result.error, std::nullopt);
    EXPECT_FALSE(system.file(kEntry).has_value());
    EXPECT_FALSE(system.file(kLegacyEntry).has_value());
    // Again, with nothing left to remove: still no error.
    EXPECT_EQ(switch_launch_at_sign_in(true, system, store).error, std::nullopt);
}

TEST_F(AutostartStore, AnotherCopysEntryIsOffAndGetsOverwritten) {
    system.put_file(kEntry, "[Desktop Entry]\nExec=\"/usr/bin/velora-media-control\"\n");
    // The entry has our file name but starts /usr/bin/velora-media-control, not the executable
    // path set by the fixture, so it counts as off.
    EXPECT_FALSE(launch_at_sign_in_enabled(system, store));
    EXPECT_TRUE(switch_launch_at_sign_in(false, system, store).enabled);
}

TEST_F(AutostartStore, WriteFailuresAreReportedWithTheirCode) {
    system.fail(FileOperation::WriteFile, platform::fake::kAccessDenied);
    const auto result = switch_launch_at_sign_in(false, system, store);
    EXPECT_FALSE(result.enabled);
    // The message says that writing the startup entry failed and carries the error code in
    // brackets.
    EXPECT_EQ(result.error, "写入开机启动项失败 (错误 13)");
    // The failed write must leave nothing at all, neither an entry nor a temporary file.
    EXPECT_TRUE(system.files().empty());
}

TEST_F(AutostartStore, RemoveFailuresAreReportedWithTheirCode) {
    ASSERT_TRUE(switch_launch_at_sign_in(false, system, store).enabled);
    // The failure is armed only after the entry has been written, so that there is something to
    // remove.
    system.fail(FileOperation::RemoveFile, platform::fake::kAccessDenied);
    const auto result = switch_launch_at_sign_in(true, system, store);
    // The result reports the state as it is, not as it was requested: the entry is still there, so
    // launch at sign-in is still on.
    EXPECT_TRUE(result.enabled);
    EXPECT_EQ(result.error, "移除开机启动项失败 (错误 13)");
}

}  // namespace
}  // namespace velora
