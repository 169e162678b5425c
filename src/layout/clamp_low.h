// Holding a coordinate inside a range that may be empty, as when a card is wider than the room
// it is placed in: the low end wins.
#pragma once

#include <algorithm>

namespace velora {

inline float clamp_low(float v, float lo, float hi) {
    return hi < lo ? lo : std::min(std::max(v, lo), hi);
}

}  // namespace velora
