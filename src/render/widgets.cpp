/*
 * Paints the shared widgets straight onto the canvas from the rectangles and flags passed in,
 * keeping no state between calls. Later shapes cover earlier ones, so the order inside each
 * function runs from back to front: shadow, face, border, then content. The tooltip builds on the
 * card frame, while the slider, switch and page header use the drawing primitives directly. Hover
 * and on/off states change only what is painted; the caller decides them.
 */
#include "render/widgets.h"

#include <algorithm>
#include <array>

#include "config/ui_text.h"
#include "render/palette.h"
#include "render/primitives.h"

namespace velora {

using platform::Canvas;
using platform::TextAlign;

void draw_slider(Canvas& canvas, float x1, float x2, float y, float value, bool hovered, bool dimmed) {
    const float span = x2 - x1;
    // A track whose ends are reversed gives a zero width here instead of a negative one.
    fill_round_rect(canvas, x1, y - 2.0F, std::max(span, 0.0F), 4.0F, 2.0F, palette::kWhite(0x26));
    const float v = std::clamp(value, 0.0F, 1.0F);
    // Below half a unit no fill is drawn. Above that it is at least 4 wide, as wide as it is high,
    // so that the rounded ends fit: a span of 100 at 0.02 gives 2 and is drawn as 4.
    if (span * v > 0.5F) {
        fill_round_rect(canvas, x1, y - 2.0F, std::max(span * v, 4.0F), 4.0F, 2.0F,
                        dimmed ? palette::kAccent(0x6E) : palette::kAccent(0xF0));
    }
    // The knob is centred on the value itself, so at 0 and 1 it reaches 6.6 units past the end of
    // the track.
    const float kx = x1 + span * v;
    if (hovered) {
        fill_circle(canvas, kx, y, 11.5F, palette::kAccent(0x22));
    }
    fill_circle(canvas, kx, y + 0.8F, 7.0F, palette::kBlack(0x46));
    fill_circle(canvas, kx, y, 6.6F, palette::kKnob(0xFA));
    stroke_arc(canvas, kx, y, 6.6F, 0.0F, 360.0F, palette::kAccent(0xEB));
}

// The knob has a fixed size and sits half the switch's height from the right end when on, from the
// left end when off, which leaves an equal gap at the end, top and bottom. Only the on state
// carries a check mark.
void draw_switch(Canvas& canvas, const RectF& r, bool on, bool hovered) {
    const float half = r.height / 2.0F;
    constexpr float kKnob = 16.8F;
    if (on) {
        fill_round_rect(canvas, r.x, r.y, r.width, r.height, half,
                        hovered ? palette::kAccentHot(0xF4) : palette::kAccent(0xF4));
        const float cx = r.x + r.width - half;
        const float cy = r.y + half;
        fill_ellipse(canvas, cx - kKnob / 2.0F, cy - kKnob / 2.0F + 0.8F, kKnob, kKnob,
                     palette::kBlack(0x34));
        fill_ellipse(canvas, cx - kKnob / 2.0F, cy - kKnob / 2.0F, kKnob, kKnob, palette::kSwitchKnob(0xFF));
        const std::array<PointF, 3> check{PointF{cx - 3.2F, cy + 0.2F}, PointF{cx - 0.9F, cy + 2.5F},
                                          PointF{cx + 3.6F, cy - 2.4F}};
        stroke_polyline(canvas, check, palette::kSwitchCheck(0xEB), 1.8F);
        return;
    }
    fill_round_rect(canvas, r.x, r.y, r.width, r.height, half, palette::kWhite(0x22));
    stroke_round_rect(canvas, r.x + 0.5F, r.y + 0.5F, r.width - 1.0F, r.height - 1.0F, half - 0.5F,
                      hovered ? palette::kWhite(0x48) : palette::kWhite(0x28), 1.0F);
    const float cx = r.x + half;
    const float cy = r.y + half;
    fill_ellipse(canvas, cx - kKnob / 2.0F, cy - kKnob / 2.0F + 0.8F, kKnob, kKnob, palette::kBlack(0x34));
    fill_ellipse(canvas, cx - kKnob / 2.0F, cy - kKnob / 2.0F, kKnob, kKnob, palette::kSilver(0xEB));
}

// Three shadows go down first, widest to narrowest, each with its corner radius enlarged by its
// sideways spread. The widest reaches 4 units past the sides and 8 below the card (2.5 + 5.5), so
// callers need that much free room around `rc`.
void draw_card_frame(Canvas& canvas, const RectF& rc, float r) {
    const float x = rc.x;
    const float y = rc.y;
    const float w = rc.width;
    const float h = rc.height;
    fill_round_rect(canvas, x - 4.0F, y + 2.5F, w + 8.0F, h + 5.5F, r + 4.0F, palette::kShadowFar);
    fill_round_rect(canvas, x - 2.0F, y + 1.5F, w + 4.0F, h + 4.5F, r + 2.0F, palette::kShadowMid);
    fill_round_rect(canvas, x - 0.5F, y + 1.0F, w + 1.0F, h + 2.5F, r + 0.5F, palette::kShadowNear);
    fill_round_rect_vgradient(canvas, x, y, w, h, r, palette::kPanelTop, palette::kPanelBottom);
    // Insetting by half a unit keeps the 1-unit border within the card's edge.
    stroke_round_rect(canvas, x + 0.5F, y + 0.5F, w - 1.0F, h - 1.0F, r - 0.5F, palette::kWhite(0x2C), 1.0F);
    // The highlight under the top edge stops 2 units short of each corner's curve.
    plain_line(canvas, x + r + 2.0F, y + 1.0F, x + w - r - 2.0F, y + 1.0F, palette::kWhite(0x30));
}

void draw_tooltip_card(Canvas& canvas, const RectF& rect, std::string_view title,
                       std::optional<std::string_view> detail, bool is_toast, const platform::Bitmap* cover) {
    // The margin of 8 is just enough for the deepest shadow of draw_card_frame below the card.
    const RectF inner{rect.x + 8.0F, rect.y + 8.0F, std::max(rect.width - 16.0F, 0.0F),
                      std::max(rect.height - 16.0F, 0.0F)};
    // With the margin taken off, a `rect` under 24 units wide or high draws nothing at all.
    if (inner.width < 8.0F || inner.height < 8.0F) {
        return;
    }
    draw_card_frame(canvas, inner, 12.0F);
    float text_x = inner.x + 12.0F;
    // An empty bitmap counts as no cover, so the text keeps its normal left edge.
    if (cover != nullptr && !cover->empty()) {
        canvas.draw_image(*cover, RectF{inner.x + 8.0F, inner.y + (inner.height - kTooltipCoverSize) / 2.0F,
                                        kTooltipCoverSize, kTooltipCoverSize});
        text_x += kTooltipCoverSpace;
    }
    // Leaves 12 units free on the right: a `rect` 216 wide has an inner width of 200 and, without
    // a cover, 176 for text. The floor of 4 keeps the width positive on narrow cards.
    const float text_w = std::max(inner.x + inner.width - 12.0F - text_x, 4.0F);
    draw_text(canvas, title, RectF{text_x, inner.y + 7.5F, text_w, 17.0F}, kTooltipTitleSize, true,
              is_toast ? palette::kToastText(0xFA) : palette::kTextBright(0xF6), TextAlign::Near, false);
    if (detail) {
        draw_text(canvas, *detail, RectF{text_x, inner.y + 25.5F, text_w, 14.0F}, kTooltipDetailSize, false,
                  palette::kTextMuted(0xB2), TextAlign::Near, false);
    }
}

void draw_page_header(Canvas& canvas, const RectF& page, const RectF& title_rect, const RectF& version_rect,
                      float separator_y, std::string_view title) {
    draw_text(canvas, title, title_rect, 16.0F, true, palette::kTextBright(0xFA), TextAlign::Near, false);
    draw_text(canvas, version_line, version_rect, 10.0F, false, palette::kTextFaint(0x87), TextAlign::Far,
              false);
    // The line is inset 22 units from both page edges, whatever the title and version rectangles
    // are.
    plain_line(canvas, page.x + 22.0F, separator_y + 0.5F, page.x + page.width - 22.0F, separator_y + 0.5F,
               palette::kWhite(0x1A));
}

}  // namespace velora
