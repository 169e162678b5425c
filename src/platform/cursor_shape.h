// The pointer shapes a dock asks for; each backend maps them to its system cursors.
#pragma once

#include <cstdint>

namespace velora::platform {

enum class CursorShape : std::uint8_t { Arrow = 0, Hand = 1, Move = 2 };

}  // namespace velora::platform
