#include <gtest/gtest.h>

#include <string>

#include "platform/win32/portable/win32_sha1.h"

namespace velora::platform::win32 {
namespace {

std::string hex(const Sha1Digest& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (auto b : digest) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0x0F]);
    }
    return out;
}

struct Sha1Case {
    const char* name;
    std::string message;
    const char* digest;
};

// Published vectors, plus lengths on both sides of the padding boundaries (55/56 bytes leave or do
// not leave room for the length in the last block; 64 fills one exactly).
const Sha1Case kCases[] = {
    {"empty", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    {"abc", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {"two_blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    {"a55", std::string(55, 'a'), "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
    {"a56", std::string(56, 'a'), "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
    {"a63", std::string(63, 'a'), "03f09f5b158a7a8cdad920bddc29b81c18a551f5"},
    {"a64", std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
    {"a65", std::string(65, 'a'), "11655326c708d70319be2610e8a57d9a5b959d3b"},
    {"million_a", std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
};

class Sha1Vectors : public ::testing::TestWithParam<Sha1Case> {};

TEST_P(Sha1Vectors, WholeMessage) {
    EXPECT_EQ(hex(sha1(GetParam().message)), GetParam().digest);
}

// Feeding the message in uneven pieces must not change the digest.
TEST_P(Sha1Vectors, InPieces) {
    Sha1 hash;
    const std::string& m = GetParam().message;
    std::size_t pos = 0;
    for (std::size_t piece = 1; pos < m.size(); piece = piece % 70 + 7) {
        hash.update(std::string_view(m).substr(pos, piece));
        pos += piece;
    }
    EXPECT_EQ(hex(hash.finish()), GetParam().digest);
}

INSTANTIATE_TEST_SUITE_P(Known, Sha1Vectors, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velora::platform::win32
