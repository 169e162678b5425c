// Another program's top-level window as the core sees it: an opaque value that only the backend
// that reported it interprets (an HWND on Windows, an X11 window id on Linux).
#pragma once

#include <cstdint>

namespace velora {

using WindowHandle = std::uint64_t;

}  // namespace velora
