// One owner for each kind of GDI handle the backend makes, each freed the way GDI asks for it:
// the screen's device context given back (ReleaseDC), a memory device context deleted (DeleteDC),
// bitmaps and other objects deleted (DeleteObject), icons destroyed (DestroyIcon), and an object
// selected into a device context put back out before either goes. Owners move, never copy.
#pragma once

#include <windows.h>

#include <utility>

namespace velora::platform::win32 {

// Owns a handle with a free function that takes only the handle.
template <typename Handle, auto Free>
class UniqueGdi {
  public:
    UniqueGdi() = default;
    explicit UniqueGdi(Handle h) : handle_(h) {}
    UniqueGdi(UniqueGdi&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    UniqueGdi& operator=(UniqueGdi&& other) noexcept {
        if (this != &other) {
            reset(std::exchange(other.handle_, nullptr));
        }
        return *this;
    }
    UniqueGdi(const UniqueGdi&) = delete;
    UniqueGdi& operator=(const UniqueGdi&) = delete;
    ~UniqueGdi() { reset(); }

    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    void reset(Handle h = nullptr) {
        if (handle_ != nullptr) {
            Free(handle_);
        }
        handle_ = h;
    }

  private:
    Handle handle_ = nullptr;
};

inline void delete_dc(HDC dc) {
    DeleteDC(dc);
}
inline void delete_bitmap(HBITMAP bitmap) {
    DeleteObject(bitmap);
}
inline void destroy_icon(HICON icon) {
    DestroyIcon(icon);
}

using UniqueMemoryDc = UniqueGdi<HDC, &delete_dc>;
using UniqueBitmap = UniqueGdi<HBITMAP, &delete_bitmap>;
using UniqueIcon = UniqueGdi<HICON, &destroy_icon>;

// The whole screen's device context (GetDC(nullptr)), given back when the owner goes.
class ScreenDc {
  public:
    ScreenDc() : dc_(GetDC(nullptr)) {}
    ~ScreenDc() {
        if (dc_ != nullptr) {
            ReleaseDC(nullptr, dc_);
        }
    }
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;

    HDC get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

  private:
    HDC dc_;
};

// An object selected into a device context for the owner's lifetime; the previous one goes back.
class SelectedObject {
  public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~SelectedObject() {
        if (previous_ != nullptr && previous_ != HGDI_ERROR) {
            SelectObject(dc_, previous_);
        }
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

  private:
    HDC dc_;
    HGDIOBJ previous_;
};

}  // namespace velora::platform::win32
