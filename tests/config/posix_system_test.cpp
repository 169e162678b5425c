// The POSIX System's file operations against a real temporary folder.
#if !defined(_WIN32)

#include "platform/posix/posix_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace velora {
namespace {

namespace fs = std::filesystem;

class PosixSystemFiles : public ::testing::Test {
  protected:
    std::string at(const std::string& relative) const { return (temp.path() / relative).string(); }
    void put(const std::string& relative, const std::string& bytes) const {
        fs::create_directories((temp.path() / relative).parent_path());
        std::ofstream(temp.path() / relative, std::ios::binary) << bytes;
    }
    test::TempDir temp;
    platform::posix::PosixSystem system;
};

TEST_F(PosixSystemFiles, ReadsExactBytesAndRefusesFolders) {
    const std::string bytes = std::string("a\0b\r\n\xFF", 6) + std::string(100000, 'x');
    put("f.bin", bytes);
    EXPECT_EQ(system.read_file(at("f.bin")), bytes);
    put("empty", "");
    EXPECT_EQ(system.read_file(at("empty")), "");
    EXPECT_EQ(system.read_file(at("missing")), std::nullopt);
    EXPECT_EQ(system.read_file(temp.str()), std::nullopt) << "a folder is not a file";
    EXPECT_EQ(system.read_file(at("f.bin") + std::string(1, '\0') + "x"), std::nullopt) << "embedded NUL";
}

TEST_F(PosixSystemFiles, PathExistsForFilesAndFolders) {
    put("d/f", "x");
    EXPECT_TRUE(system.path_exists(at("d/f")));
    EXPECT_TRUE(system.path_exists(at("d")));
    EXPECT_FALSE(system.path_exists(at("d/g")));
    EXPECT_FALSE(system.path_exists(""));
}

TEST_F(PosixSystemFiles, CreateDirectoriesMakesEveryAncestor) {
    EXPECT_TRUE(system.create_directories(at("a/b//c/")).ok());
    EXPECT_TRUE(fs::is_directory(at("a/b/c")));
    EXPECT_TRUE(system.create_directories(at("a/b/c")).ok()) << "existing folders are fine";
    struct stat info {};
    ASSERT_EQ(::stat(at("a/b").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700U);
    put("file", "x");
    EXPECT_EQ(system.create_directories(at("file/sub")).error, ENOTDIR);
    EXPECT_EQ(system.create_directories(at("file")).error, ENOTDIR);
    EXPECT_FALSE(system.create_directories("").ok());
}

TEST_F(PosixSystemFiles, WriteCreatesOwnerOnlyFilesAndTruncates) {
    ASSERT_TRUE(system.write_file_durably(at("w"), "long content").ok());
    ASSERT_TRUE(system.write_file_durably(at("w"), "short").ok());
    EXPECT_EQ(system.read_file(at("w")), "short");
    struct stat info {};
    ASSERT_EQ(::stat(at("w").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U);
    EXPECT_EQ(system.write_file_durably(at("no/such/folder/w"), "x").error, ENOENT);
    EXPECT_EQ(system.write_file_durably(temp.str(), "x").error, EISDIR);
}

class PosixSystemFileModes : public PosixSystemFiles, public ::testing::WithParamInterface<mode_t> {};

TEST_P(PosixSystemFileModes, AnExistingFileBecomesOwnerOnly) {
    put("left-over.tmp", "old");
    ASSERT_EQ(::chmod(at("left-over.tmp").c_str(), GetParam()), 0);
    ASSERT_TRUE(system.write_file_durably(at("left-over.tmp"), "new").ok());
    ASSERT_TRUE(system.replace_file(at("left-over.tmp"), at("config.ini")).ok());
    struct stat info {};
    ASSERT_EQ(::stat(at("config.ini").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600U);
    EXPECT_EQ(system.read_file(at("config.ini")), "new");
}

INSTANTIATE_TEST_SUITE_P(Modes, PosixSystemFileModes, ::testing::Values(0644, 0666, 0755, 04700));

TEST_F(PosixSystemFiles, ReplaceIsARenameOverTheTarget) {
    put("new", "new");
    put("old", "old");
    ASSERT_TRUE(system.replace_file(at("new"), at("old")).ok());
    EXPECT_EQ(system.read_file(at("old")), "new");
    EXPECT_FALSE(fs::exists(at("new")));
    EXPECT_EQ(system.replace_file(at("new"), at("old")).error, ENOENT) << "source gone";
    put("src", "x");
    fs::create_directories(at("folder/inside"));
    EXPECT_FALSE(system.replace_file(at("src"), at("folder")).ok());
    EXPECT_TRUE(fs::is_directory(at("folder/inside")));
    EXPECT_EQ(system.read_file(at("src")), "x");
}

TEST_F(PosixSystemFiles, RemoveReportsAMissingFileAsNoEntry) {
    put("r", "x");
    EXPECT_TRUE(system.remove_file(at("r")).ok());
    EXPECT_EQ(system.remove_file(at("r")).error, ENOENT);
}

TEST(PosixSystemProcess, EnvironmentAndExecutable) {
    ::setenv("VELORA_TEST_VARIABLE", "value with spaces", 1);
    platform::posix::PosixSystem system;
    EXPECT_EQ(system.environment_variable("VELORA_TEST_VARIABLE"), "value with spaces");
    ::unsetenv("VELORA_TEST_VARIABLE");
    EXPECT_EQ(system.environment_variable("VELORA_TEST_VARIABLE"), std::nullopt);
    EXPECT_EQ(system.path_separator(), '/');
    const auto exe = system.executable_path();
    ASSERT_TRUE(exe.has_value());
    EXPECT_EQ(exe->front(), '/');
    EXPECT_EQ(fs::path(*exe).filename(), "test_config");
}

}  // namespace
}  // namespace velora

#endif
