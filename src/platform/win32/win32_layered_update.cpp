// Win32Desktop::update_dock_window: the finished premultiplied frame goes to the layered window in
// one UpdateLayeredWindowIndirect call with per-pixel alpha, together with the window's new position
// and size; where the window holds the last frame at this size, only the dirty rectangle is given
// as changed (prcDirty), and a frame that changed nothing and did not move is not sent at all. The pixels are
// copied into a top-down 32-bit DIB section selected into a memory DC; every GDI object made here has its
// owner (win32_gdi_owners.h) and is gone before returning. A failure anywhere leaves the window with its
// previous content.
#include <cstring>

#include "platform/win32/win32_desktop.h"
#include "platform/win32/win32_gdi_owners.h"

namespace velora::platform::win32 {

void Win32Desktop::update_dock_window(DockWindowId window, WindowBounds bounds, PixelView pixels,
                                      ScreenRect dirty) {
    HWND hwnd = to_hwnd(window);
    if (docks_.count(hwnd) == 0 || pixels.pixels == nullptr || pixels.width <= 0 || pixels.height <= 0) {
        return;
    }
    dock_bounds_[hwnd] = bounds;
    const auto shown = dock_shown_.find(hwnd);
    const bool same_size = shown != dock_shown_.end() && shown->second.width == pixels.width &&
                           shown->second.height == pixels.height;
    RECT changed{0, 0, pixels.width, pixels.height};
    if (same_size) {
        const ScreenRect part = clamp_to_picture(dirty, pixels.width, pixels.height);
        if (rect_empty(part) && shown->second == bounds) {
            return;  // the window shows this frame already, where it is
        }
        if (!rect_empty(part)) {
            changed = RECT{part.left, part.top, part.right, part.bottom};
        }
    }
    // Until the system takes this frame, what the window shows is not known.
    dock_shown_.erase(hwnd);
    const auto w = static_cast<std::size_t>(pixels.width);
    const auto h = static_cast<std::size_t>(pixels.height);
    const ScreenDc screen;
    if (!screen) {
        return;
    }
    const UniqueMemoryDc memory(CreateCompatibleDC(screen.get()));
    if (!memory) {
        return;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = pixels.width;
    info.bmiHeader.biHeight = -pixels.height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(w * h * 4);
    void* bits = nullptr;
    const UniqueBitmap dib(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib || bits == nullptr) {
        return;
    }
    // Declared last, so it is put back out before the bitmap and the context go.
    const SelectedObject selected(memory.get(), dib.get());
    // 0xAARRGGBB in memory is B, G, R, A: the byte order of a 32-bit DIB with premultiplied alpha.
    std::memcpy(bits, pixels.pixels, w * h * 4);
    GdiFlush();
    POINT position{bounds.x, bounds.y};
    SIZE size{pixels.width, pixels.height};
    POINT source{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // The whole frame is in the bitmap, so a system that reads beyond prcDirty still shows it right.
    UPDATELAYEREDWINDOWINFO update{};
    update.cbSize = sizeof(update);
    update.hdcDst = screen.get();
    update.pptDst = &position;
    update.psize = &size;
    update.hdcSrc = memory.get();
    update.pptSrc = &source;
    update.pblend = &blend;
    update.dwFlags = ULW_ALPHA;
    update.prcDirty = &changed;
    // A refused update (no composition, a window gone meanwhile) keeps the old picture; the next
    // frame is then sent whole.
    if (UpdateLayeredWindowIndirect(hwnd, &update) != FALSE) {
        dock_shown_[hwnd] = bounds;
    }
}

}  // namespace velora::platform::win32
