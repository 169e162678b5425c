/*
 * Runs WindowsSystem against the real operating system: environment variables, the program's own
 * path, files, folders and tokens. Names go in and out as UTF-8, and several tests set up or check
 * the Windows side with wide calls, so that the conversion is tested too. The file tests work
 * below a temporary folder and mostly prepare their files with write_file_durably, so a fault
 * there shows up in many of them. Changes report an IoResult, whose default value means success,
 * while read_file and environment_variable return an empty optional when there is nothing to give.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/win32_system.h"
#include "platform/win32/win32_wide.h"
#include "support/temp_dir.h"

namespace velora::platform::win32 {
namespace {

// googletest builds a new fixture for each test, so names like "config.ini" can be reused. dir_
// has to start empty, because the folder listing test expects exactly its own three entries.
class WindowsSystemTest : public ::testing::Test {
  protected:
    // relative may hold several levels or an embedded NUL; joining std::string objects keeps both
    // as they are.
    std::string path(const std::string& relative) const { return dir_.str() + "\\" + relative; }

    // Asks Windows directly instead of system_, so a folder is confirmed by something other than
    // the code that made it.
    static DWORD attributes(const std::string& utf8_path) {
        return GetFileAttributesW(to_wide(utf8_path).c_str());
    }

    WindowsSystem system_;
    test::TempDir dir_;
};

// expected is optional like the return value: a variable set to "" must give an empty string,
// while an unset one gives nullopt.
struct EnvCase {
    const char* name;
    std::wstring value;  // set with the W call
    std::optional<std::string> expected;
};

// The pair D83C DFB5 is U+1F3B5 and becomes the four bytes F0 9F 8E B5. A lone D83C does not fail
// the read but turns into U+FFFD, the bytes EF BF BD. The literals are split before "b" because b
// is a hex digit and would be taken into the escape.
const EnvCase kEnvCases[] = {
    {"Ascii", L"C:\\Users\\me\\AppData\\Local", "C:\\Users\\me\\AppData\\Local"},
    {"Empty", L"", ""},
    {"NonAscii", L"C:\\Users\\J\u00fcrgen\\\u97f3\u4e50",
     "C:\\Users\\J\xc3\xbcrgen\\\xe9\x9f\xb3\xe4\xb9\x90"},
    // Longer than the first buffer, so the size retry has to happen.
    {"Long", std::wstring(5000, L'x'), std::string(5000, 'x')},
    {"Surrogates",
     std::wstring(L"a\xd83c\xdfb5"
                  L"b"),
     "a\xf0\x9f\x8e\xb5"
     "b"},
    {"UnpairedSurrogate",
     std::wstring(L"a\xd83c"
                  L"b"),
     "a\xef\xbf\xbd"
     "b"},
};

class EnvironmentVariable : public ::testing::TestWithParam<EnvCase> {};

// Each row has a variable name of its own. Setting a null value removes the variable again, and
// the second read shows that no earlier value is remembered.
TEST_P(EnvironmentVariable, ReadsTheValueAsUtf8) {
    const std::wstring name = L"VELORA_TEST_" + to_wide(GetParam().name);
    ASSERT_TRUE(SetEnvironmentVariableW(name.c_str(), GetParam().value.c_str()));
    EXPECT_EQ(WindowsSystem().environment_variable(from_wide(name)), GetParam().expected);
    SetEnvironmentVariableW(name.c_str(), nullptr);
    EXPECT_EQ(WindowsSystem().environment_variable(from_wide(name)), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Values, EnvironmentVariable, ::testing::ValuesIn(kEnvCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EnvironmentVariableName, WithNulOrEmptyIsNeverLookedUp) {
    ASSERT_TRUE(SetEnvironmentVariableW(L"VELORA_TEST_PREFIX", L"set"));
    // Windows would read only the part before the NUL and answer for another variable.
    EXPECT_EQ(WindowsSystem().environment_variable(std::string("VELORA_TEST_PREFIX\0X", 20)), std::nullopt);
    EXPECT_EQ(WindowsSystem().environment_variable(""), std::nullopt);
    SetEnvironmentVariableW(L"VELORA_TEST_PREFIX", nullptr);
}

// Expects the build to name this program test_win32.exe; renaming it means changing tail. Case is
// folded before comparing, since Windows file names ignore it.
TEST(ExecutablePath, NamesThisTestProgram) {
    const auto exe = WindowsSystem().executable_path();
    ASSERT_TRUE(exe);
    const std::string tail = "test_win32.exe";
    // A path shorter than tail would make the unsigned subtraction below wrap around, and substr
    // would throw.
    ASSERT_GE(exe->size(), tail.size());
    std::string end = exe->substr(exe->size() - tail.size());
    for (char& c : end) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    EXPECT_EQ(end, tail);
    EXPECT_TRUE(WindowsSystem().path_exists(*exe));
    EXPECT_EQ(WindowsSystem().path_separator(), '\\');
}

TEST_F(WindowsSystemTest, WrittenBytesReadBackExactly) {
    std::string bytes;
    // Binary content, NULs and CR/LF included, longer than one read chunk.
    for (int i = 0; i < 200000; ++i) {
        // 31 and 256 share no factor, so each run of 256 steps yields every byte value once, the
        // zero byte among them.
        bytes.push_back(static_cast<char>(i * 31 % 256));
    }
    ASSERT_TRUE(system_.write_file_durably(path("data.bin"), bytes).ok());
    EXPECT_EQ(system_.read_file(path("data.bin")), bytes);

    // Rewriting truncates: no tail of the longer content survives.
    ASSERT_TRUE(system_.write_file_durably(path("data.bin"), "short\r\n").ok());
    EXPECT_EQ(system_.read_file(path("data.bin")), "short\r\n");

    // An empty file must read as an empty string, not as the nullopt that a missing file gives.
    ASSERT_TRUE(system_.write_file_durably(path("empty"), "").ok());
    EXPECT_EQ(system_.read_file(path("empty")), "");
}

TEST_F(WindowsSystemTest, UnicodeNamesReachTheFileSystemAsUtf16) {
    const std::string name = "\xe9\x9f\xb3\xe4\xb9\x90 J\xc3\xbcrgen.ini";  // 音乐 Jürgen.ini
    ASSERT_TRUE(system_.write_file_durably(path(name), "x").ok());
    // Builds the same name in UTF-16 without to_wide for its non-ASCII part. If the name were
    // converted wrongly but in the same way on writing and reading, the checks through system_
    // would still agree with each other; this one would not.
    const std::wstring wide = to_wide(dir_.str()) + L"\\\u97f3\u4e50 J\u00fcrgen.ini";
    EXPECT_NE(GetFileAttributesW(wide.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(system_.path_exists(path(name)));
    EXPECT_EQ(system_.read_file(path(name)), "x");
}

TEST_F(WindowsSystemTest, ReadFailsForFoldersMissingFilesAndNulNames) {
    EXPECT_EQ(system_.read_file(dir_.str()), std::nullopt);
    EXPECT_EQ(system_.read_file(path("missing.ini")), std::nullopt);
    ASSERT_TRUE(system_.write_file_durably(path("a"), "a").ok());
    // The file "a" exists, so a name cut at the NUL would open it and return its content. nullopt
    // shows that the whole name is refused.
    EXPECT_EQ(system_.read_file(path("a") + std::string("\0b", 2)), std::nullopt);
}

// Files and folders both count as existing. The last name ends in a NUL right after an existing
// file's name and must still give false; the explicit length 1 keeps that NUL in the string.
TEST_F(WindowsSystemTest, PathExists) {
    ASSERT_TRUE(system_.write_file_durably(path("file"), "1").ok());
    EXPECT_TRUE(system_.path_exists(path("file")));
    EXPECT_TRUE(system_.path_exists(dir_.str()));
    EXPECT_FALSE(system_.path_exists(path("nothing")));
    EXPECT_FALSE(system_.path_exists(""));
    EXPECT_FALSE(system_.path_exists(path("file") + std::string("\0", 1)));
}

// relative is passed to create_directories as written; check names the same folder in plain
// backslash form.
struct FolderCase {
    const char* name;
    std::string relative;  // below the temporary folder
    std::string check;     // the deepest folder that must exist afterwards
};

// The rows differ in how the path is spelled: a trailing, doubled or forward separator must lead
// to the same folders as single backslashes.
const FolderCase kFolderCases[] = {
    {"OneLevel", "a", "a"},
    {"ThreeMissingLevels", "a\\b\\c", "a\\b\\c"},
    {"TrailingSeparator", "a\\b\\", "a\\b"},
    {"ForwardSlashes", "a/b/c", "a\\b\\c"},
    {"DoubledSeparators", "a\\\\b", "a\\b"},
    {"NonAscii", "\xe9\x9f\xb3\xe4\xb9\x90\\VeloraMediaControl",
     "\xe9\x9f\xb3\xe4\xb9\x90\\VeloraMediaControl"},
};

class CreateDirectories : public WindowsSystemTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(CreateDirectories, CreatesEveryMissingAncestor) {
    ASSERT_EQ(system_.create_directories(path(GetParam().relative)), IoResult{});
    const DWORD a = attributes(path(GetParam().check));
    // INVALID_FILE_ATTRIBUTES has all bits set, so without this check a missing folder would pass
    // the directory test below.
    ASSERT_NE(a, INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(a & FILE_ATTRIBUTE_DIRECTORY, 0u);
    // Asking again for a folder that is there is success.
    EXPECT_EQ(system_.create_directories(path(GetParam().relative)), IoResult{});
}

INSTANTIATE_TEST_SUITE_P(Shapes, CreateDirectories, ::testing::ValuesIn(kFolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An existing folder counts as success, but an existing file does not, neither as the folder
// itself nor as a parent on the way. Empty names and names with a NUL are refused with
// ERROR_INVALID_NAME.
TEST_F(WindowsSystemTest, CreateDirectoriesFailsWhereAFileStands) {
    ASSERT_TRUE(system_.write_file_durably(path("file"), "1").ok());
    EXPECT_FALSE(system_.create_directories(path("file")).ok());
    EXPECT_FALSE(system_.create_directories(path("file\\below")).ok());
    EXPECT_EQ(system_.create_directories(""), IoResult{ERROR_INVALID_NAME});
    EXPECT_EQ(system_.create_directories(path("x") + std::string("\0y", 2)), IoResult{ERROR_INVALID_NAME});
}

// Writing does not create missing parents; create_directories has to run first.
TEST_F(WindowsSystemTest, WriteIntoAMissingFolderReportsTheError) {
    EXPECT_EQ(system_.write_file_durably(path("no\\such\\config.ini"), "x"), IoResult{ERROR_PATH_NOT_FOUND});
    EXPECT_EQ(system_.write_file_durably(dir_.str(), "x").ok(), false);  // a folder is not a file
}

// Shows the order for changing a file: write the new content beside it, then move it over the old
// name. The temporary name is gone afterwards.
TEST_F(WindowsSystemTest, ReplaceFilePutsTheNewFileInPlace) {
    ASSERT_TRUE(system_.write_file_durably(path("config.ini"), "old").ok());
    ASSERT_TRUE(system_.write_file_durably(path("config.ini.tmp"), "new").ok());
    ASSERT_EQ(system_.replace_file(path("config.ini.tmp"), path("config.ini")), IoResult{});
    EXPECT_EQ(system_.read_file(path("config.ini")), "new");
    EXPECT_FALSE(system_.path_exists(path("config.ini.tmp")));

    // Also when there is nothing to replace yet.
    ASSERT_TRUE(system_.write_file_durably(path("fresh.tmp"), "1").ok());
    ASSERT_EQ(system_.replace_file(path("fresh.tmp"), path("fresh.ini")), IoResult{});
    EXPECT_EQ(system_.read_file(path("fresh.ini")), "1");
}

// A failed replace must leave the target's content as it was. The folder exists here and only the
// name is missing, hence ERROR_FILE_NOT_FOUND and not the ERROR_PATH_NOT_FOUND of a missing
// folder.
TEST_F(WindowsSystemTest, ReplaceAndRemoveReportMissingFiles) {
    ASSERT_TRUE(system_.write_file_durably(path("target"), "keep").ok());
    EXPECT_EQ(system_.replace_file(path("missing"), path("target")), IoResult{ERROR_FILE_NOT_FOUND});
    EXPECT_EQ(system_.read_file(path("target")), "keep");
    EXPECT_EQ(system_.remove_file(path("missing")), IoResult{ERROR_FILE_NOT_FOUND});
    EXPECT_EQ(system_.remove_file(path("target")), IoResult{});
    EXPECT_FALSE(system_.path_exists(path("target")));
}

// The cap is inclusive: 65 bytes are Unusable with a cap of 64 and Read with a cap of 65. A
// missing parent folder counts as Missing just like a missing file, and a folder has a status of
// its own.
TEST_F(WindowsSystemTest, RegularReadsOnlyFilesWithinTheCap) {
    ASSERT_TRUE(system_.write_file_durably(path("small"), "x=1\n").ok());
    ASSERT_TRUE(system_.write_file_durably(path("big"), std::string(65, 'x')).ok());
    ASSERT_EQ(system_.create_directories(path("folder")), IoResult{});
    const FileRead small = system_.read_regular_file(path("small"), 64);
    EXPECT_EQ(small.status, ReadStatus::Read);
    EXPECT_EQ(small.bytes, "x=1\n");
    EXPECT_EQ(system_.read_regular_file(path("big"), 64).status, ReadStatus::Unusable);
    EXPECT_EQ(system_.read_regular_file(path("big"), 65).status, ReadStatus::Read);
    EXPECT_EQ(system_.read_regular_file(path("missing"), 64).status, ReadStatus::Missing);
    EXPECT_EQ(system_.read_regular_file(path("gone\\missing"), 64).status, ReadStatus::Missing);
    EXPECT_EQ(system_.read_regular_file(path("folder"), 64).status, ReadStatus::Folder);
    // A device is not a disk file: never read, however little it would hand over.
    EXPECT_EQ(system_.read_regular_file("NUL", 64).status, ReadStatus::Unusable);
}

// Where write_file_durably replaces the content of an existing file, create_file_durably must fail
// and leave it alone. It does not create missing folders either.
TEST_F(WindowsSystemTest, CreateNewFailsOnAnExistingNameAndLeavesIt) {
    ASSERT_TRUE(system_.write_file_durably(path("taken"), "the user's own").ok());
    EXPECT_EQ(system_.create_file_durably(path("taken"), "settings"), IoResult{ERROR_FILE_EXISTS});
    EXPECT_EQ(system_.read_file(path("taken")), "the user's own");
    ASSERT_TRUE(system_.create_file_durably(path("new"), "settings").ok());
    EXPECT_EQ(system_.read_file(path("new")), "settings");
    EXPECT_FALSE(system_.create_file_durably(path("missing\\new"), "settings").ok());
}

// Unlike replace_file, move_aside must fail when the new name is taken. The content starts with
// 0xE7, which is not valid UTF-8 before "a", so the move has to carry bytes over without treating
// them as text.
TEST_F(WindowsSystemTest, MoveAsideNeverReplaces) {
    ASSERT_TRUE(system_
                    .write_file_durably(path("config.ini"),
                                        "\xE7"
                                        "a")
                    .ok());
    ASSERT_TRUE(system_.write_file_durably(path("taken"), "someone else's").ok());
    EXPECT_FALSE(system_.move_aside(path("config.ini"), path("taken")).ok());
    EXPECT_EQ(system_.read_file(path("taken")), "someone else's");
    ASSERT_TRUE(system_.move_aside(path("config.ini"), path("config.ini.kept-1")).ok());
    EXPECT_EQ(system_.read_file(path("config.ini.kept-1")),
              "\xE7"
              "a");
    EXPECT_FALSE(system_.path_exists(path("config.ini")));
}

// Entries are bare names without the folder's path, subfolders are listed as well, and "." and
// ".." must not appear. The names are sorted because the test relies on no particular order. A
// missing folder gives an empty list, not an error.
TEST_F(WindowsSystemTest, ListFolderNamesEveryEntryOnce) {
    ASSERT_TRUE(system_.write_file_durably(path("a"), "1").ok());
    ASSERT_TRUE(system_.write_file_durably(path("b \xC3\xA9"), "2").ok());
    ASSERT_EQ(system_.create_directories(path("sub")), IoResult{});
    std::vector<std::string> names;
    for (const FolderEntry& e : system_.list_folder(dir_.str())) {
        names.push_back(e.name);
        // The files were made moments ago, so the wide limit only catches an age that is grossly
        // wrong, such as one in the wrong unit.
        EXPECT_LT(e.age, std::chrono::minutes(5)) << e.name;
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b \xC3\xA9", "sub"}));
    EXPECT_TRUE(system_.list_folder(path("missing")).empty());
}

TEST(WindowsSystemTokens, DifferEveryTime) {
    WindowsSystem system;
    std::vector<std::uint64_t> seen;
    for (int i = 0; i < 64; ++i) {
        seen.push_back(system.unique_token());
    }
    // Sorting brings equal tokens next to each other, so adjacent_find reaching the end means that
    // all 64 differ.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
}

}  // namespace
}  // namespace velora::platform::win32
