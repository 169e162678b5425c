/*
 * Checks the writing of Windows icon data in memory, from single pixels up to a whole ICO file.
 * Premultiplied ARGB pixels must first come back as straight alpha, then form a DIB with colour
 * rows and a transparency mask, and finally sit behind a directory next to PNG data. The expected
 * bytes are mostly spelled out by hand, but the directory test takes the DIB encoder's own output
 * as its reference, so it relies on the DIB tests for the content. Input that cannot be encoded
 * must give an empty result.
 */
#include "icons/ico_file.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velora {
namespace {

using platform::Bitmap;
using Bytes = std::vector<std::uint8_t>;

// Little-endian: bytes 0x20 0x01 read as 0x0120. The checked at() throws on a buffer that is too
// short, which fails the test instead of reading past the end.
std::uint32_t u16(const Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(b.at(at)) | static_cast<std::uint32_t>(b.at(at + 1)) << 8;
}
std::uint32_t u32(const Bytes& b, std::size_t at) {
    return u16(b, at) | u16(b, at + 2) << 16;
}

// Does not compare the pixel count with w * h, because the rejection test needs bitmaps that
// disagree with themselves. Pixels run row by row from the top.
Bitmap image(int w, int h, std::vector<std::uint32_t> pixels) {
    Bitmap b;
    b.width = w;
    b.height = h;
    b.pixels = std::move(pixels);
    return b;
}

// The label becomes part of the test's name, so it must be unique in its suite and hold only
// letters, digits and underscores.
struct StraightCase {
    const char* label;
    std::uint32_t premultiplied;
    std::uint32_t straight;
};

class StraightAlpha : public ::testing::TestWithParam<StraightCase> {};

TEST_P(StraightAlpha, UndoesThePremultiplication) {
    EXPECT_EQ(straight_alpha(GetParam().premultiplied), GetParam().straight);
}

// A channel is expected as c * 255 / alpha. For 0x80400000 that is 64 * 255 / 128 = 127.5, which
// must give 128 (0x80), where truncation would give 127.
INSTANTIATE_TEST_SUITE_P(
    Pixels, StraightAlpha,
    ::testing::Values(
        StraightCase{"opaque_unchanged", 0xFF123456, 0xFF123456},
        StraightCase{"transparent_is_zero", 0x00000000, 0x00000000},
        // Colour under zero alpha is not a valid premultiplied pixel; it must not divide by zero.
        StraightCase{"colour_under_zero_alpha", 0x00FFFFFF, 0x00000000},
        StraightCase{"half_white", 0x80808080, 0x80FFFFFF},
        StraightCase{"rounds_to_nearest", 0x80400000, 0x80800000},
        // A channel above alpha cannot come from premultiplying; clamp instead of wrapping.
        StraightCase{"channel_above_alpha_clamps", 0x10FF0000, 0x10FF0000}),
    [](const auto& info) { return info.param.label; });

TEST(IconDib, HeaderRowsBottomUpAndMask) {
    // Two rows of three: the top row opaque red, transparent, half-alpha blue; the bottom row green.
    const Bitmap b = image(3, 2, {0xFFFF0000, 0x00000000, 0x80000080, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00});
    const Bytes dib = encode_icon_dib(b);
    const std::size_t mask_stride = 4;  // 3 bits rounded up to a 32-bit word
    // 40 header bytes, 24 of colour and 8 of mask make 72. This is an ASSERT because the reads
    // through iterators and [] below are unchecked.
    ASSERT_EQ(dib.size(), 40 + 3 * 2 * 4 + mask_stride * 2);
    EXPECT_EQ(u32(dib, 0), 40U);
    EXPECT_EQ(u32(dib, 4), 3U);
    EXPECT_EQ(u32(dib, 8), 4U) << "height counts colour and mask rows";
    EXPECT_EQ(u16(dib, 12), 1U);
    EXPECT_EQ(u16(dib, 14), 32U);
    EXPECT_EQ(u32(dib, 16), 0U);
    // The image size leaves out the header: 24 + 8 = 32.
    EXPECT_EQ(u32(dib, 20), 3U * 2 * 4 + mask_stride * 2);

    // First stored row is the bottom one (green), as B, G, R, A bytes.
    const Bytes bottom{0x00, 0xFF, 0x00, 0xFF};
    EXPECT_EQ(Bytes(dib.begin() + 40, dib.begin() + 44), bottom);
    const std::size_t top = 40 + 3 * 4;
    EXPECT_EQ(Bytes(dib.begin() + top, dib.begin() + top + 4), (Bytes{0x00, 0x00, 0xFF, 0xFF}));
    EXPECT_EQ(Bytes(dib.begin() + top + 4, dib.begin() + top + 8), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(Bytes(dib.begin() + top + 8, dib.begin() + top + 12), (Bytes{0xFF, 0x00, 0x00, 0x80}))
        << "stored with straight alpha";

    const std::size_t mask = 40 + 3 * 2 * 4;
    EXPECT_EQ(dib[mask], 0x00) << "bottom row has no transparent pixel";
    // The leftmost pixel is the highest bit, so the second of three is 0x40. The half-transparent
    // third pixel leaves its bit clear, as only alpha 0 is masked here.
    EXPECT_EQ(dib[mask + mask_stride], 0x40) << "top row: only the middle pixel shows through";
    for (std::size_t i = 1; i < mask_stride; ++i) {
        EXPECT_EQ(dib[mask + i], 0);
        EXPECT_EQ(dib[mask + mask_stride + i], 0);
    }
}

TEST(IconDib, MaskRowsOfWideImagesSpanSeveralWords) {
    // 33 pixels need two 32-bit words per mask row; the last pixel's bit opens the second word.
    std::vector<std::uint32_t> px(33, 0xFF000000);
    px[32] = 0;
    const Bytes dib = encode_icon_dib(image(33, 1, px));
    const std::size_t mask = 40 + 33 * 4;
    ASSERT_EQ(dib.size(), mask + 8);
    // Byte 3 covers pixels 24 to 31, all opaque; pixel 32 is the top bit of byte 4.
    EXPECT_EQ(dib[mask + 3], 0x00);
    EXPECT_EQ(dib[mask + 4], 0x80);
}

// The first bitmap has three pixels where four are needed. The second agrees with itself, 0 pixels
// for 0 x 0, so it must be refused for its size.
TEST(IconDib, RejectsBitmapsWhosePixelsDoNotMatchTheirSize) {
    EXPECT_TRUE(encode_icon_dib(image(2, 2, {0, 0, 0})).empty());
    EXPECT_TRUE(encode_icon_dib(image(0, 0, {})).empty());
}

TEST(IcoFile, DirectoryPointsAtEachImageInOrder) {
    IcoImage small;
    small.width = 2;
    small.height = 2;
    small.bitmap = image(2, 2, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
    IcoImage large;
    large.width = 256;
    large.height = 256;
    // Only the start of a PNG signature and filler, enough because the bytes are expected to be
    // copied, not decoded.
    large.png = {0x89, 'P', 'N', 'G', 1, 2, 3};

    const Bytes ico = encode_ico({small, large});
    ASSERT_GE(ico.size(), 6U + 2 * 16);
    EXPECT_EQ(u16(ico, 0), 0U);
    EXPECT_EQ(u16(ico, 2), 1U);
    EXPECT_EQ(u16(ico, 4), 2U);

    const Bytes dib = encode_icon_dib(small.bitmap);
    // First entry: 2 x 2, 32 bits, right after the directory.
    EXPECT_EQ(ico[6], 2);
    EXPECT_EQ(ico[7], 2);
    EXPECT_EQ(u16(ico, 6 + 4), 1U);
    EXPECT_EQ(u16(ico, 6 + 6), 32U);
    EXPECT_EQ(u32(ico, 6 + 8), dib.size());
    EXPECT_EQ(u32(ico, 6 + 12), 6U + 2 * 16);
    // Second entry: 256 is written as 0; the PNG data follows the DIB unchanged.
    EXPECT_EQ(ico[22], 0);
    EXPECT_EQ(ico[23], 0);
    EXPECT_EQ(u32(ico, 22 + 8), large.png.size());
    // Offsets count from the start of the file: 38 bytes of header and directory plus a DIB of 40
    // + 16 + 8 = 64 give 102.
    EXPECT_EQ(u32(ico, 22 + 12), 6U + 2 * 16 + dib.size());
    ASSERT_EQ(ico.size(), 6U + 2 * 16 + dib.size() + large.png.size());
    EXPECT_EQ(Bytes(ico.begin() + 38, ico.begin() + 38 + static_cast<std::ptrdiff_t>(dib.size())), dib);
    EXPECT_EQ(Bytes(ico.end() - static_cast<std::ptrdiff_t>(large.png.size()), ico.end()), large.png);
}

struct BadIcoCase {
    const char* label;
    std::vector<IcoImage> images;
};

IcoImage sized(int w, int h, Bitmap b, Bytes png = {}) {
    IcoImage i;
    i.width = w;
    i.height = h;
    i.bitmap = std::move(b);
    i.png = std::move(png);
    return i;
}

class BadIco : public ::testing::TestWithParam<BadIcoCase> {};

TEST_P(BadIco, GivesNoFile) {
    EXPECT_TRUE(encode_ico(GetParam().images).empty());
}

// Each case is meant to fail for one reason: the one-byte PNG keeps the size cases from also
// lacking data, and the 1 x 1 bitmap is valid except that its entry says 2 x 2.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BadIco,
    ::testing::Values(BadIcoCase{"no_images", {}}, BadIcoCase{"zero_size_png", {sized(0, 0, {}, {1})}},
                      BadIcoCase{"larger_than_256", {sized(257, 257, {}, {1})}},
                      BadIcoCase{"no_pixels_no_png", {sized(4, 4, {})}},
                      BadIcoCase{"bitmap_of_another_size", {sized(2, 2, image(1, 1, {0xFF000000}))}},
                      BadIcoCase{"one_bad_image_spoils_the_file",
                                 {sized(1, 1, image(1, 1, {0xFF000000})), sized(300, 1, {}, {1})}}),
    [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace velora
