/*
 * Paints a dock frame from an already computed layout: the body, the tiles or the empty-dock text,
 * and the tooltip. Positions come from DockLayout and are not decided here; the code adds
 * proportions, colours and stacking order. Each tile's glow and mark levels, looked up by item
 * key, pass through level_alpha to become the opacity of its layers. Shapes are painted back to
 * front, so the order of the calls is part of the picture.
 */
#include "render/dock_render.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "config/ui_text.h"
#include "layout/dock_tiles.h"
#include "layout/tile_texts.h"
#include "render/palette.h"
#include "render/primitives.h"
#include "render/widgets.h"
#include "text/case.h"
#include "text/classes.h"
#include "text/utf.h"

namespace velora {

using platform::Canvas;
using platform::Color;
using platform::TextAlign;
using platform::with_alpha;

namespace {

// Colours without an alpha of their own, to be combined with a computed one through with_alpha.
constexpr Color kWhite = palette::kWhite.rgb;
constexpr Color kBlack = palette::kBlack.rgb;

// Drawn for each tile: glow layers, gradient, gloss, rim, veil and halo, icon or avatar.
void draw_tile_face(Canvas& canvas, const TileSlot& slot, const MediaItem& item, const DockTile& levels,
                    const TileIconLookup& icons) {
    const float x = slot.x;
    const float y = slot.y;
    const float w = slot.width;
    const float h = slot.height;
    // Tile measures are given for a 44-unit-wide tile and scaled by k: a 66-unit tile has k = 1.5
    // and a corner radius of 19.5.
    const float k = w / 44.0F;
    const float r = 13.0F * k;
    const TileColors colors = tile_colors(item.state);
    const float g = std::clamp(levels.glow, 0.0F, 1.0F);
    const bool lit = g > 0.01F;

    // Three glow layers, widest and faintest first, so the overlap grows stronger towards the
    // tile's edge. All of them must precede the opaque-looking face, which is painted over their
    // middle.
    if (lit) {
        fill_round_rect(canvas, x - 5 * k, y - 5 * k, w + 10 * k, h + 10 * k, r + 5 * k,
                        with_alpha(colors.glow_rgb, level_alpha(20 * g)));
        fill_round_rect(canvas, x - 3 * k, y - 3 * k, w + 6 * k, h + 6 * k, r + 3 * k,
                        with_alpha(colors.glow_rgb, level_alpha(38 * g)));
        fill_round_rect(canvas, x - 1.5F * k, y - 1.5F * k, w + 3 * k, h + 3 * k, r + 1.5F * k,
                        with_alpha(colors.glow_rgb, level_alpha(70 * g)));
        // The dark layer starts 1.8k below the tile's top and ends 3k below its bottom, so it
        // shows mainly as a shadow underneath.
        fill_round_rect(canvas, x - 0.5F * k, y + 1.8F * k, w + k, h + 1.2F * k, r + 0.5F * k,
                        with_alpha(kBlack, level_alpha(44 * g)));
    }
    fill_round_rect_vgradient(canvas, x, y, w, h, r, colors.top, colors.bottom);
    // The gloss runs from alpha 26 on an unlit tile to 42 at full glow and fades to nothing at its
    // lower edge.
    fill_round_rect_vgradient(canvas, x + k, y + k, w - 2 * k, 0.48F * h, std::max(r - k, 0.0F),
                              with_alpha(kWhite, level_alpha(16 * g + 26)), with_alpha(kWhite, 0));
    // Insetting by half of k keeps the rim on the face. The width has a floor of 0.9 so that it
    // does not vanish on small tiles.
    stroke_round_rect(canvas, x + 0.5F * k, y + 0.5F * k, w - k, h - k, std::max(r - 0.4F * k, 0.0F),
                      with_alpha(kWhite, level_alpha(98 * g + 92.5F)), std::max(1.1F * k, 0.9F));
    // The veil and halo lie over the face and rim but under the icon, so the glow brightens the
    // tile without washing out the picture.
    if (lit) {
        fill_round_rect(canvas, x, y, w, h, r, with_alpha(kWhite, level_alpha(18 * g)));
        stroke_round_rect(canvas, x - 1.2F * k, y - 1.2F * k, w + 2.4F * k, h + 2.4F * k, r + 1.2F * k,
                          with_alpha(colors.glow_rgb, level_alpha(215 * g)), std::max(1.6F * k, 1.0F));
    }

    const float d = 0.64F * w;
    const float sx = x + (w - d) / 2.0F;
    const float sy = y + (h - d) / 2.0F;
    // An empty std::function would throw when called, hence the test. The size asked for is in
    // device pixels, while the drawing below stays in layout units.
    const platform::Bitmap* icon = icons ? icons(item, d * canvas.scale()) : nullptr;
    if (icon != nullptr && !icon->empty()) {
        canvas.draw_image(*icon, RectF{sx, sy, d, d});
        return;
    }
    const auto avatar = avatar_colors(avatar_index(item.name));
    fill_round_rect_vgradient(canvas, sx, sy, d, d, 0.28F * d, avatar[0], avatar[1]);
    stroke_round_rect(canvas, sx + 0.6F, sy + 0.6F, d - 1.2F, d - 1.2F, std::max(0.28F * d - 0.6F, 0.0F),
                      palette::kWhite(0x2E), 1.0F);
    draw_text(canvas, avatar_letter(item.name), RectF{sx, sy - 1.0F, d, d + 1.0F}, 0.52F * d, true,
              palette::kWhite(0xFF), TextAlign::Center, false);
}

// Shadow first (moved down by s), then the white shape.
void mark_polygon(Canvas& canvas, std::array<PointF, 3> pts, float s, Color shadow, Color white) {
    // The points arrive by value, and the shadow shifts a second copy, so the white shape keeps
    // its place.
    std::array<PointF, 3> low = pts;
    for (PointF& p : low) {
        p.y += s;
    }
    fill_polygon(canvas, low, shadow);
    fill_polygon(canvas, pts, white);
}

// Fades the mark in over the finished face. The sign follows the playback state: an arrow for
// NonMedia, a play triangle for Paused and two pause bars for Audio and Video.
void draw_action_mark(Canvas& canvas, const TileSlot& slot, PlaybackState state, float mark) {
    const float m = std::clamp(mark, 0.0F, 1.0F);
    if (!(m > 0.01F) || level_alpha(232 * m) == 0) {
        return;
    }
    // The mark scales with the slot: 44 units wide gives big_m = 18.48, a shadow drop of about
    // 0.92 and a veil radius of about 15.5.
    const float big_m = 0.42F * slot.width;
    const float s = std::max(0.05F * big_m, 0.5F);
    const float cx = slot.x + slot.width / 2.0F;
    const float cy = slot.y + slot.height / 2.0F;
    const Color white = with_alpha(kWhite, level_alpha(232 * m));
    const Color shadow = with_alpha(kBlack, level_alpha(84 * m));
    fill_circle(canvas, cx, cy, 0.84F * big_m, with_alpha(palette::kTileVeil.rgb, level_alpha(92 * m)));

    switch (state) {
        // An arrow to the upper right. The shaft ends at 0.24, just past the middle of the head's
        // long side at 0.22, so no gap opens between them.
        case PlaybackState::NonMedia: {
            const float x1 = cx - 0.3F * big_m;
            const float y1 = cy + 0.3F * big_m;
            const float x2 = cx + 0.24F * big_m;
            const float y2 = cy - 0.24F * big_m;
            stroke_line(canvas, x1, y1 + s, x2, y2 + s, shadow, 0.17F * big_m);
            stroke_line(canvas, x1, y1, x2, y2, white, 0.17F * big_m);
            mark_polygon(
                canvas,
                {PointF{cx + 0.4F * big_m, cy - 0.4F * big_m}, PointF{cx + 0.04F * big_m, cy - 0.4F * big_m},
                 PointF{cx + 0.4F * big_m, cy - 0.04F * big_m}},
                s, shadow, white);
            break;
        }
        case PlaybackState::Paused: {
            // The shift of 0.06 puts the triangle's centre of mass on cx: its corners average
            // (-0.34 - 0.34 + 0.5) / 3 = -0.06 from bx.
            const float bx = cx + 0.06F * big_m;
            mark_polygon(canvas,
                         {PointF{bx - 0.34F * big_m, cy - 0.46F * big_m},
                          PointF{bx - 0.34F * big_m, cy + 0.46F * big_m}, PointF{bx + 0.5F * big_m, cy}},
                         s, shadow, white);
            break;
        }
        case PlaybackState::Audio:
        case PlaybackState::Video: {
            const float bw = 0.3F * big_m;
            const float bh = 0.92F * big_m;
            // Two bars of 0.3 and a gap of 0.22 make 0.82 of big_m, so the pair spans cx - 0.41 to
            // cx + 0.41 of it.
            const float left = cx - (2 * bw + 0.22F * big_m) / 2.0F;
            const float right = left + bw + 0.22F * big_m;
            const float top = cy - bh / 2.0F;
            const float radius = 0.096F * big_m;
            fill_round_rect(canvas, left, top + s, bw, bh, radius, shadow);
            fill_round_rect(canvas, right, top + s, bw, bh, radius, shadow);
            fill_round_rect(canvas, left, top, bw, bh, radius, white);
            fill_round_rect(canvas, right, top, bw, bh, radius, white);
            break;
        }
    }
}

// Every character at or above U+2E80 and none of them the ideographic space.
bool stacks_vertically(std::string_view text, std::vector<std::string_view>& chars) {
    // `chars` receives views into `text`, which must outlive them. After a false return it may
    // hold the characters read so far, so use it only on true.
    chars.clear();
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t cp = decode_utf8(text, pos);
        if (cp < 0x2E80 || cp == 0x3000) {
            return false;
        }
        chars.push_back(text.substr(start, pos - start));
    }
    // Empty text counts as not stackable, which also spares the caller a division by zero cells.
    return !chars.empty();
}

}  // namespace

