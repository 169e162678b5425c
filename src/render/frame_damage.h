// Which pixels of a dock's frame differ from what its window was last given. A frame is drawn
// whole into a fresh bitmap; the layered canvas tells which layers it showed, each by what it put
// there and where. A pixel that only layers shown the same way in both frames cover, in the same
// order, under the same opacity, is the same pixel: only the others need copying to the window.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/canvas.h"
#include "platform/dock_window.h"
#include "platform/geometry.h"

namespace velora {

// What one frame put in its window.
struct ShownFrame {
    std::int32_t width = 0;
    std::int32_t height = 0;
    float scale = 0.0F;
    std::uint32_t opacity_level = 255;  // the fade every pixel was scaled by (apply_opacity)
    bool complete = false;              // false: some pixel is not accounted for by `layers`
    std::vector<platform::ShownLayer> layers;
};

// What each dock window was last given; present_frame keeps it.
using ShownFrames = std::unordered_map<platform::DockWindowId, ShownFrame>;

// The part of `now` (in its own pixels) that may differ from `last`: the whole picture without a
// last frame, after a change of size, scale or opacity, or when either frame is incomplete or its
// common layers changed order; otherwise the union of the boxes of the layers shown in one frame and
// not in the same way and place in the other (a layer whose content is 0 always counts). Empty when
// nothing changed.
ScreenRect frame_damage(const ShownFrame* last, const ShownFrame& now);

}  // namespace velora
