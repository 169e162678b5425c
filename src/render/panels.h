// The panels drawn beside a dock before its body: the tile card, the settings panel and the
// language, About and User Guide pages, each from the rectangles of its layout block.
#pragma once

#include "platform/canvas.h"
#include "render/dock_render.h"
#include "render/frame_inputs.h"

namespace velora {

// `icons` gives the app's icon for the media row of an entry without a cover.
void draw_tile_card(platform::Canvas& canvas, const FrameInputs& inputs, const TileIconLookup& icons = {});
void draw_settings_panel(platform::Canvas& canvas, const FrameInputs& inputs);
void draw_page(platform::Canvas& canvas, const FrameInputs& inputs);

}  // namespace velora
