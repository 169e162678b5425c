// A window handle crosses the seam as its pointer value (WindowHandle, a dock's id).
#pragma once

#include <windows.h>

#include <cstdint>

namespace velora::platform::win32 {

inline HWND to_hwnd(std::uint64_t id) {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(id));
}
inline std::uint64_t from_hwnd(HWND hwnd) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(hwnd));
}

}  // namespace velora::platform::win32
