// ShellIconSource: SHGetFileInfoW for the system image index, SHGetImageList(SHIL_JUMBO, then
// SHIL_EXTRALARGE) and IImageList::GetIcon(ILD_TRANSPARENT); SHGFI_ICON when there is no index; for
// packaged applications the shell's item id list of "shell:AppsFolder\<id>" through the same two
// steps. An icon handle is read with GetIconInfo and GetDIBits (top-down, 32 bits) and converted by
// premultiply_icon_bits; where that fails, GDI+ converts the handle. Every handle, bitmap and
// interface obtained here is released before the call returns.
#include "platform/win32/win32_icon_source.h"

// windows.h first: the headers below build on its types.
// clang-format off
#include <objidl.h>
#include <gdiplus.h>
#include <shellapi.h>
#include <shlobj.h>
#include <commoncontrols.h>
// clang-format on

#include <vector>

#include "platform/icon_bits.h"
#include "platform/win32/win32_com_ptr.h"
#include "platform/win32/win32_gdi_owners.h"
#include "platform/win32/win32_wide.h"
#include "text/classes.h"

namespace velora::platform::win32 {
namespace {

namespace gp = Gdiplus::DllExports;

// Some mingw-w64 releases declare the interface id without defining it; ours is the published one.
constexpr IID kIidImageList = {0x46eb5926, 0x582e, 0x4017, {0x9f, 0xdf, 0xe8, 0x99, 0x8d, 0xaa, 0x09, 0x50}};

std::optional<std::vector<std::uint32_t>> read_bitmap_bits(HBITMAP bitmap, int width, int height) {
    std::vector<std::uint32_t> bits(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0U);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(bits.size() * 4);
    const ScreenDc screen;
    if (!screen) {
        return std::nullopt;
    }
    const int lines =
        GetDIBits(screen.get(), bitmap, 0, static_cast<UINT>(height), bits.data(), &info, DIB_RGB_COLORS);
    if (lines == 0) {
        return std::nullopt;
    }
    return bits;
}

std::optional<Bitmap> from_icon_bitmaps(const ICONINFO& info) {
    if (info.hbmColor == nullptr) {
        return std::nullopt;
    }
    BITMAP bm{};
    if (GetObjectW(info.hbmColor, sizeof bm, &bm) == 0 || bm.bmWidth <= 0 || bm.bmHeight <= 0 ||
        bm.bmWidth > 4096 || bm.bmHeight > 4096) {
        return std::nullopt;
    }
    const auto colour = read_bitmap_bits(info.hbmColor, bm.bmWidth, bm.bmHeight);
    if (!colour) {
        return std::nullopt;
    }
    std::optional<std::vector<std::uint32_t>> mask;
    if (info.hbmMask != nullptr) {
        mask = read_bitmap_bits(info.hbmMask, bm.bmWidth, bm.bmHeight);
    }
    std::optional<std::span<const std::uint32_t>> mask_view;
    if (mask) {
        mask_view = std::span<const std::uint32_t>(*mask);
    }
    Bitmap out;
    out.width = bm.bmWidth;
    out.height = bm.bmHeight;
    out.pixels = premultiply_icon_bits(*colour, mask_view);
    return out;
}

// GDI+'s own conversion of the handle, read back as premultiplied pixels.
std::optional<Bitmap> from_gdiplus(HICON icon) {
    Gdiplus::GpBitmap* bitmap = nullptr;
    if (gp::GdipCreateBitmapFromHICON(icon, &bitmap) != Gdiplus::Ok || bitmap == nullptr) {
        return std::nullopt;
    }
    std::optional<Bitmap> out;
    UINT w = 0;
    UINT h = 0;
    if (gp::GdipGetImageWidth(bitmap, &w) == Gdiplus::Ok &&
        gp::GdipGetImageHeight(bitmap, &h) == Gdiplus::Ok && w > 0 && h > 0 && w <= 4096 && h <= 4096) {
        Bitmap b;
        b.width = static_cast<int>(w);
        b.height = static_cast<int>(h);
        b.pixels.assign(static_cast<std::size_t>(w) * h, 0U);
        Gdiplus::BitmapData data{};
        data.Width = w;
        data.Height = h;
        data.Stride = static_cast<INT>(w * 4);
        data.PixelFormat = PixelFormat32bppPARGB;
        data.Scan0 = b.pixels.data();
        const Gdiplus::GpRect all(0, 0, static_cast<INT>(w), static_cast<INT>(h));
        // User-supplied buffer: GDI+ converts straight into our pixels.
        if (gp::GdipBitmapLockBits(bitmap, &all,
                                   Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                                   PixelFormat32bppPARGB, &data) == Gdiplus::Ok) {
            gp::GdipBitmapUnlockBits(bitmap, &data);
            out = std::move(b);
        }
    }
    gp::GdipDisposeImage(bitmap);
    return out;
}

std::optional<Bitmap> from_image_list(int index) {
    if (index < 0) {
        return std::nullopt;
    }
    for (int list : {SHIL_JUMBO, SHIL_EXTRALARGE}) {
        ComPtr<IImageList> images;
        if (FAILED(SHGetImageList(list, kIidImageList, images.put_void())) || !images) {
            continue;
        }
        HICON icon = nullptr;
        const HRESULT got = images->GetIcon(index, ILD_TRANSPARENT, &icon);
        images.reset();
        if (SUCCEEDED(got) && icon != nullptr) {
            if (auto bitmap = bitmap_from_icon(icon)) {
                return bitmap;
            }
        }
    }
    return std::nullopt;
}

// The two steps for a file path or (with SHGFI_PIDL) an item id list.
std::optional<Bitmap> icon_of(LPCWSTR item, UINT extra_flags) {
    SHFILEINFOW info{};
    if (SHGetFileInfoW(item, 0, &info, sizeof info, SHGFI_SYSICONINDEX | extra_flags) != 0) {
        if (auto bitmap = from_image_list(info.iIcon)) {
            return bitmap;
        }
    }
    info = SHFILEINFOW{};
    if (SHGetFileInfoW(item, 0, &info, sizeof info, SHGFI_ICON | extra_flags) != 0 && info.hIcon != nullptr) {
        return bitmap_from_icon(info.hIcon);
    }
    return std::nullopt;
}

}  // namespace

std::optional<Bitmap> bitmap_from_icon(HICON icon) {
    if (icon == nullptr) {
        return std::nullopt;
    }
    const UniqueIcon owned(icon);
    std::optional<Bitmap> out;
    ICONINFO info{};
    if (GetIconInfo(icon, &info) != 0) {
        // GetIconInfo hands out copies of the icon's two bitmaps: ours to delete.
        const UniqueBitmap colour(info.hbmColor);
        const UniqueBitmap mask(info.hbmMask);
        out = from_icon_bitmaps(info);
    }
    if (!out) {
        out = from_gdiplus(icon);
    }
    return out;
}

std::optional<Bitmap> ShellIconSource::icon_for_executable(std::string_view path) {
    const auto wide = to_wide_name(path);
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    if (!wide || wide->empty() ||
        GetFileAttributesExW(wide->c_str(), GetFileExInfoStandard, &attributes) == 0) {
        return std::nullopt;
    }
    return icon_of(wide->c_str(), 0);
}

std::optional<Bitmap> ShellIconSource::icon_for_app_id(std::string_view app_id) {
    if (velora::trim(app_id).empty()) {
        return std::nullopt;
    }
    const auto name = to_wide_name(std::string("shell:AppsFolder\\") + std::string(app_id));
    if (!name) {
        return std::nullopt;
    }
    PIDLIST_ABSOLUTE items = nullptr;
    if (FAILED(SHParseDisplayName(name->c_str(), nullptr, &items, 0, nullptr)) || items == nullptr) {
        return std::nullopt;
    }
    auto bitmap = icon_of(reinterpret_cast<LPCWSTR>(items), SHGFI_PIDL);
    CoTaskMemFree(items);
    return bitmap;
}

}  // namespace velora::platform::win32
