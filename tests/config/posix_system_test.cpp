// The POSIX System's file operations against a real temporary folder.
#if !defined(_WIN32)

#include "platform/posix/posix_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/temp_dir.h"

namespace velora {
namespace {

namespace fs = std::filesystem;

class PosixSystemFiles : public ::testing::Test {
  protected:
    std::string at(const std::string& relative) const { return (temp.path() / relative).string(); }
    // Makes the parent folders first, so a relative name such as d/f works at once. The stream is
    // a temporary that closes at the end of the statement, so the bytes are there for the next
    // call; binary mode keeps them unchanged.
    void put(const std::string& relative, const std::string& bytes) const {
        fs::create_directories((temp.path() / relative).parent_path());
        std::ofstream(temp.path() / relative, std::ios::binary) << bytes;
    }
    test::TempDir temp;
    platform::posix::PosixSystem system;
};

TEST_F(PosixSystemFiles, ReadsExactBytesAndRefusesFolders) {
    // The length 6 keeps the zero and what follows it, which a plain literal would drop. With CR
    // LF, a byte that is not valid UTF-8 and 100000 more characters, the 100006 bytes show that
    // nothing is translated or cut.
    const std::string bytes = std::string("a\0b\r\n\xFF", 6) + std::string(100000, 'x');
    put("f.bin", bytes);
    EXPECT_EQ(system.read_file(at("f.bin")), bytes);
    put("empty", "");
    EXPECT_EQ(system.read_file(at("empty")), "");
    EXPECT_EQ(system.read_file(at("missing")), std::nullopt);
    EXPECT_EQ(system.read_file(temp.str()), std::nullopt) << "a folder is not a file";
    // Cut at the zero, this name would be the existing f.bin, so nullopt shows that the whole name
    // is judged.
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
    // The doubled and the trailing slash must not produce an empty component that fails.
    EXPECT_TRUE(system.create_directories(at("a/b//c/")).ok());
    EXPECT_TRUE(fs::is_directory(at("a/b/c")));
    EXPECT_TRUE(system.create_directories(at("a/b/c")).ok()) << "existing folders are fine";
    struct stat info {};
    // Looks at the middle folder, since the ancestors made on the way need owner-only rights as
    // much as the last one.
    ASSERT_EQ(::stat(at("a/b").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700U);
    put("file", "x");
    // ENOTDIR comes back both when an ancestor is a file and when the final name itself is one, so
    // an existing name counts as success only for a folder.
    EXPECT_EQ(system.create_directories(at("file/sub")).error, ENOTDIR);
    EXPECT_EQ(system.create_directories(at("file")).error, ENOTDIR);
    EXPECT_FALSE(system.create_directories("").ok());
}

TEST_F(PosixSystemFiles, WriteCreatesOwnerOnlyFilesAndTruncates) {
    ASSERT_TRUE(system.write_file_durably(at("w"), "long content").ok());
    ASSERT_TRUE(system.write_file_durably(at("w"), "short").ok());
    // Without truncation the five new bytes would cover only the start of the old twelve and leave
    // "shortcontent".
    EXPECT_EQ(system.read_file(at("w")), "short");
    struct stat info {};
    ASSERT_EQ(::stat(at("w").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U);
    EXPECT_EQ(system.write_file_durably(at("no/such/folder/w"), "x").error, ENOENT);
    EXPECT_EQ(system.write_file_durably(temp.str(), "x").error, EISDIR);
}

class PosixSystemFileModes : public PosixSystemFiles, public ::testing::WithParamInterface<mode_t> {};

// The bytes go into a file that already has other rights and is then renamed over the final name.
// A rename carries the mode along, so the write has to narrow it; a creation mode alone has no
// effect on a file that exists.
TEST_P(PosixSystemFileModes, AnExistingFileBecomesOwnerOnly) {
    put("left-over.tmp", "old");
    ASSERT_EQ(::chmod(at("left-over.tmp").c_str(), GetParam()), 0);
    ASSERT_TRUE(system.write_file_durably(at("left-over.tmp"), "new").ok());
    ASSERT_TRUE(system.replace_file(at("left-over.tmp"), at("config.ini")).ok());
    struct stat info {};
    ASSERT_EQ(::stat(at("config.ini").c_str(), &info), 0);
    // The mask 07777 takes in the set-user-ID bit, which the 04700 case sets and which 0777 would
    // hide.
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
    // A folder with something in it cannot be the target of a file rename; the failure must leave
    // both the folder and the source as they were.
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

enum class Made {
    Regular,
    Missing,
    Folder,
    Fifo,
    LinkToRegular,
    LinkToDevZero,
    DanglingLink,
    OverCap,
    ExactlyCap
};

struct RegularReadCase {
    const char* what;
    Made made;
    platform::ReadStatus status;
};

class RegularRead : public PosixSystemFiles, public ::testing::WithParamInterface<RegularReadCase> {};

// Nothing here may block: a FIFO without a writer would hang a plain read forever.
TEST_P(RegularRead, ReadsOnlyRegularFilesWithinTheCap) {
    const RegularReadCase& c = GetParam();
    constexpr std::size_t kCap = 64;
    const std::string path = at("f");
    // Made in every case, though only LinkToRegular points at it, so the link case reads the same
    // bytes as the regular one.
    put("target", "x=1\n");
    switch (c.made) {
        case Made::Regular:
            put("f", "x=1\n");
            break;
        case Made::Missing:
            break;
        case Made::Folder:
            fs::create_directories(path);
            break;
        case Made::Fifo:
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            break;
        case Made::LinkToRegular:
            fs::create_symlink(at("target"), path);
            break;
        case Made::LinkToDevZero:
            fs::create_symlink("/dev/zero", path);
            break;
        case Made::DanglingLink:
            fs::create_symlink(at("nowhere"), path);
            break;
        case Made::OverCap:
            put("f", std::string(kCap + 1, 'x'));
            break;
        case Made::ExactlyCap:
            put("f", std::string(kCap, 'x'));
            break;
    }
    const platform::FileRead read = system.read_regular_file(path, kCap);
    EXPECT_EQ(read.status, c.status);
    // A status other than Read comes with no bytes, so a file over the cap does not hand back its
    // first 64.
    if (c.status == platform::ReadStatus::Read) {
        EXPECT_EQ(read.bytes, c.made == Made::ExactlyCap ? std::string(kCap, 'x') : "x=1\n");
    } else {
        EXPECT_TRUE(read.bytes.empty());
    }
}

// Links are followed and the file at the end decides: a regular target is Read, /dev/zero is
// Unusable and a dangling link is Missing. The cap is inclusive, so 64 bytes are Read and 65 are
// Unusable.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RegularRead,
    ::testing::Values(
        RegularReadCase{"a regular file", Made::Regular, platform::ReadStatus::Read},
        RegularReadCase{"nothing", Made::Missing, platform::ReadStatus::Missing},
        RegularReadCase{"a folder", Made::Folder, platform::ReadStatus::Folder},
        RegularReadCase{"a FIFO", Made::Fifo, platform::ReadStatus::Unusable},
        RegularReadCase{"a link to a regular file", Made::LinkToRegular, platform::ReadStatus::Read},
        RegularReadCase{"a link to /dev/zero", Made::LinkToDevZero, platform::ReadStatus::Unusable},
        RegularReadCase{"a dangling link", Made::DanglingLink, platform::ReadStatus::Missing},
        RegularReadCase{"one byte over the cap", Made::OverCap, platform::ReadStatus::Unusable},
        RegularReadCase{"exactly the cap", Made::ExactlyCap, platform::ReadStatus::Read}),
    test::CaseName{});

TEST_F(PosixSystemFiles, CreateNeverWritesThroughAnExistingName) {
    put("victim", "the user's own");
    fs::create_symlink(at("victim"), at("link"));
    // The target of this link does not exist, so a create that followed the link would succeed and
    // make it; EEXIST shows that the name itself counts as taken.
    fs::create_symlink(at("made-by-the-link"), at("dangling"));
    put("plain", "old");
    for (const char* name : {"link", "dangling", "plain"}) {
        EXPECT_EQ(system.create_file_durably(at(name), "settings").error, EEXIST) << name;
    }
    EXPECT_EQ(system.read_file(at("victim")), "the user's own");
    EXPECT_FALSE(fs::exists(at("made-by-the-link")));
    EXPECT_EQ(system.read_file(at("plain")), "old");

    ASSERT_TRUE(system.create_file_durably(at("new"), "settings").ok());
    EXPECT_EQ(system.read_file(at("new")), "settings");
    struct stat info {};
    ASSERT_EQ(::stat(at("new").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U);
}

TEST_F(PosixSystemFiles, MoveAsideMovesALinkItselfAndNeverReplaces) {
    put("target", "kept");
    fs::create_symlink(at("target"), at("link"));
    put("taken", "someone else's");
    EXPECT_EQ(system.move_aside(at("link"), at("taken")).error, EEXIST);
    EXPECT_EQ(system.read_file(at("taken")), "someone else's");
    ASSERT_TRUE(system.move_aside(at("link"), at("aside")).ok());
    EXPECT_TRUE(fs::is_symlink(at("aside")));
    // symlink_status looks at the name without following it, so a link left behind would be seen.
    EXPECT_FALSE(fs::exists(fs::symlink_status(at("link"))));
    EXPECT_EQ(system.read_file(at("target")), "kept");
}

TEST_F(PosixSystemFiles, ListFolderNamesEntriesWithTheirAge) {
    put("young", "1");
    put("old", "2");
    // A link to nothing must still be listed, with an age, although there is no target to take the
    // time from.
    fs::create_symlink(at("nowhere"), at("link"));
    fs::last_write_time(at("old"), fs::file_time_type::clock::now() - std::chrono::hours(2));
    std::vector<std::string> names;
    for (const platform::FolderEntry& e : system.list_folder(temp.str())) {
        names.push_back(e.name);
        if (e.name == "old") {
            // The file was dated 120 minutes back; the one-minute allowance absorbs small
            // differences between clocks and time stamps.
            EXPECT_GE(e.age, std::chrono::minutes(119));
        } else {
            EXPECT_LT(e.age, std::chrono::minutes(5)) << e.name;
        }
    }
    // Folder order is unspecified, so the names are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"link", "old", "young"}));
    EXPECT_TRUE(system.list_folder(at("missing")).empty());
}

TEST(PosixSystemTokens, DifferEveryTime) {
    platform::posix::PosixSystem system;
    std::vector<std::uint64_t> seen;
    for (int i = 0; i < 64; ++i) {
        seen.push_back(system.unique_token());
    }
    // Sorting puts equal tokens side by side, so adjacent_find reaching the end means that the 64
    // are distinct.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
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
    // Tied to the name of the test program: it has to be built as test_config for this to hold.
    EXPECT_EQ(fs::path(*exe).filename(), "test_config");
}

}  // namespace
}  // namespace velora

#endif
