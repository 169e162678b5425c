/*
 * Checks the code point predicates for white space, letters and numbers, then trim, which works on
 * UTF-8 bytes. The first table asks all three predicates about each code point, so a character
 * wrongly placed in a second class fails too. The trim cases cover multi-byte spaces and malformed
 * bytes, and the last test looks at where the result points instead of what it holds.
 */
#include "text/classes.h"

#include <gtest/gtest.h>

#include <string_view>

namespace velora {
namespace {

using namespace std::string_view_literals;

// The three flags are independent: U+2160 is both alphabetic and numeric, while an emoji is none
// of them.
struct ClassCase {
    const char* label;
    char32_t cp;
    bool white_space;
    bool alphabetic;
    bool numeric;
};

// The numeric column follows the general categories Nd, Nl and No, not whether a character has a
// numeric value, so U+4E09 counts only as a letter. The last row is one past U+10FFFF, the highest
// code point; it needs a cast because no character literal can name it, and every predicate must
// answer false.
TEST(CharacterClasses, FollowUnicodeProperties) {
    const ClassCase cases[] = {
        {"space", U' ', true, false, false},
        {"tab", U'\t', true, false, false},
        {"line feed", U'\n', true, false, false},
        {"next line U+0085", U'\u0085', true, false, false},
        {"no-break space", U'\u00A0', true, false, false},
        {"ogham space", U'\u1680', true, false, false},
        {"em space", U'\u2003', true, false, false},
        {"line separator", U'\u2028', true, false, false},
        {"narrow no-break space", U'\u202F', true, false, false},
        {"ideographic space", U'\u3000', true, false, false},
        {"zero width space is not white space", U'\u200B', false, false, false},
        {"BOM is not white space", U'\uFEFF', false, false, false},
        {"mongolian vowel separator is not white space", U'\u180E', false, false, false},
        {"latin letter", U'q', false, true, false},
        {"latin e acute", U'\u00E9', false, true, false},
        {"greek omega", U'\u03A9', false, true, false},
        {"cyrillic zhe", U'\u0436', false, true, false},
        {"arabic alef", U'\u0627', false, true, false},
        {"CJK ideograph", U'\u4E2D', false, true, false},
        {"CJK extension B ideograph", U'\U00020000', false, true, false},
        {"hiragana", U'\u3042', false, true, false},
        {"hangul syllable", U'\uAC00', false, true, false},
        {"roman numeral is both", U'\u2160', false, true, true},
        {"combining acute is not alphabetic", U'\u0301', false, false, false},
        {"ascii digit", U'7', false, false, true},
        {"arabic-indic digit", U'\u0663', false, false, true},
        {"devanagari digit", U'\u0967', false, false, true},
        {"fullwidth digit", U'\uFF15', false, false, true},
        {"superscript two", U'\u00B2', false, false, true},
        {"vulgar fraction", U'\u00BD', false, false, true},
        {"circled digit", U'\u2460', false, false, true},
        {"CJK numeral is a letter, not No", U'\u4E09', false, true, false},
        {"emoji", U'\U0001F3B5', false, false, false},
        {"emoji face", U'\U0001F600', false, false, false},
        {"keycap digit base is ascii digit only", U'\u20E3', false, false, false},
        {"punctuation", U'!', false, false, false},
        {"copyright", U'\u00A9', false, false, false},
        {"replacement char", U'\uFFFD', false, false, false},
        {"nul", U'\0', false, false, false},
        {"above unicode", static_cast<char32_t>(0x110000), false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_white_space(c.cp), c.white_space) << c.label;
        EXPECT_EQ(is_alphabetic(c.cp), c.alphabetic) << c.label;
        EXPECT_EQ(is_numeric(c.cp), c.numeric) << c.label;
    }
}

struct TrimCase {
    std::string_view input;
    std::string_view expected;
};

// Trimming goes by whole code points: U+3000 takes three bytes off an end, U+00A0 two. A lone C2
// could begin a two-byte space but is content without its second byte, so " \xC2" loses only the
// leading space.
TEST(Trim, RemovesUnicodeWhiteSpaceAtBothEndsOnly) {
    const TrimCase cases[] = {
        {""sv, ""sv},
        {"   "sv, ""sv},
        {"abc"sv, "abc"sv},
        {" \t\r\nabc \n"sv, "abc"sv},
        {"a b"sv, "a b"sv},
        {"  a  b  "sv, "a  b"sv},
        {"\xE3\x80\x80中文\xE3\x80\x80"sv, "中文"sv},                            // U+3000 ideographic space
        {"\xC2\xA0name\xC2\xA0"sv, "name"sv},                                    // U+00A0
        {"\xE2\x80\xA8x\xC2\x85"sv, "x"sv},                                      // U+2028, U+0085
        {"\xEF\xBB\xBFtitle"sv, "\xEF\xBB\xBFtitle"sv},                          // U+FEFF is kept
        {"\xE2\x80\x8Btitle\xE2\x80\x8B"sv, "\xE2\x80\x8Btitle\xE2\x80\x8B"sv},  // U+200B is kept
        {"\xE3\x80\x80\xC2\xA0 \t"sv, ""sv},
        {" \xFF "sv, "\xFF"sv},  // an invalid byte is content, not space
        {" \xC2"sv, "\xC2"sv},   // a truncated sequence at the end is kept whole
        {"\xC2 x"sv, "\xC2 x"sv},
    };
    for (const auto& c : cases) {
        // PrintToString quotes the input and escapes control characters, so spaces and tabs at the
        // ends can be seen in a failure message.
        EXPECT_EQ(trim(c.input), c.expected) << ::testing::PrintToString(std::string(c.input));
    }
}

TEST(Trim, ResultViewsIntoInput) {
    const std::string_view s = "  keep  ";
    const std::string_view t = trim(s);
    // Comparing text would also pass for a copy, so this compares addresses: two spaces are
    // skipped, and the result starts at offset 2 of the same buffer. A trimmed view is therefore
    // valid only while the input's characters live.
    EXPECT_EQ(t.data(), s.data() + 2);
}

}  // namespace
}  // namespace velora