TileColors tile_colors(PlaybackState state) {
    switch (state) {
        case PlaybackState::Audio:
            return {palette::kAudioGlow.rgb, palette::kAudioTop, palette::kAudioBottom};
        case PlaybackState::Video:
            return {palette::kVideoGlow.rgb, palette::kVideoTop, palette::kVideoBottom};
        case PlaybackState::Paused:
            return {palette::kPausedGlow.rgb, palette::kPausedTop, palette::kPausedBottom};
        case PlaybackState::NonMedia:
            break;
    }
    // Reached by NonMedia, and by a value outside the enumerators.
    return {palette::kIdleGlow.rgb, palette::kIdleTop, palette::kIdleBottom};
}

std::array<Color, 2> avatar_colors(std::uint32_t index) {
    // The modulo keeps an index past the table inside it by wrapping round.
    return palette::kAvatarGradients[index % palette::kAvatarGradients.size()];
}

std::string avatar_letter(std::string_view name) {
    const std::string_view trimmed = trim(name);
    if (trimmed.empty()) {
        return "?";
    }
    // Skips leading punctuation: "(7zip)" gives "7". Whole UTF-8 sequences are cut out, not single
    // bytes, so a multi-byte letter stays intact.
    std::size_t pos = 0;
    while (pos < trimmed.size()) {
        const std::size_t start = pos;
        const char32_t cp = decode_utf8(trimmed, pos);
        const bool ascii_alnum =
            (cp >= U'a' && cp <= U'z') || (cp >= U'A' && cp <= U'Z') || (cp >= U'0' && cp <= U'9');
        if (ascii_alnum || (cp > 0xA9 && is_alphabetic(cp)) || (cp > 0xB1 && is_numeric(cp))) {
            return to_upper(trimmed.substr(start, pos - start));
        }
    }
    // Nothing matched, as in "!!!", so the first character stands in: "!".
    std::size_t first = 0;
    decode_utf8(trimmed, first);
    return to_upper(trimmed.substr(0, first));
}

