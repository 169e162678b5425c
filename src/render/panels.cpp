// Each panel starts from its card frame; the controls inside are drawn over it from the same
// layout block.
#include "render/panels.h"

#include "render/widgets.h"

namespace velora {

namespace {
constexpr float kPanelRadius = 16.0F;
}

void draw_tile_card(platform::Canvas& canvas, const FrameInputs& inputs) {
    draw_card_frame(canvas, inputs.layout.card.card, kPanelRadius);
}

void draw_settings_panel(platform::Canvas& canvas, const FrameInputs& inputs) {
    draw_card_frame(canvas, inputs.layout.settings.panel, kPanelRadius);
}

void draw_page(platform::Canvas& canvas, const FrameInputs& inputs) {
    draw_card_frame(canvas, inputs.layout.page.page, kPanelRadius);
}

}  // namespace velora
