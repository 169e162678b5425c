// The settings file never loses the user's bytes and is never written through a name someone else
// made: unusable files go aside once, temporary names are new, stale leftovers of ours go.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "config/settings.h"
#include "platform/fake/fake_system.h"
#include "sample_settings.h"
#include "support/case_name.h"

namespace velora {
namespace {

using namespace std::chrono_literals;
using platform::fake::FakeSystem;
using platform::fake::FileOperation;

constexpr const char* kBase = "C:\\L";
constexpr const char* kFolder = "C:\\L\\VeloraMediaControl";
constexpr const char* kCurrent = "C:\\L\\VeloraMediaControl\\config.ini";
constexpr const char* kLegacy = "C:\\L\\Sonaret\\config.ini";

std::string in_folder(const std::string& name) {
    return std::string(kFolder) + "\\" + name;
}
// Tokens are sixteen lower-case hex digits, and FakeSystem hands them out from 1 upwards unless
// others are queued, which is why the tests can name the files in advance.
std::string temporary(const char* token) {
    return in_folder(std::string("config.ini.") + token + ".tmp");
}
std::string kept(const char* token) {
    return in_folder(std::string("config.ini.kept-") + token);
}

class SettingsFileKeep : public ::testing::Test {
  protected:
    // Both the current and the legacy path are found under LOCALAPPDATA, so this has to be set
    // before a load or save.
    SettingsFileKeep() { system.set_environment_variable("LOCALAPPDATA", kBase); }
    FakeSystem system;
};

enum class Existing { Bytes, Special };

struct UnusableCase {
    const char* what;
    Existing existing;
    std::string bytes;
};

class UnusableFile : public SettingsFileKeep, public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(UnusableFile, IsKeptAsideOnceBeforeTheFirstWrite) {
    const UnusableCase& c = GetParam();
    if (c.existing == Existing::Special) {
        system.put_special(kCurrent);
    } else {
        system.put_file(kCurrent, c.bytes);
    }
    // A usable legacy file gives the load something to fall back on; 35 in the result shows that
    // it was used instead of the 40 in the unusable bytes.
    system.put_file(kLegacy, "opacity=35\n");
    // Unusable: the legacy file applies, and loading touches nothing.
    EXPECT_EQ(load_settings(system).opacity, 35);
    EXPECT_TRUE(system.journal().empty());

    ASSERT_TRUE(save_settings(system, test::sample_settings()).ok());
    EXPECT_EQ(system.file(kCurrent), settings_text(test::sample_settings()));
    // The first token of the save goes to the kept name and the second to the temporary file,
    // matching the order move, then write.
    const std::string aside = kept("0000000000000001");
    if (c.existing == Existing::Special) {
        EXPECT_TRUE(system.has_special(aside));
    } else {
        EXPECT_EQ(system.file(aside), c.bytes) << "the user's bytes, whole";
    }
    // Moved before anything is written.
    ASSERT_GE(system.journal().size(), 2U);
    EXPECT_EQ(system.journal()[0], std::string("move ") + kCurrent + " -> " + aside);
    EXPECT_EQ(system.journal()[1], "write " + temporary("0000000000000002"));

