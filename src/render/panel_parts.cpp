/*
 * Draws the shared outlined button and works out the card button's text width and placement from a
 * per-character estimate, without asking the canvas to measure.
 */
#include "render/panel_parts.h"

#include <algorithm>
#include <cmath>

#include "config/ui_text.h"
#include "render/primitives.h"
#include "text/utf.h"

namespace velora {

void draw_outlined_button(platform::Canvas& canvas, const RectF& r, float radius, std::string_view label,
                          const ButtonLook& look) {
    fill_round_rect(canvas, r.x, r.y, r.width, r.height, radius, look.fill);
    stroke_round_rect(canvas, r.x + 0.5F, r.y + 0.5F, r.width - 1.0F, r.height - 1.0F, radius - 0.5F,
                      look.border, 1.0F);
    draw_text(canvas, label, r, look.label_size, look.bold, look.label, platform::TextAlign::Center, false);
}

float card_button_text_width(std::string_view utf8) {
    float width = 0.0F;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // decode_utf8 moves `pos` past the character it reads, which is what ends the loop.
        width += decode_utf8(utf8, pos) >= 0x2E80 ? 12.2F : 7.3F;
    }
    return width;
}

ButtonGroup card_button_group(const RectF& button, float glyph_width, std::string_view text) {
    constexpr float kGap = 7.0F;
    const float text_width = card_button_text_width(text);
    const float group = glyph_width + kGap + text_width;
    ButtonGroup g;
    g.left = button.x + (button.width - group) / 2.0F;
    const float text_x = g.left + glyph_width + kGap;
    // On a narrow button the estimated width plus 4 wins. For x = 0, width 120, glyph 14 and four
    // Latin letters (29.2), left is 34.9 and the text spans 55.9 to 112.
    const float width = std::max(button.right() - 8.0F - text_x, text_width + 4.0F);
    g.text = RectF{text_x, button.y, width, button.height};
    return g;
}

std::string percent_text(float value) {
    // clamp would let NaN through, so it is turned into 0 first.
    const float v = std::isnan(value) ? 0.0F : std::clamp(value, 0.0F, 1.0F);
    return format_percent(static_cast<double>(v * 100.0F));
}

}  // namespace velora