std::uint32_t level_alpha(float value) {
    // Written as a negation so that NaN also yields 0; converting NaN to an integer would be
    // undefined. The result truncates: 92.5 becomes 92.
    if (!(value > 0.0F)) {
        return 0;
    }
    return value >= 255.0F ? 255U : static_cast<std::uint32_t>(value);
}

void draw_dock_body(Canvas& canvas, const DockLayout& layout) {
    const RectF& b = layout.body;
    const float x = b.x;
    const float y = b.y;
    const float w = b.width;
    const float h = b.height;
    // The radius follows the body height: 22 from 68 units up, 16.5 at 51, and no less than 12.1
    // for a thin dock.
    const float r = 22.0F * std::clamp(h / 68.0F, 0.55F, 1.0F);
    // Shadows go from wide to narrow, under the body. They reach further down than sideways: the
    // first extends 4 units at each side but 8 below.
    fill_round_rect(canvas, x - 4, y + 2.5F, w + 8, h + 5.5F, r + 4, palette::kShadowFar);
    fill_round_rect(canvas, x - 2, y + 1.5F, w + 4, h + 4.5F, r + 2, palette::kShadowMid);
    fill_round_rect(canvas, x - 0.5F, y + 1, w + 1, h + 2.5F, r + 0.5F, palette::kShadowNear);
    fill_round_rect_vgradient(canvas, x, y, w, h, r, palette::kDockBodyTop, palette::kDockBodyBottom);
    stroke_round_rect(canvas, x + 0.5F, y + 0.5F, w - 1, h - 1, std::max(r - 0.5F, 0.0F),
                      palette::kWhite(0x2A), 1.0F);
    // The highlight stops r + 2 short of each end, so it stays on the straight part of the top
    // edge.
    plain_line(canvas, x + r + 2, y + 1, x + w - r - 2, y + 1, palette::kWhite(0x34));
}

