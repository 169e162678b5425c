// The tile card: the media row for an entry with a media session (card_media_row.cpp), then the
// mute glyph, volume slider with its percentage, and the bring-to-front button in its three looks
// (switched, has a window, no window).
#include <array>
#include <cmath>

#include "config/ui_text.h"
#include "media/media_commands.h"
#include "render/card_media_row.h"
#include "render/palette.h"
#include "render/panel_parts.h"
#include "render/panels.h"
#include "render/primitives.h"
#include "render/widgets.h"

namespace velora {

namespace {

using platform::Canvas;
using platform::Color;
using platform::TextAlign;

// The border strokes are inset by half a unit and therefore use this radius less 0.5, so that
// their corners stay concentric with the filled shape.
constexpr float kButtonRadius = 10.0F;
// The glyph widths only reserve room in card_button_group. The glyph functions draw from their own
// literal offsets, so a change to a glyph's shape has to be matched here.
constexpr float kCheckWidth = 11.0F;
constexpr float kWindowGlyphWidth = 14.0F;

// Two colours are worked out: `c` is the normal colour, brighter while hovered, and `ink`
// overrides it for an unreadable or muted volume. The speaker body and the cross use `ink`, the
// sound waves `c`. Hover has no effect when the item has no volume.
void draw_volume_glyph(Canvas& canvas, const CardBlock& card, const MediaItem& item, float volume, bool hot) {
    const float gx = card.glyph_centre.x;
    const float gy = card.glyph_centre.y;
    const bool available = item.has_volume;
    Color c = palette::kSilver(0xD2);
    if (available && hot) {
        fill_circle(canvas, gx, gy, 14.0F, palette::kWhite(0x1C));
        c = palette::kTextBright(0xF5);
    }
    // A missing volume is tested before mute, so an item that is muted but has no volume gets the
    // faint grey and not the danger colour.
    const Color ink = !available   ? Color{palette::kTextMuted(0x58)}
                      : item.muted ? Color{palette::kDanger(0xF0)}
                                   : c;
    fill_round_rect(canvas, gx - 8.0F, gy - 2.6F, 4.4F, 5.2F, 1.2F, ink);
    const std::array<PointF, 4> cone{PointF{gx - 4.6F, gy - 2.6F}, PointF{gx - 0.4F, gy - 6.2F},
                                     PointF{gx - 0.4F, gy + 6.2F}, PointF{gx - 4.6F, gy + 2.6F}};
    fill_polygon(canvas, cone, ink);
    // A volume at or below kUnmuteLimit gets the cross even if the item is not muted, though in
    // the normal colour. An item without a volume that passes neither test shows the speaker body
    // alone, with no cross and no waves.
    if (item.muted || volume <= kUnmuteLimit) {
        stroke_line(canvas, gx + 1.8F, gy - 2.6F, gx + 7.2F, gy + 2.6F, ink, 1.9F);
        stroke_line(canvas, gx + 7.2F, gy - 2.6F, gx + 1.8F, gy + 2.6F, ink, 1.9F);
    } else if (available) {
        // Only an available, unmuted item gets here, where `c` and `ink` are the same. Starting at
        // -52 and sweeping 104 degrees ends at +52, so the waves are symmetric about the glyph's
        // horizontal axis.
        stroke_arc(canvas, gx - 0.9F, gy, 4.6F, -52.0F, 104.0F, c);
        stroke_arc(canvas, gx - 0.9F, gy, 8.2F, -52.0F, 104.0F, platform::with_alpha(c, 0xAA));
    }
}

// Expects a volume already freed of NaN by draw_tile_card, since the slider and the percentage
// both use it as it comes.
void draw_volume(Canvas& canvas, const CardBlock& card, const MediaItem& item, float volume, bool hot) {
    const SliderTrack& t = card.volume_track;
    if (item.has_volume) {
        draw_slider(canvas, t.x0, t.x1, t.y, volume, hot, item.muted);
        draw_text(canvas, percent_text(volume), card.volume_percent, 11.5F, true,
                  item.muted ? palette::kTextMuted(0x96) : palette::kTextBright(0xF2), TextAlign::Far, false);
        return;
    }
    // The same groove as draw_slider paints, 4 units high and centred on the track, but with no
    // fill or knob, so nothing suggests a value or something to drag.
    fill_round_rect(canvas, t.x0, t.y - 2.0F, t.x1 - t.x0, 4.0F, 2.0F, palette::kWhite(0x26));
    draw_text(canvas, no_value, card.volume_percent, 11.5F, true, palette::kTextMuted(0x5F), TextAlign::Far,
              false);
}

// `x` is the left edge of the glyph's box and `cy` its vertical centre. The strokes run from x +
// 2.3 to x + 9.1, inside the kCheckWidth reserved for them.
void draw_check_glyph(Canvas& canvas, float x, float cy, Color color) {
    const std::array<PointF, 3> check{PointF{x + 2.3F, cy + 0.2F}, PointF{x + 4.6F, cy + 2.5F},
                                      PointF{x + 9.1F, cy - 2.4F}};
    stroke_polyline(canvas, check, color, 1.8F);
}

// A small window with an arrow pointing up out of it.
void draw_window_glyph(Canvas& canvas, float x, float cy, Color color) {
    // The height of 11.5 is centred by starting 5.75 above `cy`; the width equals
    // kWindowGlyphWidth.
    stroke_round_rect(canvas, x, cy - 5.75F, 14.0F, 11.5F, 2.6F, color, 1.5F);
    stroke_line(canvas, x + 1.6F, cy - 2.35F, x + 12.4F, cy - 2.35F, platform::with_alpha(color, 0xB4), 1.2F);
    stroke_line(canvas, x + 7.0F, cy + 2.7F, x + 7.0F, cy - 1.2F, color, 1.5F);
    const std::array<PointF, 3> head{PointF{x + 4.8F, cy + 0.7F}, PointF{x + 7.0F, cy - 1.5F},
                                     PointF{x + 9.2F, cy + 0.7F}};
    stroke_polyline(canvas, head, color, 1.5F);
}

// Works in two passes: the first branch paints the background and picks the text and its colour,
// then the shared tail places glyph and text as one group. `switched` is tested first, so the
// confirmation look wins whether or not a window is known.
void draw_card_button(Canvas& canvas, const RectF& b, const FrameInputs& in, const UiText& texts) {
    const bool hot = in.hot.kind == HotKind::BringToFront;
    const float inset_radius = kButtonRadius - 0.5F;
    Color text_color = 0;
    std::string_view text;
    if (in.switched) {
        // Hover changes only the upper gradient colour here; the lower one stays the same.
        fill_round_rect_vgradient(canvas, b.x, b.y, b.width, b.height, kButtonRadius,
                                  hot ? palette::kAccentHot(0xF6) : palette::kAccent(0xF6),
                                  palette::kAccent(0xE8));
        fill_round_rect(canvas, b.x, b.y, b.width, b.height, kButtonRadius, palette::kWhite(0x0E));
        text_color = palette::kAccentButtonText(0xFF);
        text = texts.switched_to_front;
    } else if (in.card_has_window) {
        fill_round_rect_vgradient(canvas, b.x, b.y, b.width, b.height, kButtonRadius,
                                  hot ? palette::kWhite(0x2A) : palette::kWhite(0x16),
                                  hot ? palette::kWhite(0x22) : palette::kWhite(0x0E));
        stroke_round_rect(canvas, b.x + 0.5F, b.y + 0.5F, b.width - 1.0F, b.height - 1.0F, inset_radius,
                          hot ? palette::kWhite(0x46) : palette::kWhite(0x1E), 1.0F);
        // Drawn after the border, so this faint white veil lightens the border as well as the
        // face.
        fill_round_rect(canvas, b.x, b.y, b.width, b.height, kButtonRadius, palette::kWhite(0x0E));
        text_color = palette::kTextSoft(0xEE);
        text = texts.bring_to_front;
    } else {
        // `hot` is deliberately not consulted in this branch: without a window the button looks
        // the same under the pointer.
        fill_round_rect_vgradient(canvas, b.x, b.y, b.width, b.height, kButtonRadius, palette::kWhite(0x0A),
                                  palette::kWhite(0x08));
        stroke_round_rect(canvas, b.x + 0.5F, b.y + 0.5F, b.width - 1.0F, b.height - 1.0F, inset_radius,
                          palette::kWhite(0x12), 1.0F);
        text_color = palette::kTextMuted(0x64);
        text = texts.no_window_found;
    }
    // Must choose by the same condition as the glyph drawn below, otherwise the text would be
    // placed for the wrong glyph width.
    const float glyph_width = in.switched ? kCheckWidth : kWindowGlyphWidth;
    const ButtonGroup group = card_button_group(b, glyph_width, text);
    const float cy = b.y + b.height / 2.0F;
    if (in.switched) {
        draw_check_glyph(canvas, group.left, cy, text_color);
    } else {
        draw_window_glyph(canvas, group.left, cy, text_color);
    }
    draw_text(canvas, text, group.text, 12.0F, true, text_color, TextAlign::Near, false);
}

}  // namespace

// Draws nothing when the layout has no card, or when no current tile matches the panel's key, as
// after the entry has gone while its panel was still open.
void draw_tile_card(Canvas& canvas, const FrameInputs& inputs, const TileIconLookup& icons) {
    const CardBlock& card = inputs.layout.card;
    if (!card.present) {
        return;
    }
    const MediaItem* item = find_item(inputs.tiles, inputs.panel.key);
    if (item == nullptr) {
        return;
    }
    // One layer per control: dragging the volume redraws the slider alone.
    {
        // The braces matter: each layer object lives until its block closes, which keeps the
        // frame, the mute glyph and the slider in separate layers.
        const CanvasLayer layer(canvas);
        draw_card_frame(canvas, card.card, kPanelRadius);
    }
    draw_card_media_row(canvas, card, *item, inputs.hot.kind, inputs.language, icons);
    // A volume the system could not read (NaN) shows as silence rather than as garbage.
    const float volume = std::isnan(item->volume) ? 0.0F : item->volume;
    {
        const CanvasLayer layer(canvas);
        draw_volume_glyph(canvas, card, *item, volume, inputs.hot.kind == HotKind::Mute);
    }
    {
        const CanvasLayer layer(canvas);
        draw_volume(canvas, card, *item, volume, inputs.hot.kind == HotKind::Volume);
    }
    // This layer has no block of its own and lasts to the end of the function, so the separator
    // and the button share it.
    const CanvasLayer layer(canvas);
    plain_line(canvas, card.separator.from.x, card.separator.from.y, card.separator.to.x, card.separator.to.y,
               palette::kWhite(0x18));
    draw_card_button(canvas, card.button, inputs, ui_text(inputs.language));
}

}  // namespace velora
