/*
 * Checks to_lower and to_upper on UTF-8 text against fixed results. One table runs both mappings
 * on the same input, with each row reported as its own test. The later tests use to_lower alone:
 * one for the sigma whose lower form depends on its neighbours, one for names that must fold to
 * the same key.
 */
#include "text/case.h"

#include <gtest/gtest.h>

#include <string>

namespace velora {
namespace {

struct CaseCase {
    const char* label;
    const char* input;
    const char* lower;
    const char* upper;
};

// GoogleTest prints the parameter through this operator, so a failing case shows its label instead
// of raw bytes.
std::ostream& operator<<(std::ostream& os, const CaseCase& c) {
    return os << c.label;
}

class FullCaseMapping : public ::testing::TestWithParam<CaseCase> {};

TEST_P(FullCaseMapping, MapsLikeTheUnicodeDefault) {
    const auto& c = GetParam();
    // Both mappings start from the original input because they do not undo each other: "ß" becomes
    // "SS", which would lower to "ss".
    EXPECT_EQ(to_lower(c.input), c.lower);
    EXPECT_EQ(to_upper(c.input), c.upper);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, FullCaseMapping,
    ::testing::Values(
        CaseCase{"empty", "", "", ""},
        CaseCase{"ascii", "Hello, World 42!", "hello, world 42!", "HELLO, WORLD 42!"},
        CaseCase{"latin1", "Ça Été Ôté Ÿ", "ça été ôté ÿ", "ÇA ÉTÉ ÔTÉ Ÿ"},
        CaseCase{"latin extended pairs", "ĀāĲĳŁłŽž", "āāĳĳłłžž", "ĀĀĲĲŁŁŽŽ"},
        CaseCase{"sharp s grows on upper", "Straße", "straße", "STRASSE"},
        CaseCase{"capital sharp s lowers to sharp s", "ẞ", "ß", "ẞ"},
        CaseCase{"fi ligature", "ﬁle", "ﬁle", "FILE"}, CaseCase{"ffl ligature", "ﬄ", "ﬄ", "FFL"},
        CaseCase{"turkish dotted capital I", "İstanbul", "i̇stanbul", "İSTANBUL"},
        CaseCase{"dotless i keeps its own upper", "ı", "ı", "I"},
        CaseCase{"n preceded by apostrophe", "ŉ", "ŉ", "ʼN"}, CaseCase{"j with caron", "ǰ", "ǰ", "J̌"},
        CaseCase{"greek", "Ελληνικά Ωμέγα", "ελληνικά ωμέγα", "ΕΛΛΗΝΙΚΆ ΩΜΈΓΑ"},
        CaseCase{"greek with three-character upper", "ΐ", "ΐ", "\u0399\u0308\u0301"},
        CaseCase{"greek ypogegrammeni", "ᾳ", "ᾳ", "ΑΙ"}, CaseCase{"titlecase digraph", "ǅ", "ǆ", "Ǆ"},
        CaseCase{"cyrillic", "Привет, МИР ёЁ", "привет, мир ёё", "ПРИВЕТ, МИР ЁЁ"},
        CaseCase{"armenian ligature", "և", "և", "ԵՒ"}, CaseCase{"deseret above bmp", "𐐀𐐨", "𐐨𐐨", "𐐀𐐀"},
        CaseCase{"fullwidth latin", "ＡＢｃ", "ａｂｃ", "ＡＢＣ"}, CaseCase{"kelvin sign", "K", "k", "K"},
        CaseCase{"cjk unchanged", "中文歌曲 日本語 한국어", "中文歌曲 日本語 한국어",
                 "中文歌曲 日本語 한국어"},
        CaseCase{"emoji unchanged", "🎵👍🏽", "🎵👍🏽", "🎵👍🏽"},
        CaseCase{"digits unchanged", "٣٤ ①", "٣٤ ①", "٣٤ ①"},
        CaseCase{"invalid bytes become replacement",
                 "A\xFF"
                 "b\xC3",
                 "a\xEF\xBF\xBD"
                 "b\xEF\xBF\xBD",
                 "A\xEF\xBF\xBD"
                 "B\xEF\xBF\xBD"}),
    [](const auto& info) {
        std::string name;
        // GoogleTest test names may hold only letters, digits and underscores, so "greek with
        // three-character upper" becomes "greek_with_three_character_upper". Other punctuation
        // passes through unchanged, so a new label must avoid it and must stay unique after the
        // replacement.
        for (const char* p = info.param.label; *p; ++p) {
            name += (*p == ' ' || *p == '-') ? '_' : *p;
        }
        return name;
    });

struct SigmaCase {
    const char* label;
    const char* input;
    const char* lower;
};

// A sigma becomes "ς" when a cased letter comes before it and none follows, with case-ignorable
// characters skipped on both sides. In "ΑΣ'Α" the search passes the apostrophe and finds a letter,
// giving "σ"; in "ΑΣ'" it finds none, giving "ς". A digit is not cased, so "1Σ" gives "1σ".
TEST(FinalSigma, LowersToFinalFormOnlyAtTheEndOfAWord) {
    const SigmaCase cases[] = {
        {"word end", "ΟΔΟΣ", "οδος"},
        {"each word", "ΟΔΟΣ ΟΔΟΣ.", "οδος οδος."},
        {"inside a word", "ΣΟΦΙΑ", "σοφια"},
        {"alone", "Σ", "σ"},
        {"no cased letter before", " Σ ", " σ "},
        {"after a digit only", "1Σ", "1σ"},
        {"case-ignorable apostrophe before a letter", "ΑΣ'Α", "ασ'α"},
        {"case-ignorable apostrophe at the end", "ΑΣ'", "ας'"},
        {"combining mark between letter and sigma", "Α\u0301Σ", "α\u0301ς"},
        {"latin letter counts as cased", "AΣ", "aς"},
        {"followed by a latin letter", "ΑΣb", "ασb"},
        {"small sigma untouched", "σ ς", "σ ς"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(to_lower(c.input), c.lower) << c.label;
    }
}

// Keys are built by lower-casing whole names; the same name in any letter case must give the
// same key even where the mapping grows or differs by context.
TEST(FullCaseMapping, KeysMatchAcrossLetterCase) {
    const std::pair<const char*, const char*> same[] = {
        {"ΟΔΥΣΣΕΥΣ", "Οδυσσευς"},
        {"МУЗЫКА", "Музыка"},
        {"C:\\PROGRAM FILES\\VLC.EXE", "c:\\Program Files\\vlc.exe"},
    };
    for (const auto& [a, b] : same) {
        // The first pair needs the final sigma rule: the capitals must lower to "οδυσσευς", ending
        // in the "ς" that the mixed-case spelling already has.
        EXPECT_EQ(to_lower(a), to_lower(b)) << a;
    }
}

}  // namespace
}  // namespace velora