void draw_tiles(Canvas& canvas, const FrameInputs& inputs, const TileIconLookup& icons) {
    const DockLayout& layout = inputs.layout;
    if (layout.slots.empty()) {
        draw_empty_text(canvas, layout, inputs.expand, inputs.language);
        return;
    }
    // Set only after the empty case has returned, and reset after the loop; skipped slots use
    // continue, so the reset is still reached.
    canvas.set_clip(layout.clip);
    for (const TileSlot& slot : layout.slots) {
        // A slot may point past the tiles of this frame; it is skipped before anything is indexed.
        if (slot.tile_index >= inputs.tiles.size()) {
            continue;
        }
        const MediaItem& item = inputs.tiles[static_cast<std::size_t>(slot.tile_index)];
        const DockTile levels = inputs.effect_of(item.key);
        // The layer lives until the end of the iteration, so a tile's face and mark belong to the
        // same one.
        const CanvasLayer layer(canvas);
        draw_tile_face(canvas, slot, item, levels, icons);
        draw_action_mark(canvas, slot, item.state, levels.mark);
    }
    canvas.reset_clip();
}

void draw_empty_text(Canvas& canvas, const DockLayout& layout, float expand, Language language) {
    const std::string_view text = ui_text(language).no_media_playing;
    constexpr Color kColor = palette::kTextMuted(0xBE);
    // The clamped expansion drives the font size: 10.5 to 12.5 across a horizontal dock, 9.5 to 12
    // in a vertical one.
    const float e = std::clamp(expand, 0.0F, 1.0F);
    const RectF& r = layout.empty_text;
    if (!layout.vertical) {
        draw_text(canvas, text, r, 10.5F + 2.0F * e, false, kColor, TextAlign::Center, false);
        return;
    }
    const float size = 9.5F + 2.5F * e;
    std::vector<std::string_view> chars;
    if (stacks_vertically(text, chars)) {
        // The height is shared evenly: six characters in 120 units get cells of 20, each centring
        // its own character.
        const float cell = r.height / static_cast<float>(chars.size());
        for (std::size_t i = 0; i < chars.size(); ++i) {
            draw_text(canvas, chars[i], RectF{r.x, r.y + cell * static_cast<float>(i), r.width, cell}, size,
                      false, kColor, TextAlign::Center, false);
        }
        return;
    }
    draw_text(canvas, text, r, size, false, kColor, TextAlign::Center, true);
}

