// The settings file on the real disk of a POSIX host, in a temporary folder.
#if !defined(_WIN32)

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "platform/fake/fake_system.h"
#include "platform/posix/posix_system.h"
#include "sample_settings.h"
#include "support/case_name.h"
#include "support/temp_dir.h"

namespace velora {
namespace {

// Folder of the input fixtures. VELORA_TEST_INPUTS has to come from the build as a macro that
// converts to a string.
const std::string kInputs = VELORA_TEST_INPUTS;

// The real system, with the process "dying" right after the temporary file is on the disk.
class CrashAfterTemporaryWrite final : public platform::System {
  public:
    // Answers LOCALAPPDATA alone and reports any other variable as unset. The lookup therefore
    // ends under `base`, and the HOME or XDG_CONFIG_HOME of whoever runs the tests cannot lead a
    // save to their real settings.
    std::optional<std::string> environment_variable(std::string_view name) const override {
        if (name == "LOCALAPPDATA") {
            return base;
        }
        return std::nullopt;
    }
    char path_separator() const override { return real.path_separator(); }
    bool path_exists(std::string_view path) const override { return real.path_exists(path); }
    std::optional<std::string> executable_path() const override { return real.executable_path(); }
    // Reads are passed on even when `dead` is set. Only calls that change the disk are refused.
    std::optional<std::string> read_file(std::string_view path) const override {
        return real.read_file(path);
    }
    platform::IoResult create_directories(std::string_view path) override {
        return dead ? platform::IoResult{platform::fake::kCrashed} : real.create_directories(path);
    }
    // The real write runs before `dead` is set, so the temporary file is on the disk when the
    // simulated process stops. The caller still gets that write's own result; the next change to
    // the disk is the first one refused.
    platform::IoResult write_file_durably(std::string_view path, std::string_view bytes) override {
        if (dead) {
            return {platform::fake::kCrashed};
        }
        auto result = real.write_file_durably(path, bytes);
        // While `crash` is false this leaves `dead` false. A path with another ending does not
        // trigger the crash either.
        dead = crash && path.ends_with(".tmp");
        return result;
    }
    platform::IoResult replace_file(std::string_view from, std::string_view to) override {
        return dead ? platform::IoResult{platform::fake::kCrashed} : real.replace_file(from, to);
    }
    platform::IoResult remove_file(std::string_view path) override {
        return dead ? platform::IoResult{platform::fake::kCrashed} : real.remove_file(path);
    }
    platform::FileRead read_regular_file(std::string_view path, std::size_t max_bytes) const override {
        return real.read_regular_file(path, max_bytes);
    }
    // Has the same crash point as write_file_durably, so the simulation works whichever of the two
    // calls creates the temporary file.
    platform::IoResult create_file_durably(std::string_view path, std::string_view bytes) override {
        if (dead) {
            return {platform::fake::kCrashed};
        }
        auto result = real.create_file_durably(path, bytes);
        dead = crash && path.ends_with(".tmp");
        return result;
    }
    platform::IoResult move_aside(std::string_view from, std::string_view to) override {
        return dead ? platform::IoResult{platform::fake::kCrashed} : real.move_aside(from, to);
    }
    std::vector<platform::FolderEntry> list_folder(std::string_view path) const override {
        return real.list_folder(path);
    }
    std::uint64_t unique_token() override { return real.unique_token(); }

