// Win32Desktop::update_dock_window: the finished premultiplied frame goes to the layered window in
// one UpdateLayeredWindow call with per-pixel alpha, together with the window's new position and
// size. The pixels are copied into a top-down 32-bit DIB section selected into a memory DC; every
// GDI object made here has its owner (win32_gdi_owners.h) and is gone before returning. A failure anywhere
// leaves the window with its previous content.
#include <cstring>

#include "platform/win32/win32_desktop.h"
#include "platform/win32/win32_gdi_owners.h"

namespace velora::platform::win32 {

void Win32Desktop::update_dock_window(DockWindowId window, WindowBounds bounds, PixelView pixels) {
    HWND hwnd = to_hwnd(window);
    if (docks_.count(hwnd) == 0 || pixels.pixels == nullptr || pixels.width <= 0 || pixels.height <= 0) {
        return;
    }
    dock_bounds_[hwnd] = bounds;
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
    // A refused update (no composition, a window gone meanwhile) keeps the old picture.
    (void)UpdateLayeredWindow(hwnd, screen.get(), &position, &size, memory.get(), &source, 0, &blend,
                              ULW_ALPHA);
}

}  // namespace velora::platform::win32