    // Once: the next save replaces our own file and keeps nothing more.
    ASSERT_TRUE(save_settings(system, Settings{}).ok());
    // files() holds plain files only, so a special file moved aside adds nothing to the count and
    // the expected number is 0 for it, 1 otherwise.
    std::size_t kept_files = 0;
    for (const auto& [path, bytes] : system.files()) {
        kept_files += path.find("config.ini.kept-") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(kept_files, c.existing == Existing::Special ? 0U : 1U);
    EXPECT_EQ(system.file(kCurrent), settings_text(Settings{}));
    EXPECT_EQ(system.file(kLegacy), "opacity=35\n") << "the legacy file is only ever read";
}

// The Latin-1 literal is split after E7 because the following "a" would be taken as another hex
// digit. E2 82 starts a three-byte UTF-8 character and lacks its last byte. The size row is eleven
// bytes over the cap: the opacity line plus kMaxSettingsFileBytes of filler.
INSTANTIATE_TEST_SUITE_P(
    Files, UnusableFile,
    ::testing::Values(UnusableCase{"Latin-1 by hand", Existing::Bytes,
                                   "opacity=40\nlanguage=fran\xE7"
                                   "ais\n"},
                      UnusableCase{"cut inside a character", Existing::Bytes, "opacity=40\n\xE2\x82"},
                      UnusableCase{"over the size cap", Existing::Bytes,
                                   "opacity=40\n" + std::string(kMaxSettingsFileBytes, '#')},
                      UnusableCase{"a FIFO or a device", Existing::Special, {}}),
    test::CaseName{});

TEST_F(SettingsFileKeep, AUsableFileIsReplacedAndNothingIsKept) {
    system.put_file(kCurrent, "opacity=40\n");
    ASSERT_TRUE(save_settings(system, test::sample_settings()).ok());
    for (const std::string& line : system.journal()) {
        EXPECT_FALSE(line.starts_with("move ")) << line;
    }
}

TEST_F(SettingsFileKeep, WhenTheFileCannotGoAsideNothingReplacesIt) {
    system.put_file(kCurrent, "opacity=40\n\xFF");
    // The move fails before config.ini is replaced, so the save has to give up with that same
    // error: going on would overwrite the only copy of the user's bytes.
    system.fail(FileOperation::MoveAside, platform::fake::kAccessDenied);
    EXPECT_EQ(save_settings(system, test::sample_settings()).error, platform::fake::kAccessDenied);
    EXPECT_EQ(system.file(kCurrent), "opacity=40\n\xFF");
    // No temporary may be left in the folder either; the part after the last backslash is the name
    // being tested.
    for (const auto& [path, bytes] : system.files()) {
        EXPECT_FALSE(is_settings_temporary_name(path.substr(path.rfind('\\') + 1))) << path;
    }
}

TEST_F(SettingsFileKeep, AKeptNameThatIsTakenGetsAnother) {
    system.put_file(kCurrent, "\xFF");
    system.put_file(kept("0000000000000001"), "someone else's");
    // The first try meets the taken name and the next token gives 2; the move must not replace
    // what is there.
    ASSERT_TRUE(save_settings(system, test::sample_settings()).ok());
    EXPECT_EQ(system.file(kept("0000000000000001")), "someone else's");
    EXPECT_EQ(system.file(kept("0000000000000002")), "\xFF");
}

TEST_F(SettingsFileKeep, ATemporaryNameThatIsTakenIsNeverWrittenNorRemoved) {
    // Someone made the first name; the save takes the next one and leaves theirs alone.
    system.put_file(temporary("0000000000000001"), "another file of the user");
    ASSERT_TRUE(save_settings(system, test::sample_settings()).ok());
    EXPECT_EQ(system.file(temporary("0000000000000001")), "another file of the user");
    // Name 2 was used and then renamed to config.ini, so it is gone after a successful save. No
    // file needed keeping, so token 1 went to the temporary name.
    EXPECT_FALSE(system.file(temporary("0000000000000002")).has_value());
    EXPECT_EQ(system.file(kCurrent), settings_text(test::sample_settings()));
}

TEST_F(SettingsFileKeep, EveryTemporaryNameTakenFailsWithoutTouchingTheFile) {
    system.put_file(kCurrent, "opacity=40\n");
    // Repeating one token sends the retries to the same taken name; the save must then give up
    // with an error instead of trying without end.
    system.queue_tokens({7, 7, 7, 7, 7, 7});
    system.put_special(temporary("0000000000000007"));
    EXPECT_FALSE(save_settings(system, test::sample_settings()).ok());
    EXPECT_EQ(system.file(kCurrent), "opacity=40\n");
    EXPECT_TRUE(system.has_special(temporary("0000000000000007")));
}

struct LeftoverCase {
    const char* what;
    std::string name;
    std::chrono::seconds age;
    bool removed;
};

class Leftover : public SettingsFileKeep, public ::testing::WithParamInterface<LeftoverCase> {};

TEST_P(Leftover, OnlyOldTemporaryFilesOfOursAreRemoved) {
    const LeftoverCase& c = GetParam();
    system.put_file(in_folder(c.name), "left over");
    system.set_age(in_folder(c.name), c.age);
    ASSERT_TRUE(save_settings(system, test::sample_settings()).ok());
    EXPECT_EQ(system.file(in_folder(c.name)).has_value(), !c.removed);
}

// The limit is inclusive: 10 minutes is removed, 9 is kept, since a recent file may belong to a
// save still running. Age alone is not enough, as the 1000-hour rows show: the name needs exactly
// sixteen lower-case hex digits between "config.ini." and ".tmp".
INSTANTIATE_TEST_SUITE_P(
    Names, Leftover,
    ::testing::Values(LeftoverCase{"ours and stale", "config.ini.00000000000000ab.tmp", 11min, true},
                      LeftoverCase{"ours at the age limit", "config.ini.00000000000000ab.tmp", 10min, true},
                      LeftoverCase{"ours but maybe a save in progress", "config.ini.00000000000000ab.tmp",
                                   9min, false},
                      LeftoverCase{"the old fixed name", "config.ini.tmp", 1000h, false},
                      LeftoverCase{"upper-case digits", "config.ini.00000000000000AB.tmp", 1000h, false},
                      LeftoverCase{"one digit short", "config.ini.0000000000000ab.tmp", 1000h, false},
                      LeftoverCase{"a kept file", "config.ini.kept-00000000000000ab", 1000h, false},
                      LeftoverCase{"another program's", "other.00000000000000ab.tmp", 1000h, false}),
    test::CaseName{});

TEST_F(SettingsFileKeep, AFolderInPlaceOfTheFileIsLeftAlone) {
    system.put_folder(kCurrent);
    EXPECT_FALSE(save_settings(system, test::sample_settings()).ok());
    EXPECT_TRUE(system.has_folder(kCurrent));
    // A folder is not treated as an unusable file: it is not moved aside, and the save fails
    // instead.
    for (const std::string& line : system.journal()) {
        EXPECT_FALSE(line.starts_with("move ")) << line;
    }
}

}  // namespace
}  // namespace velora
