/*
 * Checks how the text conversions treat well-formed and broken input: validation, repair, decoding
 * one step at a time, encoding one code point, and the routes between UTF-8 and UTF-16. Each table
 * pairs raw bytes or code units with the exact result. Broken UTF-8 is held to one expected string
 * on two routes, direct repair and a trip through UTF-16, so neither can change its replacement
 * rule alone. The tests share only constants and keep no state between them.
 */
#include "text/utf.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace velora {
namespace {

// A std::string and not a bare literal, so that + in the tables can join it to literals on either
// side.
const std::string kFffd = "\xEF\xBF\xBD";

// The view points into a string literal, which lives as long as the program, so gtest may copy and
// keep the case without the bytes going away.
struct InvalidUtf8Case {
    const char* label;
    std::string_view input;
    std::string sanitized;  // expected sanitize_utf8 result
};

// gtest finds this by argument-dependent lookup and prints the label for a failing parameter.
// Without it the report would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const InvalidUtf8Case& c) {
    return os << c.label;
}

class InvalidUtf8 : public ::testing::TestWithParam<InvalidUtf8Case> {};

TEST_P(InvalidUtf8, IsReplacedByMaximalSubpart) {
    const auto& c = GetParam();
    EXPECT_FALSE(is_valid_utf8(c.input));
    const std::string sanitized = sanitize_utf8(c.input);
    EXPECT_EQ(sanitized, c.sanitized);
    EXPECT_TRUE(is_valid_utf8(sanitized));
    // The UTF-16 route must replace the same way.
    EXPECT_EQ(utf16_to_utf8(utf8_to_utf16(c.input)), c.sanitized);
}

using namespace std::string_view_literals;

// A maximal subpart is the longest prefix that could still begin a valid sequence, and it costs
// one replacement. E2 82 could go on to a third byte, so before "A" it gives one U+FFFD and the
// "A" survives. After E0 the second byte must be A0 to BF, so in E0 80 AF the lead stands alone
// and the two continuations are stray: three replacements. The literal before "A" is split because
// A is a hex digit and would otherwise join the escape. Labels become test names, so they must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, InvalidUtf8,
    ::testing::Values(InvalidUtf8Case{"lone_continuation", "a\x80z"sv, "a" + kFffd + "z"},
                      InvalidUtf8Case{"two_continuations", "\x80\xBF"sv, kFffd + kFffd},
                      InvalidUtf8Case{"overlong_two_byte_slash", "\xC0\xAF"sv, kFffd + kFffd},
                      InvalidUtf8Case{"overlong_c1", "\xC1\xBF"sv, kFffd + kFffd},
                      InvalidUtf8Case{"overlong_three_byte", "\xE0\x80\xAF"sv, kFffd + kFffd + kFffd},
                      InvalidUtf8Case{"overlong_four_byte", "\xF0\x80\x80\xAF"sv,
                                      kFffd + kFffd + kFffd + kFffd},
                      InvalidUtf8Case{"surrogate_high", "\xED\xA0\x80"sv, kFffd + kFffd + kFffd},
                      InvalidUtf8Case{"surrogate_low", "\xED\xBF\xBF"sv, kFffd + kFffd + kFffd},
                      InvalidUtf8Case{"above_10ffff", "\xF4\x90\x80\x80"sv, kFffd + kFffd + kFffd + kFffd},
                      InvalidUtf8Case{"f5_lead", "\xF5\x80\x80\x80"sv, kFffd + kFffd + kFffd + kFffd},
                      InvalidUtf8Case{"ff_byte", "x\xFFy"sv, "x" + kFffd + "y"},
                      InvalidUtf8Case{"truncated_two_byte_at_end", "ab\xC3"sv, "ab" + kFffd},
                      InvalidUtf8Case{"truncated_three_byte_at_end", "\xE2\x82"sv, kFffd},
                      InvalidUtf8Case{"truncated_four_byte_at_end", "\xF0\x9F\x8E"sv, kFffd},
                      InvalidUtf8Case{"truncated_then_ascii",
                                      "\xE2\x82"
                                      "A"sv,
                                      kFffd + "A"},
                      InvalidUtf8Case{"truncated_then_lead", "\xF0\x9F\xC3\xA9"sv, kFffd + "\xC3\xA9"},
                      InvalidUtf8Case{"lead_then_lead", "\xC3\xC3\xA9"sv, kFffd + "\xC3\xA9"}),
    [](const auto& info) { return std::string(info.param.label); });

