/*
 * Checks the sign-in launch entry from three sides: the text that would be stored, whether a
 * stored text counts as on, and what switching does to the store. The tests run on FakeSystem,
 * which supplies the executable path, and FakeLaunchStore, which holds the values, injects
 * failures and logs its calls. launch_at_sign_in_value gives the quoted path,
 * launch_at_sign_in_enabled compares a stored value with it, and switch_launch_at_sign_in changes
 * the store. Failures and stored values must be set up before the call under test.
 */
#include "config/launch_at_sign_in.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/fake/fake_launch_store.h"
#include "platform/fake/fake_system.h"
#include "support/case_name.h"

namespace velora {
namespace {

using platform::fake::FakeLaunchStore;
using platform::fake::FakeSystem;
using platform::fake::LaunchCall;
using test::PrintTo;

// The two constants belong together: kValue is kExe inside double quotes, 40 characters against
// 38. The u16 literals in the Values table spell the same text again, so a change here has to
// reach them too.
constexpr const char* kExe = "C:\\Tools\\Velora\\VeloraMediaControl.exe";
constexpr const char* kValue = "\"C:\\Tools\\Velora\\VeloraMediaControl.exe\"";

TEST(LaunchValue, IsTheQuotedExecutablePath) {
    FakeSystem system;
    system.set_executable_path(kExe);
    EXPECT_EQ(launch_at_sign_in_value(system), kValue);
    // A missing path and an empty path both give no value, so an empty path does not turn into a
    // bare pair of quotes.
    system.set_executable_path(std::nullopt);
    EXPECT_EQ(launch_at_sign_in_value(system), std::nullopt);
    system.set_executable_path("");
    EXPECT_EQ(launch_at_sign_in_value(system), std::nullopt);
}

struct EnabledCase {
    const char* what;
    std::optional<std::u16string> stored;  // none: no value
    bool text_type;
    bool enabled;
};

class LaunchEnabled : public ::testing::TestWithParam<EnabledCase> {};

TEST_P(LaunchEnabled, ComparesTrimmedIgnoringAsciiCase) {
    const EnabledCase& c = GetParam();
    FakeSystem system;
    system.set_executable_path(kExe);
    FakeLaunchStore store;
    if (c.stored) {
        store.set_value(*c.stored, c.text_type);
    }
    EXPECT_EQ(launch_at_sign_in_enabled(system, store), c.enabled) << c.what;
}

// Lengths are passed where a literal holds a zero, because the pointer constructor would stop
// there. The quoted path has 40 units, so 42 covers it plus the written zero and the literal's own
// terminator, and 46 covers path, zero, junk and terminator. Reading ends at the first zero, so a
// leading zero leaves an empty text that does not match. Trimming works outside the quotes only: a
// space inside them stays part of the path and breaks the match.
INSTANTIATE_TEST_SUITE_P(
    Values, LaunchEnabled,
    ::testing::Values(
        EnabledCase{"no value", std::nullopt, true, false},
        EnabledCase{"this program", std::u16string(u"\"C:\\Tools\\Velora\\VeloraMediaControl.exe\"\0", 42),
                    true, true},
        EnabledCase{"without a terminating zero", u"\"C:\\Tools\\Velora\\VeloraMediaControl.exe\"", true,
                    true},
        EnabledCase{"another copy of the program", u"\"D:\\Other\\VeloraMediaControl.exe\"", true, false},
        EnabledCase{"drive letter in lower case", u"\"c:\\Tools\\Velora\\VeloraMediaControl.exe\"", true,
                    true},
        EnabledCase{"ASCII letters in other case anywhere", u"\"C:\\TOOLS\\velora\\veloramediacontrol.EXE\"",
                    true, true},
        EnabledCase{"surrounding spaces and a tab", u"  \t\"C:\\Tools\\Velora\\VeloraMediaControl.exe\"  ",
                    true, true},
        EnabledCase{"Unicode white space around",
                    u"\u3000\"C:\\Tools\\Velora\\VeloraMediaControl.exe\"\u00A0", true, true},
        EnabledCase{"a space inside the quotes", u"\" C:\\Tools\\Velora\\VeloraMediaControl.exe\"", true,
                    false},
        EnabledCase{"without the quotes", u"C:\\Tools\\Velora\\VeloraMediaControl.exe", true, false},
        EnabledCase{"with an argument after the path",
                    u"\"C:\\Tools\\Velora\\VeloraMediaControl.exe\" --demo", true, false},
        EnabledCase{"units after the first zero are ignored",
                    std::u16string(u"\"C:\\Tools\\Velora\\VeloraMediaControl.exe\"\0junk", 46), true, true},
        EnabledCase{"a zero first: empty",
                    std::u16string(u"\0\"C:\\Tools\\Velora\\VeloraMediaControl.exe\"", 42), true, false},
        EnabledCase{"empty data", u"", true, false},
        EnabledCase{"the wrong value type is still read as text",
                    u"\"C:\\Tools\\Velora\\VeloraMediaControl.exe\"", false, true},
        EnabledCase{"an unpaired surrogate never matches",
                    u"\"C:\\Tools\\Velora\\VeloraMediaControl.ex\xD800\"", true, false}),
    test::CaseName{});

// Case folding covers ASCII letters only. Both accented letters take two UTF-8 bytes, C3 89 for
// the capital and C3 A9 for the small one, so folding A to Z leaves them different.
TEST(LaunchEnabled, NonAsciiLettersMustMatchExactly) {
    FakeSystem system;
    system.set_executable_path("C:\\Users\\\xC3\x89lodie\\app.exe");  // É
    FakeLaunchStore store;
    store.set_value_utf8("\"C:\\Users\\\xC3\xA9lodie\\app.exe\"");  // é
    EXPECT_FALSE(launch_at_sign_in_enabled(system, store));
    // The accented capital keeps its exact bytes while the ASCII letters around it change case, so
    // this one matches.
    store.set_value_utf8("\"c:\\users\\\xC3\x89LODIE\\APP.EXE\"");
    EXPECT_TRUE(launch_at_sign_in_enabled(system, store));
}

TEST(LaunchEnabled, UnknownPathOrUnopenableStoreIsOff) {
    FakeSystem system;
    FakeLaunchStore store;
    store.set_value_utf8(kValue);
    // The stored value is right, so only the unknown path can make the answer false.
    EXPECT_FALSE(launch_at_sign_in_enabled(system, store)) << "no executable path";
    system.set_executable_path(kExe);
    // With the path known the value would match, which leaves the failed read as the only reason
    // for off.
    store.fail(LaunchCall::Read, 5);
    EXPECT_FALSE(launch_at_sign_in_enabled(system, store));
}

struct SwitchCase {
    const char* what;
    // Picks the direction: false asks to turn the entry on, true asks to turn it off. It is passed
    // in as the caller's view and may disagree with the store, as in the row where the value was
    // removed meanwhile.
    bool currently_enabled;
    std::optional<std::string> stored_before;  // our value, UTF-8
    bool legacy_before;
    std::optional<std::string> exe;
    std::vector<std::pair<LaunchCall, int>> failures;
    // Expected:
    bool enabled;
    // Compared as whole text, including the system error number in parentheses when a store call
    // failed, such as 5 or 1314. The missing program path has no number.
    std::optional<std::string> error;
    std::optional<std::string> stored_after;
    bool legacy_after;
    // Order and count both matter, since the vectors are compared whole: an extra, missing or
    // swapped call fails the row.
    std::vector<LaunchCall> calls;
};

class LaunchSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(LaunchSwitch, ChangesTheStoreAndRereadsIt) {
    const SwitchCase& c = GetParam();
    FakeSystem system;
    system.set_executable_path(c.exe);
    FakeLaunchStore store;
    if (c.stored_before) {
        store.set_value_utf8(*c.stored_before);
    }
    store.set_legacy_value(c.legacy_before);
    // Failures are keyed by call, so an error set for Write leaves Open and Close working.
    for (const auto& [call, error] : c.failures) {
        store.fail(call, error);
    }