    // Public so that tests can read files directly, past the crash simulation.
    platform::posix::PosixSystem real;
    // Stands in for LOCALAPPDATA. It must be set before the first load or save; the fixture's
    // constructor does so.
    std::string base;
    // Arms the crash. It stays armed until a test clears it, so clearing `dead` alone would let
    // the next temporary file stop the process again.
    bool crash = false;
    // Once set, creating, writing, replacing, removing and moving aside all return kCrashed and
    // leave the disk as it was.
    bool dead = false;
};

// Gives each test its own temporary folder with LOCALAPPDATA pointing to "local" inside it. The
// constructor only sets the path, so a test that plants files there first creates the folders
// itself.
class PosixSettingsFile : public ::testing::Test {
  protected:
    PosixSettingsFile() { system.base = (temp.path() / "local").string(); }
    // Spells out the expected path instead of asking config_path, so a change of the folder or
    // file name makes these tests fail.
    std::filesystem::path current() const {
        return temp.path() / "local" / "VeloraMediaControl" / "config.ini";
    }
    // Entries of the settings folder whose names start with `prefix` and end with `suffix`.
    std::vector<std::filesystem::path> named(std::string_view prefix, std::string_view suffix = "") const {
        std::vector<std::filesystem::path> found;
        std::error_code ec;
        // With the error_code overload a missing folder gives an end iterator, and so an empty
        // result instead of an exception.
        for (const auto& e : std::filesystem::directory_iterator(current().parent_path(), ec)) {
            const std::string name = e.path().filename().string();
            // The length test requires something between prefix and suffix. "config.ini.tmp" has
            // 14 characters and matches both "config.ini." (11) and ".tmp" (4) because they share
            // a dot; 14 is not above 15, so it is left out. "config.ini.00000000deadbeef.tmp" has
            // 31 and counts.
            if (name.starts_with(prefix) && name.ends_with(suffix) &&
                name.size() > prefix.size() + suffix.size()) {
                found.push_back(e.path());
            }
        }
        return found;
    }
    std::vector<std::filesystem::path> temporaries() const { return named("config.ini.", ".tmp"); }
    test::TempDir temp;
    CrashAfterTemporaryWrite system;
};

TEST_F(PosixSettingsFile, SaveCreatesFoldersAndReadsBack) {
    ASSERT_TRUE(save_settings(system, test::sample_settings()).ok());
    EXPECT_EQ(load_settings(system), test::sample_settings());
    // `struct` is needed here because the function stat has the same name as the type.
    struct stat info {};
    ASSERT_EQ(::stat(current().c_str(), &info), 0);
    // The mask drops the file type bits. A file created with mode 0666 under a umask of 022 would
    // give 0644 and fail here, so the save has to narrow the mode itself.
    EXPECT_EQ(info.st_mode & 0777, 0600U) << "settings are the user's own";
    EXPECT_TRUE(temporaries().empty());
}

TEST_F(PosixSettingsFile, CrashAfterTheTemporaryFileLeavesTheOldFileWhole) {
    ASSERT_TRUE(save_settings(system, test::sample_settings()).ok());
    Settings newer = test::sample_settings();
    newer.places.clear();
    system.crash = true;
    // The result is not checked, because this test is about what is left on the disk.
    save_settings(system, newer);
    ASSERT_TRUE(system.dead);
    // The temporary file stays behind because removing it is refused as well once the process is
    // dead.
    EXPECT_EQ(temporaries().size(), 1U);

    // Acts as the next start of the program on the same disk. Both flags have to be cleared for
    // the save below to get through.
    system.crash = false;
    system.dead = false;
    EXPECT_EQ(load_settings(system), test::sample_settings());
    ASSERT_TRUE(save_settings(system, newer).ok());
    EXPECT_EQ(load_settings(system), newer);
}

TEST_F(PosixSettingsFile, AFolderWhereTheFileShouldBe) {
    // The child entry makes the folder non-empty and shows afterwards that it was neither emptied
    // nor moved aside.
    std::filesystem::create_directories(current() / "inside");
    EXPECT_EQ(load_settings(system), Settings{});
    EXPECT_FALSE(save_settings(system, test::sample_settings()).ok());
    EXPECT_TRUE(std::filesystem::is_directory(current() / "inside"));
    EXPECT_TRUE(temporaries().empty());
}

TEST_F(PosixSettingsFile, NonUtf8FileFallsBackToLegacyAndIsKeptAsideAtTheNextSave) {
    std::filesystem::create_directories(current().parent_path());
    std::filesystem::copy_file(std::filesystem::path(kInputs) / "non_utf8.ini", current());
    const auto legacy = temp.path() / "local" / "Sonaret" / "config.ini";
    std::filesystem::create_directories(legacy.parent_path());
    std::filesystem::copy_file(std::filesystem::path(kInputs) / "legacy.ini", legacy);
    const Settings loaded = load_settings(system);
    // The value comes from legacy.ini; the default would be 92.
    EXPECT_EQ(loaded.opacity, 33);
    ASSERT_TRUE(save_settings(system, loaded).ok());
    EXPECT_EQ(system.real.read_file(current().string()), settings_text(loaded));
    EXPECT_EQ(system.real.read_file(legacy.string()), test::read_input(kInputs, "legacy.ini"));
    const auto kept = named("config.ini.kept-");
    ASSERT_EQ(kept.size(), 1U);
    EXPECT_EQ(system.real.read_file(kept[0].string()), test::read_input(kInputs, "non_utf8.ini"));
}

TEST_F(PosixSettingsFile, ALinkedOldTemporaryNameIsNeverWritten) {
    std::filesystem::create_directories(current().parent_path());
    const auto victim = temp.path() / "victim.txt";
    // The stream is a temporary object, so it is flushed and closed at the end of this statement,
    // before the save runs.
    std::ofstream(victim) << "another file of the user";
    // This is the temporary name without a token. A save that opened it for writing would follow
    // the link and overwrite the victim.
    std::filesystem::create_symlink(victim, current().string() + ".tmp");
    ASSERT_TRUE(save_settings(system, test::sample_settings()).ok());
    EXPECT_EQ(system.real.read_file(victim.string()), "another file of the user");
    EXPECT_EQ(load_settings(system), test::sample_settings());
    EXPECT_TRUE(std::filesystem::is_symlink(current().string() + ".tmp")) << "not ours to remove";
}

// What stands at config.ini before the load. Opening a FIFO for reading normally blocks until a
// writer appears, and /dev/zero has no end, so a plain read to the end would hang on either.
enum class Odd { Fifo, LinkToDevZero, Latin1, OverCap };

struct OddFileCase {
    const char* what;
    Odd odd;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from PosixSettingsFile.
class OddSettingsFile : public PosixSettingsFile, public ::testing::WithParamInterface<OddFileCase> {};

// Loading gives the defaults at once, whatever config.ini is; the first save keeps it aside, as it
// was, and writes a regular file in its place.
TEST_P(OddSettingsFile, StartsWithDefaultsAndKeepsTheOriginalAside) {
    const OddFileCase& c = GetParam();
    std::filesystem::create_directories(current().parent_path());
    // The literal is split because "a" is a hex digit and would be taken into the escape. The byte
    // E7 needs continuation bytes in UTF-8, and "a" is not one. The good opacity line shows that
    // the whole file is refused: a partial read would give 40.
    const std::string latin1 =
        "opacity=40\nlanguage=fran\xE7"
        "ais\n";
    switch (c.odd) {
        case Odd::Fifo:
            ASSERT_EQ(::mkfifo(current().c_str(), 0600), 0);
            break;
        case Odd::LinkToDevZero:
            std::filesystem::create_symlink("/dev/zero", current());
            break;
        case Odd::Latin1:
            std::ofstream(current(), std::ios::binary) << latin1;
            break;
        case Odd::OverCap:
            std::ofstream(current(), std::ios::binary) << "opacity=40\n";
            // Growing the file fills it with zero bytes up to exactly one byte over the cap, while
            // the valid first line stays in place.
            std::filesystem::resize_file(current(), kMaxSettingsFileBytes + 1);
            break;
    }
    EXPECT_EQ(load_settings(system), Settings{});

    ASSERT_TRUE(save_settings(system, test::sample_settings()).ok());
    // symlink_status does not follow links, so a link that leads to a regular file would not pass.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(current())));
    EXPECT_EQ(load_settings(system), test::sample_settings());
    const auto kept = named("config.ini.kept-");
    ASSERT_EQ(kept.size(), 1U);
    switch (c.odd) {
        case Odd::Fifo:
            EXPECT_TRUE(std::filesystem::is_fifo(kept[0]));
            break;
        case Odd::LinkToDevZero:
            ASSERT_TRUE(std::filesystem::is_symlink(kept[0]));
            // The link itself has to be moved, with its target text unchanged.
            EXPECT_EQ(std::filesystem::read_symlink(kept[0]), "/dev/zero");
            break;
        case Odd::Latin1:
            EXPECT_EQ(system.real.read_file(kept[0].string()), latin1) << "the user's bytes, whole";
            break;
        case Odd::OverCap:
            EXPECT_EQ(std::filesystem::file_size(kept[0]), kMaxSettingsFileBytes + 1);
            break;
    }
    // config.ini is usable by now, so this save has nothing to keep aside and the count stays at
    // one.
    ASSERT_TRUE(save_settings(system, Settings{}).ok());
    EXPECT_EQ(named("config.ini.kept-").size(), 1U) << "kept once";
    EXPECT_TRUE(temporaries().empty());
}

INSTANTIATE_TEST_SUITE_P(Files, OddSettingsFile,
                         ::testing::Values(OddFileCase{"a FIFO", Odd::Fifo},
                                           OddFileCase{"a link to /dev/zero", Odd::LinkToDevZero},
                                           OddFileCase{"Latin-1 by hand", Odd::Latin1},
                                           OddFileCase{"over the size cap", Odd::OverCap}),
                         test::CaseName{});

TEST_F(PosixSettingsFile, ALinkedFileIsReadThroughAndTheLinkIsReplaced) {
    std::filesystem::create_directories(current().parent_path());
    const auto shared = temp.path() / "dotfiles" / "velora.ini";
    std::filesystem::create_directories(shared.parent_path());
    std::ofstream(shared) << "opacity=44\n";
    // This link leads to a regular file of modest size, so it is followed on loading, unlike the
    // link to /dev/zero.
    std::filesystem::create_symlink(shared, current());
    EXPECT_EQ(load_settings(system).opacity, 44);
    ASSERT_TRUE(save_settings(system, test::sample_settings()).ok());
    // Replacing by rename puts the new file where the link was and does not write through it.
    EXPECT_FALSE(std::filesystem::is_symlink(current()));
    EXPECT_EQ(system.real.read_file(shared.string()), "opacity=44\n") << "the link's target is not written";
    EXPECT_TRUE(named("config.ini.kept-").empty()) << "a usable file is not kept";
}

TEST_F(PosixSettingsFile, StaleTemporaryFilesOfOursGoAndFreshOnesStay) {
    std::filesystem::create_directories(current().parent_path());
    const auto folder = current().parent_path();
    const auto stale = folder / "config.ini.00000000deadbeef.tmp";
    const auto fresh = folder / "config.ini.00000000feedface.tmp";
    std::ofstream(stale) << "left by a crash";
    std::ofstream(fresh) << "another instance, saving now";
    // The time is set after the stream has closed, since writing would make it recent again. An
    // hour has to count as stale, and the file written just now as fresh.
    std::filesystem::last_write_time(stale,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    const auto victim = temp.path() / "victim.txt";
    std::ofstream(victim) << "kept";
    const auto stale_link = folder / "config.ini.00000000cafebabe.tmp";
    // The name has the form of a temporary file, but the link leads to a file of the user. The
    // test demands only that the target keeps its contents; it leaves open whether the link
    // survives.
    std::filesystem::create_symlink(victim, stale_link);
    ASSERT_TRUE(save_settings(system, test::sample_settings()).ok());
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(fresh));
    EXPECT_EQ(system.real.read_file(victim.string()), "kept");
}

}  // namespace
}  // namespace velora

#endif
