/*
 * Drives informational_output with whole argument lists and checks which text, if any, comes back.
 * A table of OptionCase rows feeds one parameterised test, where printed_by reduces the returned
 * text to a Printed value that is compared with the row. Two plain tests then tie that text to its
 * neighbours: the options it names, the demo switch read by parse_command_line, and the version
 * line kept in the config text.
 */
#include "main/informational_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/ui_text.h"
#include "main/command_line.h"
#include "support/case_name.h"

namespace velora {
namespace {

using test::PrintTo;

enum class Printed { Nothing, Usage, Version };

struct OptionCase {
    const char* what;
    std::vector<std::string> args;
    Printed printed;
};

// Sorts the optional text by its content: no text is Nothing, a text opening with the usage line
// is Usage, and the rest must equal the version line exactly.
Printed printed_by(const std::vector<std::string>& args) {
    const auto text = informational_output(args);
    if (!text) {
        return Printed::Nothing;
    }
    if (text->starts_with("Usage: velora-media-control [--demo]\n")) {
        return Printed::Usage;
    }
    // EXPECT rather than ASSERT, because ASSERT returns void and cannot stand in a function with a
    // result; an unknown text fails here and still returns Version.
    EXPECT_EQ(*text, "velora-media-control " + std::string(program_version()) + "\n");
    return Printed::Version;
}

class InformationalOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(InformationalOptions, WholeArgumentsAfterTheProgramPathHelpFirst) {
    const OptionCase& c = GetParam();
    EXPECT_EQ(printed_by(c.args), c.printed) << c.what;
}

// The first argument is the program path and is skipped, so a lone --help there prints nothing.
// The NUL row passes the length 8 (six characters, the zero, then x), since without it the string
// would end at --help and match.
INSTANTIATE_TEST_SUITE_P(
    Cases, InformationalOptions,
    ::testing::Values(
        OptionCase{"no arguments", {}, Printed::Nothing},
        OptionCase{"program path only", {"velora-media-control"}, Printed::Nothing},
        OptionCase{"the demo switch", {"velora-media-control", "--demo"}, Printed::Nothing},
        OptionCase{"help", {"velora-media-control", "--help"}, Printed::Usage},
        OptionCase{"version", {"velora-media-control", "--version"}, Printed::Version},
        OptionCase{"help after version", {"velora-media-control", "--version", "--help"}, Printed::Usage},
        OptionCase{"version with the demo switch",
                   {"velora-media-control", "--demo", "--version"},
                   Printed::Version},
        OptionCase{
            "help among ignored arguments", {"velora-media-control", "x", "--help", "y"}, Printed::Usage},
        OptionCase{
            "short forms are not options", {"velora-media-control", "-h", "-V", "-v"}, Printed::Nothing},
        OptionCase{"other letter case", {"velora-media-control", "--HELP", "--Version"}, Printed::Nothing},
        OptionCase{"with a value", {"velora-media-control", "--help=all", "--version=1"}, Printed::Nothing},
        OptionCase{"a program file named like an option", {"--help"}, Printed::Nothing},
        OptionCase{
            "an embedded NUL", {"velora-media-control", std::string("--help\0x", 8)}, Printed::Nothing}),
    test::CaseName{});

TEST(InformationalOptions, TheUsageNamesEveryOptionAndTheDemoSwitchStaysAsItWas) {
    const std::string usage = informational_output({"p", "--help"}).value_or("");
    for (const char* option : {"--demo", "--help", "--version"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
    // The options do not disturb the switch's reading.
    EXPECT_TRUE(parse_command_line({"p", "--help", "--demo"}).demo);
    EXPECT_FALSE(parse_command_line({"p", "--help"}).demo);
}

TEST(InformationalOptions, TheVersionIsTheOneTheAboutPageShows) {
    // Both come from one release; a bump that missed one of them shows here.
    const std::string about(version_line);
    EXPECT_EQ(about, std::string(product_name) + " v" + std::string(program_version()));
}

}  // namespace
}  // namespace velora
