/*
 * Turns fixed design coordinates into placed rectangles for the settings panel, the tile card and
 * the pages. Each function takes the panel's top-left corner, wraps it in a Placer and adds that
 * corner to the offsets, so the numbers below are relative to the panel. The functions keep no
 * state: the result depends only on the arguments and the layout constants.
 */
#include "layout/panel_blocks.h"

namespace velora {
namespace {

// Adds the origin o to positions but leaves widths and heights alone: with o at (100, 50),
// rect(18, 10, 140, 26) starts at (118, 60) and stays 140 by 26.
struct Placer {
    PointF o;
    RectF rect(float x, float y, float w, float h) const { return {o.x + x, o.y + y, w, h}; }
    PointF point(float x, float y) const { return {o.x + x, o.y + y}; }
    LineF hline(float y, float x0, float x1) const { return {point(x0, y), point(x1, y)}; }
    SliderTrack track(float x0, float x1, float y) const { return {o.x + x0, o.x + x1, o.y + y}; }
};

}  // namespace

SettingsBlock settings_block_at(PointF origin) {
    const Placer p{origin};
    SettingsBlock b;
    b.present = true;
    b.panel = p.rect(0, 0, kSettingsPanelSize.width, kSettingsPanelSize.height);
    b.title = p.rect(18, 10, 140, 26);
    b.version = p.rect(150, 14, 176, 18);
    b.separators = {p.hline(43, 18, 326), p.hline(150, 18, 326), p.hline(278, 18, 326)};
    b.opacity_label = p.rect(18, 55, 190, 22);
    b.opacity_value = p.rect(236, 55, 90, 22);
    b.opacity_track = p.track(24, 320, 89);
    // The hit area is larger than the track it serves: 10 units longer at each end, and 15 above
    // and below the line at y 89.
    b.opacity_hit = p.rect(14, 74, 316, 30);
    b.launch_label = p.rect(18, 104, 220, 22);
    b.launch_detail = p.rect(18, 125, 244, 18);
    b.launch_switch = p.rect(286, 108, 40, 23);
    b.launch_hit = p.rect(236, 100, 94, 40);
    b.order_label = p.rect(18, 158, 200, 20);
    // Three 100-unit segments with 4-unit gaps fill 18 to 326, the same span as the separators.
    b.order_segments = {p.rect(18, 182, 100, 30), p.rect(122, 182, 100, 30), p.rect(226, 182, 100, 30)};
    b.screen_only_label = p.rect(18, 226, 250, 22);
    b.screen_only_detail = p.rect(18, 247, 244, 18);
    b.screen_only_switch = p.rect(286, 230, 40, 23);
    b.screen_only_hit = p.rect(236, 220, 94, 42);
    b.error_text = p.rect(18, 317, 238, 18);
    b.legend_x = origin.x;
    b.legend_y = origin.y + 326;
    b.done = p.rect(268, 312, 58, 28);
    return b;
}

CardBlock card_block_at(PointF origin, bool media_row) {
    CardBlock b;
    b.present = true;
    b.media_row = media_row;
    const SizeF size = tile_card_size(media_row);
    b.card = Placer{origin}.rect(0, 0, size.width, size.height);
    if (media_row) {
        const Placer m{origin};
        b.cover = m.rect(12, 8, 40, 40);
        b.track_title = m.rect(60, 9, 86, 20);
        b.track_artist = m.rect(60, 28, 86, 18);
        b.previous = m.rect(148, 14, 28, 28);
        b.play_pause = m.rect(178, 12, 32, 32);
        b.next = m.rect(212, 14, 28, 28);
        b.media_separator = m.hline(kMediaRowHeight, 14, 236);
        // Moves everything placed after this down by the media row's height; the card and media
        // rectangles have already used the unshifted corner. p must be built after this line
        // because a Placer copies its origin.
        origin.y += kMediaRowHeight;
    }
    const Placer p{origin};
    b.volume_glyph = p.rect(10, 10, 30, 30);
    // The middle of volume_glyph, 10 + 30 / 2 in both directions, so the two must move together.
    b.glyph_centre = p.point(25, 25);
    b.volume_slider = p.rect(44, 8, 154, 34);
    b.volume_track = p.track(52, 190, 25);
    b.volume_percent = p.rect(198, 14, 42, 22);
    b.separator = p.hline(48, 14, 236);
    b.button = p.rect(12, 56, 226, 32);
    return b;
}

PageBlock page_block_at(PageKind kind, PointF origin) {
    const Placer p{origin};
    PageBlock b;
    switch (kind) {
        case PageKind::Language:
            b.page = p.rect(0, 0, kLanguagePageSize.width, kLanguagePageSize.height);
            b.title = p.rect(20, 22, 340, 28);
            b.second = p.rect(24, 56, 332, 40);
            // Zero width and height leave the Language page without a Close area.
            b.close = p.rect(0, 0, 0, 0);
            b.chinese = p.rect(24, 108, 158, 50);
            b.english = p.rect(198, 108, 158, 50);
            break;
        case PageKind::About:
            b.page = p.rect(0, 0, kAboutPageSize.width, kAboutPageSize.height);
            b.title = p.rect(22, 12, 140, 26);
            b.second = p.rect(150, 16, 238, 18);
            b.header_separator = p.hline(44, 22, kAboutPageSize.width - 22);
            // The height is written as bottom minus top: content runs from 56 down to the footer
            // line at 394, which is 338 units.
            b.content = p.rect(22, 56, 366, 394 - 56);
            b.footer_separator = p.hline(394, 22, kAboutPageSize.width - 22);
            b.close = p.rect(324, 406, 64, 28);
            b.chinese = p.rect(22, 406, 56, 28);
            b.english = p.rect(80, 406, 68, 28);
            break;
        case PageKind::UserGuide:
            b.page = p.rect(0, 0, kUserGuidePageSize.width, kUserGuidePageSize.height);
            b.title = p.rect(22, 12, 200, 26);
            b.second = p.rect(200, 16, 228, 18);
            b.header_separator = p.hline(44, 22, kUserGuidePageSize.width - 22);
            b.content = p.rect(22, 54, 406, 440 - 54);
            b.footer_separator = p.hline(440, 22, kUserGuidePageSize.width - 22);
            b.close = p.rect(364, 452, 64, 28);
            b.chinese = p.rect(22, 452, 56, 28);
            b.english = p.rect(80, 452, 68, 28);
            break;
        // No page leaves the block as PageBlock initialises it.
        case PageKind::None:
            break;
    }
    return b;
}

}  // namespace velora
