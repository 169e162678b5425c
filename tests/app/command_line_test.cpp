/*
 * Checks when the command line turns on demo mode. Each table row is run through the overload
 * taking a vector of strings and, where C strings can express it, through the one taking `argc`
 * and `argv`; both must agree with the expected flag.
 */
#include "main/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.h"

namespace velora {
namespace {

using test::PrintTo;

struct SwitchCase {
    // Describes the row and is printed when an expectation fails.
    const char* what;
    std::vector<std::string> args;
    bool demo;
};

class DemoSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(DemoSwitch, OnlyAnExactWholeArgumentAfterTheProgramPath) {
    const SwitchCase& c = GetParam();
    EXPECT_EQ(parse_command_line(c.args).demo, c.demo) << c.what;

    // The argv form sees C strings, which end at a NUL: only compare where nothing is cut.
    std::vector<const char*> argv;
    for (const auto& arg : c.args) {
        if (arg.find('\0') != std::string::npos) {
            // Ends the test for this row; the vector form has already been checked above.
            return;
        }
        // The pointers refer to strings owned by the test parameter, which outlives `argv`.
        argv.push_back(arg.c_str());
    }
    // The row without arguments gives a count of 0, and `data()` of an empty vector may be null,
    // so this form has to cope with both.
    EXPECT_EQ(parse_command_line(static_cast<int>(argv.size()), argv.data()).demo, c.demo) << c.what;
}

// The row with the embedded NUL passes its length explicitly: 6 characters, the NUL and "x" make
// 8. Built without the length, the string would stop at the NUL and equal the real switch. Rows
// with the switch in first place expect false because that place is the program path.
INSTANTIATE_TEST_SUITE_P(
    Cases, DemoSwitch,
    ::testing::Values(
        SwitchCase{"no arguments at all", {}, false},
        SwitchCase{"program path only", {"VeloraMediaControl.exe"}, false},
        SwitchCase{"the switch alone", {"app.exe", "--demo"}, true},
        SwitchCase{"between two other arguments", {"app.exe", "-x", "--demo", "y"}, true},
        SwitchCase{"given twice", {"app.exe", "--demo", "--demo"}, true},
        SwitchCase{"other letter case", {"app.exe", "--Demo"}, false},
        SwitchCase{"all capitals", {"app.exe", "--DEMO"}, false},
        SwitchCase{"with an equals sign and a value", {"app.exe", "--demo=1"}, false},
        SwitchCase{"with a trailing blank", {"app.exe", "--demo "}, false},
        SwitchCase{"single dash", {"app.exe", "-demo"}, false},
        SwitchCase{"the program file named like the switch", {"--demo"}, false},
        SwitchCase{"program named like the switch, then another argument", {"--demo", "x"}, false},
        SwitchCase{"an embedded NUL after the switch", {"app.exe", std::string("--demo\0x", 8)}, false}),
    test::CaseName{});

TEST(DemoSwitch, NullArgvIsNoSwitch) {
    // The count claims three arguments, so the parser must check the pointer itself before reading
    // from it.
    EXPECT_FALSE(parse_command_line(3, nullptr).demo);
}

}  // namespace
}  // namespace velora
