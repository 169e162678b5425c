/*
 * Checks where the settings file is looked for, how it is loaded and how it is saved, all against
 * a fake system. A test plants variables, files, folders or failures in that system, calls
 * config_path, load_settings or save_settings, and then compares the result, the file contents and
 * the journal of changes. The shared fixture points LOCALAPPDATA at the base folder, and the path
 * constants all lie below it. Temporary names depend on how many tokens have been handed out, so
 * the number and order of saves within a test matter.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "config/settings.h"
#include "platform/fake/fake_system.h"
#include "sample_settings.h"
#include "support/case_name.h"
#include "support/temp_dir.h"

namespace velora {
namespace {

using platform::fake::FakeSystem;
using platform::fake::FileOperation;
using test::PrintTo;

const std::string kInputs = VELORA_TEST_INPUTS;
// The paths are Windows paths on every host. They never reach a real disk, only the fake system.
constexpr const char* kBase = "C:\\Users\\u\\AppData\\Local";
constexpr const char* kFolder = "C:\\Users\\u\\AppData\\Local\\VeloraMediaControl";
constexpr const char* kCurrent = "C:\\Users\\u\\AppData\\Local\\VeloraMediaControl\\config.ini";
// The fake system's tokens count up from 1: the first save's temporary file, then the second's.
constexpr const char* kTemporary =
    "C:\\Users\\u\\AppData\\Local\\VeloraMediaControl\\config.ini.0000000000000001.tmp";
// Valid only for the second save of a test. An extra save before it would shift the number in the
// name.
constexpr const char* kSecondTemporary =
    "C:\\Users\\u\\AppData\\Local\\VeloraMediaControl\\config.ini.0000000000000002.tmp";
// The fallback that is read when the current file is missing or unusable. Saves go to kCurrent
// instead.
constexpr const char* kLegacy = "C:\\Users\\u\\AppData\\Local\\Sonaret\\config.ini";

// One lookup: the separator and variables that the system reports, and the path expected from
// them.
struct PathCase {
    const char* what;
    // Selects the platform's rules: a backslash for Windows, a slash for POSIX.
    char separator;
    // Only the variables listed here are set by the test; the others remain unset.
    std::vector<std::pair<const char*, const char*>> environment;
    // Empty when no variable names a usable folder.
    std::optional<std::string> path;
};

class ConfigPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(ConfigPath, FollowsTheFolderLookup) {
    const PathCase& c = GetParam();
    // A new system for each case, so no variable carries over from another one.
    FakeSystem system(c.separator);
    for (const auto& [name, value] : c.environment) {
        system.set_environment_variable(name, value);
    }
    EXPECT_EQ(config_path(system), c.path) << c.what;
}

// Together the cases fix the order: LOCALAPPDATA, then APPDATA, on either separator; after that,
// on POSIX only, XDG_CONFIG_HOME and then HOME with ".config" added. An empty LOCALAPPDATA or a
// relative XDG_CONFIG_HOME is passed over: "cfg" with HOME "/home/u" gives a path below
// "/home/u/.config". A base of "C:\L\" gives "C:\L\VeloraMediaControl\config.ini" with a single
// separator at the joint.
INSTANTIATE_TEST_SUITE_P(Lookup, ConfigPath,
                         ::testing::Values(PathCase{"LOCALAPPDATA first",
                                                    '\\',
                                                    {{"LOCALAPPDATA", "C:\\L"}, {"APPDATA", "C:\\R"}},
                                                    "C:\\L\\VeloraMediaControl\\config.ini"},
                                           PathCase{"APPDATA when LOCALAPPDATA is not set",
                                                    '\\',
                                                    {{"APPDATA", "C:\\R"}},
                                                    "C:\\R\\VeloraMediaControl\\config.ini"},
                                           PathCase{"an empty LOCALAPPDATA counts as unset",
                                                    '\\',
                                                    {{"LOCALAPPDATA", ""}, {"APPDATA", "C:\\R"}},
                                                    "C:\\R\\VeloraMediaControl\\config.ini"},
                                           PathCase{"a trailing separator is not doubled",
                                                    '\\',
                                                    {{"LOCALAPPDATA", "C:\\L\\"}},
                                                    "C:\\L\\VeloraMediaControl\\config.ini"},
                                           PathCase{"neither on Windows gives none, whatever HOME says",
                                                    '\\',
                                                    {{"HOME", "C:\\Users\\u"}, {"XDG_CONFIG_HOME", "C:\\x"}},
                                                    std::nullopt},
                                           PathCase{"XDG_CONFIG_HOME on POSIX",
                                                    '/',
                                                    {{"XDG_CONFIG_HOME", "/x/cfg"}, {"HOME", "/home/u"}},
                                                    "/x/cfg/VeloraMediaControl/config.ini"},
                                           PathCase{"HOME/.config without XDG_CONFIG_HOME",
                                                    '/',
                                                    {{"HOME", "/home/u"}},
                                                    "/home/u/.config/VeloraMediaControl/config.ini"},
                                           PathCase{"a relative XDG_CONFIG_HOME is ignored",
                                                    '/',
                                                    {{"XDG_CONFIG_HOME", "cfg"}, {"HOME", "/home/u"}},
                                                    "/home/u/.config/VeloraMediaControl/config.ini"},
                                           PathCase{"APPDATA wins over XDG on POSIX too",
                                                    '/',
                                                    {{"APPDATA", "/w"}, {"XDG_CONFIG_HOME", "/x"}},
                                                    "/w/VeloraMediaControl/config.ini"},
                                           PathCase{"nothing at all on POSIX", '/', {}, std::nullopt}),
                         test::CaseName{});

class FakeSettingsFile : public ::testing::Test {
  protected:
    // Without this variable there would be no settings path, and saves would do nothing, as
    // NoFolderMeansNoWrite shows.
    FakeSettingsFile() { system.set_environment_variable("LOCALAPPDATA", kBase); }
    FakeSystem system;
};

TEST_F(FakeSettingsFile, MissingFilesGiveDefaultsAndWriteNothing) {
    EXPECT_EQ(load_settings(system), Settings{});
    // Loading must not even create the settings folder.
    EXPECT_TRUE(system.journal().empty());
}

TEST_F(FakeSettingsFile, CurrentFileWinsOverLegacy) {
    system.put_file(kCurrent, "opacity=70\n");
    system.put_file(kLegacy, test::read_input(kInputs, "legacy.ini"));
    // Everything but the opacity is expected at its default. The legacy file also sets the order,
    // language and a place, so this shows that the two files are not merged.
    Settings expected;
    expected.opacity = 70;
    EXPECT_EQ(load_settings(system), expected);
}

TEST_F(FakeSettingsFile, LegacyIsReadButNeverWritten) {
    const std::string legacy = test::read_input(kInputs, "legacy.ini");
    system.put_file(kLegacy, legacy);
    const Settings loaded = load_settings(system);
    Settings expected;
    expected.opacity = 33;
    expected.sort = IconOrder::Color;
    expected.language = Language::Chinese;
    // The escaped key is \\.\DISPLAY1. The x coordinate is the number 12 and the y coordinate is
    // centred.
    expected.places = {{"\\\\.\\DISPLAY1", 12, kCenterCoordinate, Placement::Left}};
    EXPECT_EQ(loaded, expected);

    Settings changed = loaded;
    changed.opacity = 80;
    ASSERT_TRUE(save_settings(system, changed).ok());
    // The legacy file has to stay byte for byte the same, while the new settings go to the current
    // path.
    EXPECT_EQ(system.file(kLegacy), legacy);
    EXPECT_EQ(system.file(kCurrent), settings_text(changed));
    // Both files exist now, and the current one wins: the load gives 80, not the legacy 33.
    EXPECT_EQ(load_settings(system), changed);
}

// One unusual config.ini and what loading has to make of it while a good legacy file is present.
struct BadFileCase {
    const char* what;
    const char* input;  // fixture under inputs/, or null for a folder in place of the file
    bool falls_back;    // true: the legacy file is used
    Settings expected;  // when not falling back
};

// Joins the fixture, which sets up the folder, with the case parameter, without inheriting
// ::testing::Test twice.
class BadCurrentFile : public FakeSettingsFile, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadCurrentFile, GivesTheLenientResultAndWritesNothing) {
    const BadFileCase& c = GetParam();
    if (c.input != nullptr) {
        system.put_file(kCurrent, test::read_input(kInputs, c.input));
    } else {
        system.put_folder(kCurrent);
    }
    // An opacity of 35 marks the legacy file, so the result shows which of the two files was used.
    system.put_file(kLegacy, "opacity=35\n");
    // Taken after the files are planted, so that only what the load adds to the journal counts.
    const auto journal_before = system.journal().size();
    Settings legacy;
    legacy.opacity = 35;
    EXPECT_EQ(load_settings(system), c.falls_back ? legacy : c.expected) << c.what;
    EXPECT_EQ(system.journal().size(), journal_before) << "loading never writes";
}

// Each field differs from its default, so a line spoiled by its carriage return would show up as a
// default value in the comparison.
Settings crlf_expected() {
    Settings s;
    s.opacity = 55;
    s.vertical = true;
    s.sort = IconOrder::Color;
    s.screen_only = true;
    s.language = Language::English;
    s.places = {{"\\\\.\\DISPLAY1", kCenterCoordinate, 0, Placement::Top}};
    return s;
}

// NUL is valid UTF-8, so the file as a whole is still accepted. The opacity and the screen filter
// come from intact lines; the other fields stay at their defaults.
Settings nul_expected() {
    // The NUL bytes spoil only the lines they are in.
    Settings s;
    s.opacity = 61;
    s.screen_only = true;
    return s;
}

// The split is between files refused as a whole, which lead to the legacy file, and readable files
// with odd contents, which are parsed leniently. The empty braces in the fallback cases are not
// compared with anything.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BadCurrentFile,
    ::testing::Values(BadFileCase{"not UTF-8 falls back to legacy", "non_utf8.ini", true, {}},
                      BadFileCase{"a folder named config.ini falls back", nullptr, true, {}},
                      BadFileCase{"CR LF line ends read normally", "crlf.ini", false, crlf_expected()},
                      BadFileCase{"NUL bytes are lenient", "nul_bytes.ini", false, nul_expected()}),
    test::CaseName{});

TEST_F(FakeSettingsFile, UnreadableFilesGiveDefaults) {
    system.put_file(kCurrent, "opacity=70\n");
    system.put_file(kLegacy, "opacity=71\n");
    // Both files exist with valid contents, so a result of 70 or 71 would mean that a failed read
    // was still used. The caller sees no error, just the defaults.
    system.fail_reads();
    EXPECT_EQ(load_settings(system), Settings{});
}

TEST_F(FakeSettingsFile, NonUtf8LegacyToo) {
    // An overlong encoding of NUL, which UTF-8 does not allow. The current file is refused for it,
    // and the legacy file is refused as well, which leaves the defaults.
    system.put_file(kCurrent, "\xC0\x80");
    system.put_file(kLegacy, "\xED\xA0\x80");  // an encoded surrogate is not UTF-8 either
    EXPECT_EQ(load_settings(system), Settings{});
}

TEST_F(FakeSettingsFile, MegabyteLineIsSkippedAndTheRestApplies) {
    // Puts two very long lines between short ones. The opacity has 1,048,576 digits and is out of
    // range, so that line is ignored. The place line is well formed and is kept in spite of its
    // length.
    std::string text = "sort=name\nopacity=" + std::string(1 << 20, '7') + "\nplace." +
                       std::string(1 << 20, 'k') + "=left,1,2\nlanguage=en\n";
    system.put_file(kCurrent, text);
    const Settings loaded = load_settings(system);
    EXPECT_EQ(loaded.sort, IconOrder::Name);
    // The overlong number must neither wrap around into range nor be clamped to the maximum.
    EXPECT_EQ(loaded.opacity, kDefaultOpacity);
    EXPECT_EQ(loaded.language, Language::English);
    ASSERT_EQ(loaded.places.size(), 1U);
    // The display key is stored whole, without a length limit at this size.
    EXPECT_EQ(loaded.places[0].display_key.size(), std::size_t{1} << 20);
}

TEST_F(FakeSettingsFile, SaveWritesTheTemporaryFileThenReplaces) {
    ASSERT_TRUE(save_settings(system, test::sample_settings()).ok());
    EXPECT_EQ(system.file(kCurrent), settings_text(test::sample_settings()));
    // The replace moves the temporary file, so nothing is left under its name.
    EXPECT_FALSE(system.file(kTemporary).has_value());
    // Never a delete of config.ini: the replace is the only step that touches it.
    EXPECT_EQ(system.journal(), (std::vector<std::string>{
                                    std::string("mkdir ") + kFolder,
                                    std::string("write ") + kTemporary,
                                    std::string("replace ") + kTemporary + " -> " + kCurrent,
                                }));
}

TEST_F(FakeSettingsFile, NoFolderMeansNoWrite) {
    system.unset_environment_variable("LOCALAPPDATA");
    // With no folder to save to, the save counts as successful and leaves no trace in the journal.
    EXPECT_TRUE(save_settings(system, test::sample_settings()).ok());
    EXPECT_TRUE(system.journal().empty());
}

// One step of a save that is made to fail.
struct SaveFailureCase {
    const char* what;
    FileOperation operation;
};

class SaveFailure : public FakeSettingsFile, public ::testing::WithParamInterface<SaveFailureCase> {};

TEST_P(SaveFailure, ReturnsTheErrorAndKeepsTheOldFile) {
    system.put_file(kCurrent, "opacity=40\n");
    // Makes the chosen kind of operation fail with this error. The save has to hand the same error
    // back to its caller.
    system.fail(GetParam().operation, platform::fake::kAccessDenied);
    EXPECT_EQ(save_settings(system, test::sample_settings()).error, platform::fake::kAccessDenied)
        << GetParam().what;
    EXPECT_EQ(system.file(kCurrent), "opacity=40\n");
    // Matters most when the replace fails: by then the temporary file has been written, and the
    // save has to remove it again.
    EXPECT_FALSE(system.file(kTemporary).has_value()) << "no stray temporary file";
}

// The cases follow the order in which a save takes its steps, as the journal test lists them.
INSTANTIATE_TEST_SUITE_P(
    Steps, SaveFailure,
    ::testing::Values(SaveFailureCase{"the folder cannot be made", FileOperation::CreateDirectories},
                      SaveFailureCase{"the temporary file cannot be written", FileOperation::WriteFile},
                      SaveFailureCase{"the replace fails", FileOperation::ReplaceFile}),
    test::CaseName{});

TEST_F(FakeSettingsFile, AFileWhereTheFolderShouldBe) {
    system.put_file(kFolder, "not a folder");
    // The error tells the caller that something other than a folder is in the way. The save does
    // not delete or replace that file.
    EXPECT_EQ(save_settings(system, test::sample_settings()).error, platform::fake::kNotFolder);
    EXPECT_EQ(system.file(kFolder), "not a folder");
}

TEST_F(FakeSettingsFile, AFolderWhereTheFileShouldBe) {
    system.put_folder(kCurrent);
    EXPECT_FALSE(save_settings(system, test::sample_settings()).ok());
    EXPECT_TRUE(system.has_folder(kCurrent));
    // The replace cannot succeed on a folder, so the temporary file has to be cleaned up after the
    // failure.
    EXPECT_FALSE(system.file(kTemporary).has_value());
}

TEST_F(FakeSettingsFile, CrashAfterTheTemporaryFileLeavesTheOldFileWhole) {
    const Settings old_settings = test::sample_settings();
    ASSERT_TRUE(save_settings(system, old_settings).ok());

    Settings new_settings = old_settings;
    new_settings.opacity = 99;
    // The save above has used token 1, so the crash has to be set on the name with token 2.
    system.crash_after_writing(kSecondTemporary);
    // The result is ignored; whether the crash was reached is checked by the next line.
    save_settings(system, new_settings);
    ASSERT_TRUE(system.crashed());
    // Needed before the file is loaded again: it stands for a new run that finds the files as the
    // crash left them.
    system.restart();

    // The crash came after the temporary file and before the replace, so config.ini still has the
    // first save's contents.
    EXPECT_EQ(load_settings(system), old_settings);
    // The next run's save goes through, under a name of its own.
    ASSERT_TRUE(save_settings(system, new_settings).ok());
    EXPECT_EQ(load_settings(system), new_settings);
}

}  // namespace
}  // namespace velora
