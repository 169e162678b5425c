// Pieces the panels and pages share: the outlined buttons, the card's button group and the
// percentage text.
#pragma once

#include <string>
#include <string_view>

#include "layout/dock_layout.h"
#include "platform/canvas.h"

namespace velora {

// How a rounded, outlined button looks: a fill of radius r, a one-unit border inset by half a unit
// (radius r - 0.5) and a centred label.
struct ButtonLook {
    platform::Color fill = 0;
    platform::Color border = 0;
    platform::Color label = 0;
    float label_size = 11.0F;
    bool bold = false;
};

void draw_outlined_button(platform::Canvas& canvas, const RectF& rect, float radius, std::string_view label,
                          const ButtonLook& look);

// Width the tile card's button reserves for its text: 7.3 per character below U+2E80 and 12.2 per
// character from U+2E80 on.
float card_button_text_width(std::string_view utf8);

// Where the tile card's glyph and text go when the group (glyph, 7-unit gap, text) is centred on
// the button.
struct ButtonGroup {
    float left = 0.0F;  // the glyph's left edge
    RectF text;         // from the gap's end to 8 units before the button's right edge
};
ButtonGroup card_button_group(const RectF& button, float glyph_width, std::string_view text);

// round(clamp(value, 0, 1) * 100) followed by "%".
std::string percent_text(float value);

}  // namespace velora