// ED A0 is never a valid prefix, so each byte of a surrogate pair encoded in UTF-8 (CESU-8) is an
// error of its own: six replacements, not two.
TEST(Utf8, EncodedSurrogatePairGivesOneReplacementPerByte) {
    std::string expected;
    for (int i = 0; i < 6; ++i) {
        expected += kFffd;
    }
    EXPECT_EQ(sanitize_utf8("\xED\xA0\xBD\xED\xB8\x80"), expected);
}

// next is the position expected after decoding from 0, so it equals the number of bytes consumed.
struct DecodeCase {
    std::string_view input;
    char32_t cp;
    std::size_t next;
};

// The returned code point alone cannot tell an error from a genuine U+FFFD: EF BF BD and the
// broken inputs give the same value. The distance advanced matters as much, because a caller's
// loop resumes there. E2 82 before "A" advances 2, leaving "A" for the next call, while E0 80 80
// advances 1 because 80 cannot follow E0.
TEST(Utf8, DecodeAdvancesOverSequenceOrMaximalPrefix) {
    const DecodeCase cases[] = {
        {"A"sv, U'A', 1},
        {"\xC3\xA9"sv, U'\u00E9', 2},
        {"\xE2\x82\xAC"sv, U'\u20AC', 3},
        {"\xF0\x9F\x8E\xB5"sv, U'\U0001F3B5', 4},
        {"\xF4\x8F\xBF\xBF"sv, U'\U0010FFFF', 4},
        {"\xEF\xBF\xBD"sv, kReplacementChar, 3},
        {"\xE2\x82"
         "A"sv,
         kReplacementChar, 2},
        {"\xF0\x9F\x8E"sv, kReplacementChar, 3},
        {"\xE0\x80\x80"sv, kReplacementChar, 1},
        {"\xC0\x80"sv, kReplacementChar, 1},
        {"\x80"sv, kReplacementChar, 1},
    };
    for (const auto& c : cases) {
        // The position is both input and output, so it has to start at 0 again for each case.
        std::size_t pos = 0;
        // PrintToString escapes bytes that are not printable, which keeps a failure message
        // readable for broken input.
        EXPECT_EQ(decode_utf8(c.input, pos), c.cp) << ::testing::PrintToString(std::string(c.input));
        EXPECT_EQ(pos, c.next) << ::testing::PrintToString(std::string(c.input));
    }
}

// The sv suffix keeps the literal's full length; built from a plain pointer, the case that starts
// with a NUL would be empty. A leading byte order mark must come back too, so no step may strip
// it.
TEST(Utf8, ValidInputRoundTripsThroughUtf16) {
    const std::string_view cases[] = {
        ""sv,
        "plain ascii \t\r\n"sv,
        "\0embedded nul"sv,
        "caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87"sv,              // café 中文
        "\xEF\xBF\xBD genuine replacement char"sv,             // U+FFFD itself is valid
        "\xF0\x9F\x8E\xB5\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"sv,  // emoji above U+FFFF
        "\xF4\x8F\xBF\xBF \xF0\x90\x80\x80"sv,                 // U+10FFFF and U+10000
        "\xEF\xBB\xBF"
        "bom"sv,
        "\xED\x9F\xBF \xEE\x80\x80"sv,  // U+D7FF and U+E000 around the surrogate block
    };
    for (const auto input : cases) {
        EXPECT_TRUE(is_valid_utf8(input));
        EXPECT_EQ(sanitize_utf8(input), input);
        EXPECT_EQ(utf16_to_utf8(utf8_to_utf16(input)), input);
    }
}

