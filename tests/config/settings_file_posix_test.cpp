// The settings file on the real disk of a POSIX host, in a temporary folder.
#if !defined(_WIN32)

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "config/settings.h"
#include "platform/fake/fake_system.h"
#include "platform/posix/posix_system.h"
#include "sample_settings.h"
#include "support/temp_dir.h"

namespace velora {
namespace {

const std::string kInputs = VELORA_TEST_INPUTS;

// The real system, with the process "dying" right after the temporary file is on the disk.
class CrashAfterTemporaryWrite final : public platform::System {
  public:
    std::optional<std::string> environment_variable(std::string_view name) const override {
        if (name == "LOCALAPPDATA") {
            return base;
        }
        return std::nullopt;
    }
    char path_separator() const override { return real.path_separator(); }
    bool path_exists(std::string_view path) const override { return real.path_exists(path); }
    std::optional<std::string> executable_path() const override { return real.executable_path(); }
    std::optional<std::string> read_file(std::string_view path) const override {
        return real.read_file(path);
    }
    platform::IoResult create_directories(std::string_view path) override {
        return dead ? platform::IoResult{platform::fake::kCrashed} : real.create_directories(path);
    }
    platform::IoResult write_file_durably(std::string_view path, std::string_view bytes) override {
        if (dead) {
            return {platform::fake::kCrashed};
        }
        auto result = real.write_file_durably(path, bytes);
        dead = crash && path.ends_with(".tmp");
        return result;
    }
    platform::IoResult replace_file(std::string_view from, std::string_view to) override {
        return dead ? platform::IoResult{platform::fake::kCrashed} : real.replace_file(from, to);
    }
    platform::IoResult remove_file(std::string_view path) override {
        return dead ? platform::IoResult{platform::fake::kCrashed} : real.remove_file(path);
    }

    platform::posix::PosixSystem real;
    std::string base;
    bool crash = false;
    bool dead = false;
};

class PosixSettingsFile : public ::testing::Test {
  protected:
    PosixSettingsFile() { system.base = (temp.path() / "local").string(); }
    std::filesystem::path current() const {
        return temp.path() / "local" / "VeloraMediaControl" / "config.ini";
    }
    test::TempDir temp;
    CrashAfterTemporaryWrite system;
};

TEST_F(PosixSettingsFile, SaveCreatesFoldersAndReadsBack) {
    ASSERT_TRUE(save_settings(system, test::sample_settings()).ok());
    EXPECT_EQ(load_settings(system), test::sample_settings());
    struct stat info {};
    ASSERT_EQ(::stat(current().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U) << "settings are the user's own";
    EXPECT_FALSE(std::filesystem::exists(current().string() + ".tmp"));
}

TEST_F(PosixSettingsFile, CrashAfterTheTemporaryFileLeavesTheOldFileWhole) {
    ASSERT_TRUE(save_settings(system, test::sample_settings()).ok());
    Settings newer = test::sample_settings();
    newer.places.clear();
    system.crash = true;
    save_settings(system, newer);
    ASSERT_TRUE(system.dead);
    EXPECT_TRUE(std::filesystem::exists(current().string() + ".tmp"));

    system.crash = false;
    system.dead = false;
    EXPECT_EQ(load_settings(system), test::sample_settings());
    ASSERT_TRUE(save_settings(system, newer).ok());
    EXPECT_EQ(load_settings(system), newer);
}

TEST_F(PosixSettingsFile, AFolderWhereTheFileShouldBe) {
    std::filesystem::create_directories(current() / "inside");
    EXPECT_EQ(load_settings(system), Settings{});
    EXPECT_FALSE(save_settings(system, test::sample_settings()).ok());
    EXPECT_TRUE(std::filesystem::is_directory(current() / "inside"));
    EXPECT_FALSE(std::filesystem::exists(current().string() + ".tmp"));
}

TEST_F(PosixSettingsFile, NonUtf8FileFallsBackToLegacyAndIsOverwrittenNextSave) {
    std::filesystem::create_directories(current().parent_path());
    std::filesystem::copy_file(std::filesystem::path(kInputs) / "non_utf8.ini", current());
    const auto legacy = temp.path() / "local" / "Sonaret" / "config.ini";
    std::filesystem::create_directories(legacy.parent_path());
    std::filesystem::copy_file(std::filesystem::path(kInputs) / "legacy.ini", legacy);
    const Settings loaded = load_settings(system);
    EXPECT_EQ(loaded.opacity, 33);
    ASSERT_TRUE(save_settings(system, loaded).ok());
    EXPECT_EQ(system.real.read_file(current().string()), settings_text(loaded));
    EXPECT_EQ(system.real.read_file(legacy.string()), test::read_input(kInputs, "legacy.ini"));
}

}  // namespace
}  // namespace velora

#endif
