/*
 * Checks that load_icon_file turns PNG and SVG files into premultiplied bitmaps whose longer side
 * is at most 256 pixels, and gives no value for files it cannot use. Good pictures are written
 * into a temporary folder, loaded back and compared by size and centre pixel. The bad ones are
 * partly ready-made inputs and partly good PNG files that are cut, patched or misnamed here.
 */
#include "platform/xdg/icon_image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "icon_files.h"
#include "support/case_name.h"

namespace velora::platform::xdg {
namespace {

using test::centre;

// VELORA_TEST_INPUTS must be defined by the build as a string holding the folder of the ready-made
// inputs.
std::string input(const char* name) {
    return std::string(VELORA_TEST_INPUTS) + "/" + name;
}

struct ImageCase {
    const char* what;
    int w, h;
    std::uint32_t straight;  // the colour written
    int want_w, want_h;
    std::uint32_t premultiplied;  // the centre pixel read back
};

class PngIcon : public ::testing::TestWithParam<ImageCase> {};

TEST_P(PngIcon, ComesBackPremultipliedAndAtMost256) {
    const auto& c = GetParam();
    test::TempDir dir;
    auto path = dir.path() / "icon.png";
    test::write_png(path, c.w, c.h, c.straight);
    auto bmp = load_icon_file(path.string());
    ASSERT_TRUE(bmp.has_value());
    EXPECT_EQ(bmp->width, c.want_w);
    EXPECT_EQ(bmp->height, c.want_h);
    // Checked before the centre is read, because that read relies on the pixels filling the whole
    // width and height. Rows carry no padding.
    ASSERT_EQ(bmp->pixels.size(), static_cast<std::size_t>(c.want_w * c.want_h));
    EXPECT_EQ(centre(*bmp), c.premultiplied);
}

// Premultiplying scales each colour by alpha: red 255 at alpha 128 gives 128, hence 0x80800000.
// The longer side sets the shrink factor, so 600 x 300 is scaled by 256/600 to 256 x 128. A
// picture already within 256 is not enlarged.
INSTANTIATE_TEST_SUITE_P(
    Cases, PngIcon,
    ::testing::Values(ImageCase{"opaque rgb file gets full alpha", 48, 48, 0xFF2080C0, 48, 48, 0xFF2080C0},
                      ImageCase{"half transparent red", 32, 32, 0x80FF0000, 32, 32, 0x80800000},
                      ImageCase{"large square shrinks", 512, 512, 0xFF00FF00, 256, 256, 0xFF00FF00},
                      ImageCase{"wide keeps proportions", 600, 300, 0xFF0000FF, 256, 128, 0xFF0000FF},
                      ImageCase{"small stays small", 6, 20, 0xFFFFFFFF, 6, 20, 0xFFFFFFFF}),
    test::CaseName{});

TEST(SvgIcon, DrawnAt256PixelsWhateverItsDocumentSize) {
    test::TempDir dir;
    test::write_svg(dir.path() / "a.svg", "#ff0000", 16);
    auto bmp = load_icon_file((dir.path() / "a.svg").string());
    ASSERT_TRUE(bmp.has_value());
    EXPECT_EQ(bmp->width, 256);
    EXPECT_EQ(bmp->height, 256);
    EXPECT_EQ(centre(*bmp), 0xFFFF0000U);
    // The corner as well as the centre has to be red, so the drawing must fill the bitmap and not
    // sit small inside it.
    EXPECT_EQ(bmp->at(0, 0), 0xFFFF0000U);
}

TEST(SvgIcon, WideDocumentKeepsItsProportions) {
    test::TempDir dir;
    test::write_text(dir.path() / "w.svg",
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\">"
                     "<rect width=\"100\" height=\"50\" fill=\"#0000ff\" fill-opacity=\"0.5\"/></svg>");
    auto bmp = load_icon_file((dir.path() / "w.svg").string());
    ASSERT_TRUE(bmp.has_value());
    EXPECT_EQ(bmp->width, 256);
    EXPECT_EQ(bmp->height, 128);
    // Half of 255 is 127.5, so rounding either way is accepted.
    EXPECT_NEAR(static_cast<int>(centre(*bmp) >> 24), 128, 1);
    // The mask keeps red and green, which must be zero; blue is left out of the comparison.
    EXPECT_EQ(centre(*bmp) & 0x00FFFF00U, 0U);
}

// Damaged or hostile files: none, and no crash.
struct BadCase {
    const char* what;
    std::string path;
};

class BadImage : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadImage, GivesNoIcon) {
    EXPECT_FALSE(load_icon_file(GetParam().path).has_value());
}

// The folder is static because the returned path is opened later, in the test body, after this
// function has returned. The same holds for the other makers of bad files below.
std::string truncated_png() {
    static test::TempDir dir;
    auto full = dir.path() / "full.png";
    test::write_png(full, 64, 64, 0x80123456);
    std::ifstream in(full, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto cut = dir.path() / "cut.png";
    test::write_text(cut, bytes.substr(0, bytes.size() / 2));
    return cut.string();
}

// A valid signature and header claiming 100000 x 100000 pixels: refused before decoding.
std::string giant_png() {
    static test::TempDir dir;
    auto full = dir.path() / "small.png";
    test::write_png(full, 4, 4, 0xFF000000);
    std::ifstream in(full, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 0x000186A0 is 100000, highest byte first as PNG stores its numbers. The width starts at byte
    // 16, after the 8 byte signature and the chunk's length and type, and the height follows at
    // byte 20.
    const unsigned char side[4] = {0x00, 0x01, 0x86, 0xA0};
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = static_cast<char>(side[i]);
        bytes[20 + i] = static_cast<char>(side[i]);
    }
    auto giant = dir.path() / "giant.png";
    test::write_text(giant, bytes);
    return giant.string();
}

// The picture itself is a good PNG, so it is the .svg name that makes the load fail: the content
// does not overrule the extension.
std::string png_named_svg() {
    static test::TempDir dir;
    auto path = dir.path() / "picture.svg";
    test::write_png(path, 16, 16, 0xFFFF0000);
    return path.string();
}

// An icon with nothing visible in it counts as no icon, even though the file can be decoded.
std::string transparent_png() {
    static test::TempDir dir;
    auto path = dir.path() / "clear.png";
    test::write_png(path, 16, 16, 0x00000000);
    return path.string();
}

INSTANTIATE_TEST_SUITE_P(Cases, BadImage,
                         ::testing::Values(BadCase{"missing file", "/nonexistent/icon.png"},
                                           BadCase{"a folder", "/"},
                                           BadCase{"text named png", input("text.png")},
                                           BadCase{"truncated png", truncated_png()},
                                           BadCase{"header claims giant size", giant_png()},
                                           BadCase{"fully transparent png", transparent_png()},
                                           BadCase{"unclosed svg", input("unclosed.svg")},
                                           BadCase{"svg drawing nothing", input("draws-nothing.svg")},
                                           BadCase{"png content named svg", png_named_svg()}),
                         test::CaseName{});

}  // namespace
}  // namespace velora::platform::xdg