// For U+1F3B5, subtracting 0x10000 leaves 0xF3B5. Its upper ten bits, 0x3C, are added to D800 and
// its lower ten, 0x3B5, to DC00, giving D83C DFB5. U+10000 and U+10FFFF are the two ends of the
// range that needs pairs.
TEST(Utf16, CodePointsAboveBmpBecomeSurrogatePairs) {
    EXPECT_EQ(utf8_to_utf16("\xF0\x9F\x8E\xB5"), u"\xD83C\xDFB5");
    EXPECT_EQ(utf8_to_utf16("\xF0\x90\x80\x80"), u"\xD800\xDC00");
    EXPECT_EQ(utf8_to_utf16("\xF4\x8F\xBF\xBF"), u"\xDBFF\xDFFF");
    EXPECT_EQ(utf8_to_utf16("a\xE4\xB8\xAD"), u"a\x4E2D");
}

struct Utf16Case {
    const char* label;
    std::u16string_view input;
    std::string expected;
};

// A high surrogate with no low one after it is replaced alone and must not swallow the next unit.
// In D83C D83C DFB5 the first unit becomes U+FFFD and the second still pairs with DFB5. U+FFFF is
// a noncharacter but no surrogate, so it is encoded as usual.
TEST(Utf16, LoneSurrogatesBecomeReplacementChars) {
    const Utf16Case cases[] = {
        {"lone high at end", u"a\xD83C", "a" + kFffd},
        {"lone low", u"\xDFB5z", kFffd + "z"},
        {"high then ascii", u"\xD83Cx", kFffd + "x"},
        {"reversed pair", u"\xDFB5\xD83C", kFffd + kFffd},
        {"two highs then low", u"\xD83C\xD83C\xDFB5", kFffd + "\xF0\x9F\x8E\xB5"},
        {"valid pair", u"\xD83C\xDFB5", "\xF0\x9F\x8E\xB5"},
        {"bmp", u"\x00E9\x4E2D\xFFFF", "\xC3\xA9\xE4\xB8\xAD\xEF\xBF\xBF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf16_to_utf8(c.input), c.expected) << c.label;
    }
}

TEST(Ascii, OnlyBytesBelow0x80) {
    // Where char is signed, '\x80' is negative, so a plain "less than 0x80" comparison would
    // wrongly accept it. The static_assert also requires the char overload to stay constexpr.
    static_assert(is_ascii('\x7F') && !is_ascii('\x80') && !is_ascii('\xFF'));
    EXPECT_TRUE(is_ascii(std::string_view()));
    EXPECT_TRUE(is_ascii("C:\\Apps\\player.exe"));
    // The explicit length carries the check past the NUL; from the literal alone the view would
    // end after "a".
    EXPECT_TRUE(is_ascii(std::string_view("a\0b", 3)));
    EXPECT_FALSE(is_ascii("caf\xC3\xA9"));
    EXPECT_FALSE(is_ascii("\x80"));
}

TEST(Utf8, AppendReplacesValuesThatAreNotScalars) {
    const std::pair<char32_t, std::string> cases[] = {
        {U'\u007F', "\x7F"},
        {U'\u0080', "\xC2\x80"},
        {U'\u07FF', "\xDF\xBF"},
        {U'\u0800', "\xE0\xA0\x80"},
        {U'\uFFFF', "\xEF\xBF\xBF"},
        {U'\U00010000', "\xF0\x90\x80\x80"},
        {static_cast<char32_t>(0xD800), kFffd},
        {static_cast<char32_t>(0xDFFF), kFffd},
        {static_cast<char32_t>(0x110000), kFffd},
        {static_cast<char32_t>(0xFFFFFFFF), kFffd},
    };
    for (const auto& [cp, expected] : cases) {
        std::string out;
        append_utf8(out, cp);
        EXPECT_EQ(out, expected) << std::hex << static_cast<unsigned>(cp);
    }
}

}  // namespace
}  // namespace velora
