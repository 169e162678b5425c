#include <gtest/gtest.h>

#include <string_view>

#include "text/case.h"

namespace velora {
namespace {

using namespace std::string_view_literals;

TEST(AsciiCase, LowerFoldsOnlyAToZ) {
    EXPECT_EQ(ascii_lower("AbC-XYZ@[`{ 09"sv), "abc-xyz@[`{ 09");
    // Non-ASCII bytes pass through untouched, including letters that have a Unicode lower case.
    EXPECT_EQ(ascii_lower("\xC3\x89T\xC3\xA9"sv), "\xC3\x89t\xC3\xA9");
    EXPECT_EQ(ascii_lower('@'), '@');
    EXPECT_EQ(ascii_lower('['), '[');
    EXPECT_EQ(ascii_lower('Q'), 'q');
    EXPECT_EQ(ascii_lower('\xC3'), '\xC3');
}

struct CompareCase {
    std::string_view a;
    std::string_view b;
    bool equals;
    bool starts;  // a starts with b
    bool ends;    // a ends with b
};

TEST(AsciiCase, ComparisonsIgnoreAsciiCaseOnly) {
    const CompareCase cases[] = {
        {""sv, ""sv, true, true, true},
        {"abc"sv, ""sv, false, true, true},
        {"Chrome.EXE"sv, "chrome.exe"sv, true, true, true},
        {"Chrome.EXE"sv, ".exe"sv, false, false, true},
        {"Chrome.EXE"sv, "CHROME"sv, false, true, false},
        {"ab"sv, "abc"sv, false, false, false},
        {"@"sv, "`"sv, false, false, false},  // 0x40 and 0x60 differ by the case bit but are not letters
        {"["sv, "{"sv, false, false, false},
        {"\xC3\x89"sv, "\xC3\xA9"sv, false, false, false},  // É and é differ outside ASCII
        {"Unknown Artist"sv, "unknown artist"sv, true, true, true},
    };
    for (const auto& c : cases) {
        const std::string label = std::string(c.a) + " | " + std::string(c.b);
        EXPECT_EQ(ascii_iequals(c.a, c.b), c.equals) << label;
        EXPECT_EQ(ascii_iequals(c.b, c.a), c.equals) << label;
        EXPECT_EQ(ascii_istarts_with(c.a, c.b), c.starts) << label;
        EXPECT_EQ(ascii_iends_with(c.a, c.b), c.ends) << label;
    }
}

}  // namespace
}  // namespace velora
