#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/win32_icon_source.h"

namespace velora::platform::win32 {
namespace {

// A 16 x 16 icon whose colour bitmap carries real alpha (so the mask does not decide): left half
// opaque red, right half half-transparent blue, the top-left pixel fully transparent.
HICON make_alpha_icon() {
    std::vector<std::uint32_t> bits(16 * 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            bits[static_cast<std::size_t>(y * 16 + x)] = x < 8 ? 0xFFFF0000U : 0x800000FFU;
        }
    }
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = 16;
    header.bV5Height = -16;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_RGB;
    bits[0] = 0;
    HDC screen = GetDC(nullptr);
    void* data = nullptr;
    HBITMAP colour =
        CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &data, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (colour == nullptr) {
        return nullptr;
    }
    std::memcpy(data, bits.data(), bits.size() * 4);
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(colour);
    DeleteObject(mask);
    return icon;
}

TEST(ShellIcons, AnIconHandleBecomesPremultipliedPixels) {
    HICON icon = make_alpha_icon();
    ASSERT_NE(icon, nullptr);
    const auto bitmap = bitmap_from_icon(icon);
    ASSERT_TRUE(bitmap.has_value());
    ASSERT_EQ(bitmap->width, 16);
    ASSERT_EQ(bitmap->height, 16);
    EXPECT_EQ(bitmap->at(0, 0), 0U);
    EXPECT_EQ(bitmap->at(2, 5), 0xFFFF0000U);
    // Half-transparent blue is stored premultiplied: 255 * 128 / 255.
    EXPECT_EQ(bitmap->at(12, 5), 0x80000080U);
    EXPECT_FALSE(bitmap_from_icon(nullptr).has_value());
}

TEST(ShellIcons, MissingFilesAndEmptyIdsGiveNoIcon) {
    ShellIconSource icons;
    EXPECT_FALSE(icons.icon_for_executable("C:\\no\\such\\folder\\program.exe").has_value());
    EXPECT_FALSE(icons.icon_for_executable("").has_value());
    EXPECT_FALSE(icons.icon_for_executable(std::string("C:\\windows\\notepad.exe\0x", 26)).has_value());
    EXPECT_FALSE(icons.icon_for_app_id("   ").has_value());
    EXPECT_FALSE(icons.icon_for_app_id("").has_value());
}

// An application id comes from another program (its media session or window). It is only ever
// parsed inside the packaged-apps folder: whatever it spells, it never names a file, so a path,
// a climb out of the folder, a share or another shell name never gives that file's own icon.
TEST(ShellIcons, IdsThatSpellPathsAreNotOpenedAsThosePaths) {
    ShellIconSource icons;
    const auto notepad = icons.icon_for_executable("C:\\windows\\system32\\notepad.exe");
    ASSERT_TRUE(notepad.has_value());
    const auto unknown = icons.icon_for_app_id("Velora.No.Such.App_0000000000000!App");
    ASSERT_FALSE(unknown && unknown->pixels == notepad->pixels) << "no way to tell notepad's icon apart";
    for (const char* id :
         {"C:\\windows\\system32\\notepad.exe", "..\\..\\..\\windows\\system32\\notepad.exe",
          "..\\notepad.exe", "/../../windows/system32/notepad.exe", "shell:System\\notepad.exe",
          "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}\\C:\\windows\\system32\\notepad.exe",
          "file:///C:/windows/system32/notepad.exe", "\\\\?\\C:\\windows\\system32\\notepad.exe",
          "notepad.exe"}) {
        const auto icon = icons.icon_for_app_id(id);
        EXPECT_FALSE(icon && icon->pixels == notepad->pixels) << id << " was opened as the file it names";
    }
    EXPECT_FALSE(
        icons.icon_for_app_id(std::string("App\0C:\\windows\\system32\\notepad.exe", 35)).has_value())
        << "an id with a NUL is cut nowhere: it is refused";
}

TEST(ShellIcons, AnExistingProgramHasAnIcon) {
    ShellIconSource icons;
    const auto icon = icons.icon_for_executable("C:\\windows\\system32\\notepad.exe");
    ASSERT_TRUE(icon.has_value());
    EXPECT_GE(icon->width, 16);
    EXPECT_EQ(icon->pixels.size(),
              static_cast<std::size_t>(icon->width) * static_cast<std::size_t>(icon->height));
    bool visible = false;
    for (std::uint32_t p : icon->pixels) {
        visible = visible || (p >> 24) != 0;
    }
    EXPECT_TRUE(visible);
}

}  // namespace
}  // namespace velora::platform::win32
