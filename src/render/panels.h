// The panels drawn beside a dock before its body: the tile card, the settings panel and the
// language, About and User Guide pages, each from the rectangles of its layout block.
#pragma once

#include "platform/canvas.h"
#include "render/frame_inputs.h"

namespace velora {

void draw_tile_card(platform::Canvas& canvas, const FrameInputs& inputs);
void draw_settings_panel(platform::Canvas& canvas, const FrameInputs& inputs);
void draw_page(platform::Canvas& canvas, const FrameInputs& inputs);

}  // namespace velora