    const LaunchSwitchResult result = switch_launch_at_sign_in(c.currently_enabled, system, store);

    // The reported state has to agree with what the store ends up holding, not with what was
    // asked: a failed removal still reports on.
    EXPECT_EQ(result.enabled, c.enabled) << c.what;
    EXPECT_EQ(result.error, c.error) << c.what;
    // An absent value stays nullopt, while a present one is turned back from stored units into
    // text, so that it can be compared with the UTF-8 expectation.
    std::optional<std::string> stored_after;
    if (store.value()) {
        stored_after = launch_value_text(*store.value());
    }
    EXPECT_EQ(stored_after, c.stored_after) << c.what;
    EXPECT_EQ(store.legacy_present(), c.legacy_after) << c.what;
    EXPECT_EQ(store.calls(), c.calls) << c.what;
    EXPECT_FALSE(store.is_open()) << "the store is always closed again";
}

using enum LaunchCall;

// Turning on runs Open, Write, Close, Read; turning off runs Open, Delete, DeleteLegacy, Close,
// Read. A failed Open skips the changes but still leads to Close and the final Read. A failed
// Delete skips DeleteLegacy, so both values survive together, while a failed DeleteLegacy is not
// reported. Without an executable path the final Read is missing, as there is nothing to compare a
// stored value with; turning on then also skips Write, while turning off can still delete, because
// removal needs no path.
INSTANTIATE_TEST_SUITE_P(
    Cases, LaunchSwitch,
    ::testing::Values(SwitchCase{"on: writes the quoted path, leaves the legacy value",
                                 false,
                                 std::nullopt,
                                 true,
                                 kExe,
                                 {},
                                 true,
                                 std::nullopt,
                                 kValue,
                                 true,
                                 {Open, Write, Close, Read}},
                      SwitchCase{"on over another copy's value overwrites it",
                                 false,
                                 "\"D:\\Old\\VeloraMediaControl.exe\"",
                                 false,
                                 kExe,
                                 {},
                                 true,
                                 std::nullopt,
                                 kValue,
                                 false,
                                 {Open, Write, Close, Read}},
                      SwitchCase{"on without an executable path",
                                 false,
                                 std::nullopt,
                                 false,
                                 std::nullopt,
                                 {},
                                 false,
                                 "无法确定当前程序路径",
                                 std::nullopt,
                                 false,
                                 {Open, Close}},
                      SwitchCase{"on when the value cannot be written",
                                 false,
                                 std::nullopt,
                                 false,
                                 kExe,
                                 {{Write, 5}},
                                 false,
                                 "写入开机启动项失败 (错误 5)",
                                 std::nullopt,
                                 false,
                                 {Open, Write, Close, Read}},
                      SwitchCase{"on when the store cannot be opened",
                                 false,
                                 std::nullopt,
                                 false,
                                 kExe,
                                 {{Open, 1314}},
                                 false,
                                 "无法打开启动项注册表 (错误 1314)",
                                 std::nullopt,
                                 false,
                                 {Open, Close, Read}},
                      SwitchCase{"off removes ours and the legacy value",
                                 true,
                                 kValue,
                                 true,
                                 kExe,
                                 {},
                                 false,
                                 std::nullopt,
                                 std::nullopt,
                                 false,
                                 {Open, Delete, DeleteLegacy, Close, Read}},
                      SwitchCase{
                          "off when someone removed the value meanwhile is silent and still clears legacy",
                          true,
                          std::nullopt,
                          true,
                          kExe,
                          {},
                          false,
                          std::nullopt,
                          std::nullopt,
                          false,
                          {Open, Delete, DeleteLegacy, Close, Read}},
                      SwitchCase{"off ignores a legacy removal failure",
                                 true,
                                 kValue,
                                 true,
                                 kExe,
                                 {{DeleteLegacy, 5}},
                                 false,
                                 std::nullopt,
                                 std::nullopt,
                                 true,
                                 {Open, Delete, DeleteLegacy, Close, Read}},
                      SwitchCase{"off when the value cannot be removed keeps legacy and reports it on",
                                 true,
                                 kValue,
                                 true,
                                 kExe,
                                 {{Delete, 5}},
                                 true,
                                 "移除开机启动项失败 (错误 5)",
                                 kValue,
                                 true,
                                 {Open, Delete, Close, Read}},
                      SwitchCase{"off when the store cannot be opened",
                                 true,
                                 kValue,
                                 false,
                                 kExe,
                                 {{Open, 5}},
                                 true,
                                 "无法打开启动项注册表 (错误 5)",
                                 kValue,
                                 false,
                                 {Open, Close, Read}},
                      SwitchCase{"off works without an executable path",
                                 true,
                                 kValue,
                                 false,
                                 std::nullopt,
                                 {},
                                 false,
                                 std::nullopt,
                                 std::nullopt,
                                 false,
                                 {Open, Delete, DeleteLegacy, Close}}),
    test::CaseName{});

}  // namespace
}  // namespace velora