// A toast takes precedence over the hovered tile and is drawn without cover or arrow. Otherwise
// the hovered tile supplies the texts, the cover and the arrow.
void draw_tooltip(Canvas& canvas, const FrameInputs& inputs) {
    const DockLayout& layout = inputs.layout;
    if (!layout.tooltip_present) {
        return;
    }
    if (inputs.toast_title) {
        std::optional<std::string_view> detail;
        if (inputs.toast_detail) {
            detail = *inputs.toast_detail;
        }
        draw_tooltip_card(canvas, layout.tooltip, *inputs.toast_title, detail, true);
        return;
    }
    if (!inputs.hovered_tile || *inputs.hovered_tile >= inputs.tiles.size()) {
        return;
    }
    const MediaItem& tile = inputs.tiles[*inputs.hovered_tile];
    const TileTexts texts = tile_texts(tile, inputs.language);
    // Only a view: the text behind it has to last until draw_tooltip_card has returned.
    std::optional<std::string_view> detail;
    if (texts.detail) {
        detail = *texts.detail;
    }
    const platform::Bitmap* cover =
        tile.cover ? &cover_copy(*tile.cover, CoverUse::Tooltip, canvas.scale()) : nullptr;
    draw_tooltip_card(canvas, layout.tooltip, texts.title, detail, false, cover);

    const Arrow& arrow = layout.arrow;
    // The arrow is drawn only when it has a side and its tip lies within the tooltip's rectangle.
    if (arrow.side == Side::None || !layout.tooltip.contains(arrow.tip)) {
        return;
    }
    // (dx, dy) is the unit direction the arrow points in, with y growing downwards: a tooltip
    // above points down, one on the left points right.
    float dx = 0.0F;
    float dy = 0.0F;
    switch (arrow.side) {
        case Side::Above:
            dy = 1.0F;
            break;
        case Side::Below:
            dy = -1.0F;
            break;
        case Side::Left:
            dx = 1.0F;
            break;
        case Side::Right:
            dx = -1.0F;
            break;
        case Side::None:
            return;
    }
    const float tx = arrow.tip.x;
    const float ty = arrow.tip.y;
    // The base lies 6 units behind the tip and reaches 6.5 to either side. For Side::Above with
    // the tip at (100, 50), a is (106.5, 44) and b is (93.5, 44).
    const PointF a{tx - 6 * dx + 6.5F * dy, ty - 6 * dy - 6.5F * dx};
    const PointF b{tx - 6 * dx - 6.5F * dy, ty - 6 * dy + 6.5F * dx};
    const std::array<PointF, 3> triangle{PointF{tx, ty}, a, b};
    // Painted after the card so that it covers the card's edge. Only the two slanted sides get a
    // line; one along the base would separate the arrow from the card.
    fill_polygon(canvas, triangle, palette::kPanelBottom);
    plain_line(canvas, a.x, a.y, tx, ty, palette::kWhite(0x28));
    plain_line(canvas, b.x, b.y, tx, ty, palette::kWhite(0x28));
}

}  // namespace velora
