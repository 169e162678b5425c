#include "text/peer_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "text/utf.h"

namespace velora {
namespace {

using namespace std::string_view_literals;

struct CutCase {
    const char* label;
    std::string_view text;
    std::size_t max_bytes;
    std::string_view kept;
};

std::ostream& operator<<(std::ostream& os, const CutCase& c) {
    return os << c.label;
}

class Utf8Cut : public ::testing::TestWithParam<CutCase> {};

TEST_P(Utf8Cut, KeepsWholeCodePointsOnly) {
    const auto& c = GetParam();
    EXPECT_EQ(utf8_prefix_within(c.text, c.max_bytes), c.kept);
    EXPECT_EQ(capped_peer_text(std::string(c.text).c_str(), c.max_bytes), c.kept);
}

// "é" is C3 A9, "€" E2 82 AC, "😀" F0 9F 98 80.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Cut,
    ::testing::Values(CutCase{"short_text_whole", "abc"sv, 8, "abc"sv},
                      CutCase{"exactly_the_cap", "abcd"sv, 4, "abcd"sv},
                      CutCase{"ascii_cut", "abcdef"sv, 4, "abcd"sv},
                      CutCase{"two_byte_split", "ab\xC3\xA9"sv, 3, "ab"sv},
                      CutCase{"two_byte_whole_before_cut", "a\xC3\xA9z"sv, 3, "a\xC3\xA9"sv},
                      CutCase{"three_byte_after_one", "a\xE2\x82\xAC"sv, 2, "a"sv},
                      CutCase{"three_byte_after_two", "a\xE2\x82\xAC"sv, 3, "a"sv},
                      CutCase{"four_byte_after_three", "\xF0\x9F\x98\x80z"sv, 3, ""sv},
                      CutCase{"four_byte_whole", "\xF0\x9F\x98\x80z"sv, 4, "\xF0\x9F\x98\x80"sv},
                      // Broken input is cut by bytes: there is no sequence to keep whole.
                      CutCase{"run_of_continuations", "\x80\x80\x80\x80\x80\x80"sv, 4, "\x80\x80\x80\x80"sv},
                      CutCase{"lead_too_far_back", "\xE2\x80\x80\x80\x80"sv, 4, "\xE2\x80\x80\x80"sv},
                      CutCase{"zero_cap", "\xC3\xA9"sv, 0, ""sv}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(PeerText, AHugeTitleIsCutToValidTextOfTheCap) {
    // A title of 2 MB of three-byte characters: the kept part is whole characters, at most the cap.
    std::string huge;
    for (int i = 0; i < 700000; ++i) {
        huge += "\xE6\x97\xA5";  // 日
    }
    const std::string capped = capped_peer_text(huge.c_str());
    EXPECT_LE(capped.size(), kPeerTextMaxBytes);
    EXPECT_GT(capped.size(), kPeerTextMaxBytes - 3);
    EXPECT_TRUE(is_valid_utf8(capped));
    EXPECT_EQ(capped.size() % 3, 0u);
}

TEST(PeerText, AFewHundredCharactersShowWhole) {
    std::string title;
    for (int i = 0; i < 300; ++i) {
        title += "\xE6\x97\xA5";
    }
    EXPECT_EQ(capped_peer_text(title), title);
    EXPECT_EQ(capped_peer_text(static_cast<const char*>(nullptr)), "");
}

TEST(PeerText, Utf16CutNeverSplitsASurrogatePair) {
    const std::u16string text = u"ab\U0001F600c";  // a b D83D DE00 c
    EXPECT_EQ(utf16_prefix_within(text, 3), u"ab");
    EXPECT_EQ(utf16_prefix_within(text, 4), u"ab\U0001F600");
    EXPECT_EQ(utf16_prefix_within(text, 2), u"ab");
    EXPECT_EQ(utf16_prefix_within(text, 10), text);
    // A lone high surrogate at the cut has no partner to keep: cut by units.
    const std::u16string lone = u"a\xD83Dz";
    EXPECT_EQ(utf16_prefix_within(lone, 2), u"a\xD83D");
}

}  // namespace
}  // namespace velora
