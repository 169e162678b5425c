// The tile card's media row: the track's cover (the app's icon or letter where there is none), its
// title and artist, and the previous / play-pause / next buttons. A button the session does not
// offer is drawn dimmed; while a button is hovered its name takes the artist's line.
#include "render/card_media_row.h"

#include <array>

#include "config/ui_text.h"
#include "layout/dock_tiles.h"
#include "layout/media_buttons.h"
#include "render/dock_render.h"
#include "render/palette.h"
#include "render/primitives.h"

namespace velora {
namespace {

using platform::Canvas;
using platform::Color;
using platform::TextAlign;

constexpr Color kGlyph = palette::kTextBright(0xF0);
constexpr Color kGlyphDimmed = palette::kTextMuted(0x4C);

void draw_cover(Canvas& canvas, const RectF& r, const MediaItem& item, const TileIconLookup& icons) {
    if (item.cover) {
        canvas.draw_image(cover_copy(*item.cover, CoverUse::Card, canvas.scale()), r);
        return;
    }
    // No cover: the app's own picture on a quiet square of the cover's size, so the row keeps its
    // shape whether a track has a picture or not.
    fill_round_rect(canvas, r.x, r.y, r.width, r.height, kCoverRadius, palette::kWhite(0x14));
    const float d = r.width * 0.7F;
    const RectF inner{r.x + (r.width - d) / 2.0F, r.y + (r.height - d) / 2.0F, d, d};
    const platform::Bitmap* icon = icons ? icons(item, d * canvas.scale()) : nullptr;
    if (icon != nullptr && !icon->empty()) {
        canvas.draw_image(*icon, inner);
        return;
    }
    const auto avatar = avatar_colors(avatar_index(item.name));
    fill_round_rect_vgradient(canvas, inner.x, inner.y, d, d, 0.28F * d, avatar[0], avatar[1]);
    draw_text(canvas, avatar_letter(item.name), RectF{inner.x, inner.y - 1.0F, d, d + 1.0F}, 0.52F * d, true,
              palette::kWhite(0xFF), TextAlign::Center, false);
}

bool playing(const MediaItem& item) {
    return item.state == PlaybackState::Audio || item.state == PlaybackState::Video;
}

std::string_view button_label(const MediaItem& item, HotKind kind, const UiText& texts) {
    if (!media_button_offered(item, kind)) {
        return texts.track_not_offered;
    }
    switch (kind) {
        case HotKind::PreviousTrack:
            return texts.track_previous;
        case HotKind::NextTrack:
            return texts.track_next;
        default:
            return playing(item) ? texts.track_pause : texts.track_play;
    }
}

// A bar and a triangle pointing away from it: `dir` -1 for previous, +1 for next.
void draw_skip_glyph(Canvas& canvas, float cx, float cy, float dir, Color color) {
    const float bar_x = dir < 0 ? cx - 6.0F : cx + 4.0F;
    fill_round_rect(canvas, bar_x, cy - 5.0F, 2.0F, 10.0F, 0.8F, color);
    const std::array<PointF, 3> head{PointF{cx - 4.0F * dir, cy - 5.0F}, PointF{cx - 4.0F * dir, cy + 5.0F},
                                     PointF{cx + 4.0F * dir, cy}};
    fill_polygon(canvas, head, color);
}

void draw_button(Canvas& canvas, const RectF& r, const MediaItem& item, HotKind kind, bool hot) {
    const bool offered = media_button_offered(item, kind);
    const float cx = r.x + r.width / 2.0F;
    const float cy = r.y + r.height / 2.0F;
    const float radius = r.width / 2.0F;
    if (kind == HotKind::PlayPause) {
        fill_circle(canvas, cx, cy, radius,
                    offered ? (hot ? palette::kWhite(0x38) : palette::kWhite(0x22)) : palette::kWhite(0x0E));
    } else if (offered && hot) {
        fill_circle(canvas, cx, cy, radius, palette::kWhite(0x1C));
    }
    const Color ink = offered ? kGlyph : kGlyphDimmed;
    if (kind == HotKind::PreviousTrack) {
        draw_skip_glyph(canvas, cx, cy, -1.0F, ink);
    } else if (kind == HotKind::NextTrack) {
        draw_skip_glyph(canvas, cx, cy, 1.0F, ink);
    } else if (playing(item)) {
        fill_round_rect(canvas, cx - 5.0F, cy - 6.0F, 3.6F, 12.0F, 1.0F, ink);
        fill_round_rect(canvas, cx + 1.4F, cy - 6.0F, 3.6F, 12.0F, 1.0F, ink);
    } else {
        const std::array<PointF, 3> play{PointF{cx - 3.5F, cy - 6.5F}, PointF{cx - 3.5F, cy + 6.5F},
                                         PointF{cx + 6.5F, cy}};
        fill_polygon(canvas, play, ink);
    }
}

}  // namespace

void draw_card_media_row(Canvas& canvas, const CardBlock& card, const MediaItem& item, HotKind hot,
                         Language language, const TileIconLookup& icons) {
    if (!card.media_row) {
        return;
    }
    const UiText& texts = ui_text(language);
    {
        const CanvasLayer layer(canvas);
        draw_cover(canvas, card.cover, item, icons);
        // A session without a title still names its app; the artist line then stays for the app
        // name only when it says something new.
        const std::string_view title = item.title.empty() ? std::string_view(item.name) : item.title;
        std::string_view second = item.artist;
        if (second.empty() && !item.title.empty()) {
            second = item.name;
        }
        const bool button_hot =
            hot == HotKind::PreviousTrack || hot == HotKind::PlayPause || hot == HotKind::NextTrack;
        draw_text(canvas, title, card.track_title, 12.5F, true, palette::kTextBright(0xF4), TextAlign::Near,
                  false);
        if (button_hot) {
            draw_text(canvas, button_label(item, hot, texts), card.track_artist, 11.0F, false,
                      media_button_offered(item, hot) ? palette::kLink(0xE6) : palette::kTextMuted(0x96),
                      TextAlign::Near, false);
        } else {
            draw_text(canvas, second, card.track_artist, 11.0F, false, palette::kTextMuted(0xB0),
                      TextAlign::Near, false);
        }
    }
    for (const auto& [rect, kind] :
         {std::pair{card.previous, HotKind::PreviousTrack}, std::pair{card.play_pause, HotKind::PlayPause},
          std::pair{card.next, HotKind::NextTrack}}) {
        const CanvasLayer layer(canvas);
        draw_button(canvas, rect, item, kind, hot == kind);
    }
    const CanvasLayer layer(canvas);
    plain_line(canvas, card.media_separator.from.x, card.media_separator.from.y, card.media_separator.to.x,
               card.media_separator.to.y, palette::kWhite(0x18));
}

}  // namespace velora
