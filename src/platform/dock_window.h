// The dock's layered window as the core sees it: an opaque id handed out by the Desktop seam.
#pragma once

#include <cstdint>

namespace velora::platform {

using DockWindowId = std::uint64_t;
inline constexpr DockWindowId kNoDockWindow = 0;

}  // namespace velora::platform
