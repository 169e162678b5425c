/*
 * Sizes and places the card shown beside the dock's body, either a toast or the texts of the
 * hovered tile, and writes it into a DockLayout whose body and slots are already laid out.
 * layout_tooltip picks the content, sizes it with card_size, and has place_toast or
 * place_tile_tooltip position it in screen units. It then converts to window units through the
 * body, whose corner is known in both systems. When the card would start at a negative window
 * coordinate, shift_layout moves the layout's contents and the window grows by the same amount.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "layout/clamp_low.h"
#include "layout/dock_layout.h"
#include "layout/tile_texts.h"
#include "text/utf.h"

namespace velora {
namespace {

// Width of one character per class at one text size; the title and the detail line each pass their
// own set.
struct CharWidths {
    float wide;   // above U+10FF
    float upper;  // A-Z and 0-9
    float other;
};

// Adds a fixed width per code point, so no font is needed. With the title's widths "A1b" gives
// 7.808 + 7.808 + 6.832 = 22.448, and an empty string gives 0. The loop relies on decode_utf8
// moving pos forward on each call.
float estimate_width(std::string_view utf8, const CharWidths& w) {
    float total = 0.0F;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t cp = decode_utf8(utf8, pos);
        if (cp > 0x10FF) {
            total += w.wide;
        } else if ((cp >= U'A' && cp <= U'Z') || (cp >= U'0' && cp <= U'9')) {
            total += w.upper;
        } else {
            total += w.other;
        }
    }
    return total;
}

// The dock body and the work area in screen units (device pixels / scale).
struct ScreenFrame {
    float body_left, body_top, body_right, body_bottom;
    float work_left, work_top, work_right, work_bottom;
};

// The body's corner is stored in device pixels and is divided by the scale, while its width and
// height are already in units and are added as they are. At scale 1.5 a body_screen_x of 300 and a
// width of 80 give body_left 200 and body_right 280. The scale is a divisor, so a positive one is
// a precondition.
ScreenFrame screen_frame(const Dock& dock, const DockLayout& layout) {
    const float s = dock.scale;
    const auto& wa = dock.display.work_area;
    ScreenFrame f{};
    f.body_left = static_cast<float>(layout.body_screen_x) / s;
    f.body_top = static_cast<float>(layout.body_screen_y) / s;
    f.body_right = f.body_left + layout.body.width;
    f.body_bottom = f.body_top + layout.body.height;
    f.work_left = static_cast<float>(wa.left) / s;
    f.work_top = static_cast<float>(wa.top) / s;
    f.work_right = static_cast<float>(wa.right) / s;
    f.work_bottom = static_cast<float>(wa.bottom) / s;
    return f;
}

void shift_rect(RectF& r, float dx, float dy) {
    r.x += dx;
    r.y += dy;
}

void shift_point(PointF& p, float dx, float dy) {
    p.x += dx;
    p.y += dy;
}

void shift_line(LineF& l, float dx, float dy) {
    shift_point(l.from, dx, dy);
    shift_point(l.to, dx, dy);
}

// A track is horizontal: its two x ends share one y.
void shift_track(SliderTrack& t, float dx, float dy) {
    t.x0 += dx;
    t.x1 += dx;
    t.y += dy;
}

// Adds one offset to the positions in the layout, so its parts keep their places relative to each
// other. body_screen_x and body_screen_y stay as they are because the body must not move on the
// screen, and the caller grows window_size. A new positioned field in DockLayout or its blocks has
// to be added here too, or it stays behind when the rest moves.
void shift_layout(DockLayout& layout, float dx, float dy) {
    for (TileSlot& slot : layout.slots) {
        slot.x += dx;
        slot.y += dy;
    }
    shift_rect(layout.body, dx, dy);
    shift_rect(layout.clip, dx, dy);
    shift_rect(layout.empty_text, dx, dy);
    shift_rect(layout.tooltip, dx, dy);
    shift_point(layout.arrow.tip, dx, dy);
    if (layout.settings.present) {
        SettingsBlock& s = layout.settings;
        // The list holds pointers so that the members themselves move; a list of RectF values
        // would only shift copies.
        for (RectF* r : {&s.panel,
                         &s.title,
                         &s.version,
                         &s.opacity_label,
                         &s.opacity_value,
                         &s.opacity_hit,
                         &s.launch_label,
                         &s.launch_detail,
                         &s.launch_switch,
                         &s.launch_hit,
                         &s.order_label,
                         &s.order_segments[0],
                         &s.order_segments[1],
                         &s.order_segments[2],
                         &s.screen_only_label,
                         &s.screen_only_detail,
                         &s.screen_only_switch,
                         &s.screen_only_hit,
                         &s.error_text,
                         &s.done}) {
            shift_rect(*r, dx, dy);
        }
        for (LineF& l : s.separators) {
            shift_line(l, dx, dy);
        }
        shift_track(s.opacity_track, dx, dy);
        s.legend_x += dx;
        s.legend_y += dy;
    }
    if (layout.card.present) {
        CardBlock& c = layout.card;
        for (RectF* r : {&c.card, &c.volume_glyph, &c.volume_slider, &c.volume_percent, &c.button, &c.tile}) {
            shift_rect(*r, dx, dy);
        }
        shift_point(c.glyph_centre, dx, dy);
        shift_line(c.separator, dx, dy);
        shift_track(c.volume_track, dx, dy);
    }
    if (layout.page_kind != PageKind::None) {
        PageBlock& p = layout.page;
        for (RectF* r : {&p.page, &p.title, &p.second, &p.close, &p.chinese, &p.english}) {
            shift_rect(*r, dx, dy);
        }
        if (p.header_separator) {
            shift_line(*p.header_separator, dx, dy);
        }
        if (p.content) {
            shift_rect(*p.content, dx, dy);
        }
        if (p.footer_separator) {
            shift_line(*p.footer_separator, dx, dy);
        }
    }
}

// Holds views only, so the strings behind them have to outlive the card_size call. Without a
// detail the card has one line.
struct CardText {
    std::string_view title;
    std::optional<std::string_view> detail;
};

// How the card's lines are measured: by the canvas's shaping when there is a measure.
struct LineMeasure {
    platform::TextMeasure* measure = nullptr;
    platform::TextLanguage language = platform::TextLanguage::Chinese;
    float scale = 1.0F;

    // The estimate, or the drawn width when that is wider: a card only grows by measuring, so a
    // title the estimate already fits keeps the card it had. Rounded up to a whole unit so that
    // the line fits its box however the canvas rounds.
    float width(std::string_view line, float size, bool bold, float estimate) const {
        if (measure == nullptr) {
            return estimate;
        }
        const float drawn = measure->text_width(line, size, bold, language, scale);
        // A NaN or infinite width counts as no answer. With an estimate of 80.5, a drawn width of
        // 83.2 gives 84, and one of 70.3 leaves 80.5.
        return std::isfinite(drawn) ? std::max(estimate, std::ceil(drawn)) : estimate;
    }
};

// The wider of the two lines plus 24 units sets the width, held between 96 and kTooltipMaxWidth: a
// lone title of 50 units gives 74, which is raised to 96. The height depends only on whether there
// is a detail. std::clamp needs kTooltipMaxWidth to be at least 96.
SizeF card_size(const CardText& text, const LineMeasure& measure) {
    float widest = measure.width(text.title, kTooltipTitleSize, true, tooltip_title_width(text.title));
    if (text.detail) {
        widest = std::max(widest, measure.width(*text.detail, kTooltipDetailSize, false,
                                                tooltip_detail_width(*text.detail)));
    }
    return {std::clamp(widest + 24.0F, 96.0F, kTooltipMaxWidth), text.detail ? 48.0F : 33.0F};
}

// The toast card sits centred over the body, or under it when there is no room above.
PointF place_toast(const Dock& dock, const ScreenFrame& f, SizeF card) {
    const float s = dock.scale;
    const auto& wa = dock.display.work_area;
    float x = f.body_left + (f.body_right - f.body_left - card.width) / 2.0F;
    float y = f.body_top - 12.0F - card.height;
    // Only the room above is tested. If the card does not fit under the body either, the clamp
    // below moves it back up, even over the body.
    if (y < f.work_top) {
        y = f.body_bottom + 12.0F;
    }
    const float l = static_cast<float>(wa.left);
    const float t = static_cast<float>(wa.top);
    // The limits are applied in device pixels, the unit of the work area, and the result is turned
    // back into screen units.
    const float px = clamp_low(x * s, l, static_cast<float>(wa.right) - card.width * s);
    const float py = clamp_low(y * s, t, static_cast<float>(wa.bottom) - card.height * s);
    return {px / s, py / s};
}

// Both positions are in screen units. card is the corner of the card itself, without the 8-unit
// margin that layout_tooltip adds around it.
struct TooltipPlace {
    PointF card;
    Arrow arrow;
};

// Takes the first side with enough room, then slides the card along that side to centre it on the
// slot, within the work area. The arrow aims at the slot's centre as far as the card's ends allow.
TooltipPlace place_tile_tooltip(const ScreenFrame& f, bool vertical, SizeF card, PointF slot_centre) {
    const float room_above = f.body_top - f.work_top;
    const float room_below = f.work_bottom - f.body_bottom;
    const float room_left = f.body_left - f.work_left;
    const float room_right = f.work_right - f.body_right;
    // Space left on a side once the card is there, negative when it does not fit. The 18 units are
    // the gap of 10 to the body plus the outer margin of 8: a card 48 high needs 66, so 70 free
    // units leave 4 and 60 leave -6.
    auto room = [&](Side side) {
        switch (side) {
            case Side::Above:
                return room_above - (card.height + 18.0F);
            case Side::Below:
                return room_below - (card.height + 18.0F);
            case Side::Left:
                return room_left - (card.width + 18.0F);
            default:
                return room_right - (card.width + 18.0F);
        }
    };
    std::array<Side, 4> order{};
    if (vertical) {
        // A vertical dock first tries the side that faces the middle of the work area. A body
        // exactly in the middle tries Right first.
        const bool right_half = (f.body_left + f.body_right) / 2.0F > (f.work_left + f.work_right) / 2.0F;
        order = right_half ? std::array{Side::Left, Side::Right, Side::Above, Side::Below}
                           : std::array{Side::Right, Side::Left, Side::Above, Side::Below};
    } else {
        order = {Side::Above, Side::Below, Side::Left, Side::Right};
    }
    Side side = Side::None;
    for (Side candidate : order) {
        if (room(candidate) >= 0.0F) {
            side = candidate;
            break;
        }
    }
    if (side == Side::None) {
        // Nowhere fits: the side that misses least, the later one on a tie.
        side = order[0];
        for (Side candidate : order) {
            // With rooms of -5, -2, -2 and -9 in this order, the third side is chosen.
            if (room(candidate) >= room(side)) {
                side = candidate;
            }
        }
    }

    TooltipPlace place;
    // The outer size counts the 8-unit margin on both edges, so the clamps below keep the margin
    // inside the work area as well as the card.
    const float outer_w = card.width + 16.0F;
    const float outer_h = card.height + 16.0F;
    if (side == Side::Above || side == Side::Below) {
        place.card.y = side == Side::Above ? f.body_top - 10.0F - card.height : f.body_bottom + 10.0F;
        // With the slot's centre at 30, a card 100 wide and a wide work area starting at 0,
        // outer_x would be 30 - 58 = -28 and becomes 0, so the card starts at 8.
        const float outer_x = clamp_low(slot_centre.x - outer_w / 2.0F, f.work_left, f.work_right - outer_w);
        place.card.x = outer_x + 8.0F;
        // The tip keeps 20.5 units from the card's ends. For a card at 8 that is 100 wide the
        // range is 28.5 to 87.5, so a slot centre at 10 puts the tip at 28.5.
        const float tip_x = clamp_low(slot_centre.x, place.card.x + 20.5F, place.card.x + card.width - 20.5F);
        // The tip covers 7 of the 10 units between card and body, which leaves 3 free.
        const float tip_y = side == Side::Above ? place.card.y + card.height + 7.0F : place.card.y - 7.0F;
        place.arrow = {{tip_x, tip_y}, side};
    } else {
        place.card.x = side == Side::Left ? f.body_left - 10.0F - card.width : f.body_right + 10.0F;
        const float outer_y = clamp_low(slot_centre.y - outer_h / 2.0F, f.work_top, f.work_bottom - outer_h);
        place.card.y = outer_y + 8.0F;
        // For a card 33 high the limits cross, at 20.5 and 12.5 below its top. std::clamp requires
        // ordered limits, so it cannot replace clamp_low here.
        const float tip_y =
            clamp_low(slot_centre.y, place.card.y + 20.5F, place.card.y + card.height - 20.5F);
        const float tip_x = side == Side::Left ? place.card.x + card.width + 7.0F : place.card.x - 7.0F;
        place.arrow = {{tip_x, tip_y}, side};
    }
    return place;
}

// Matches by the tile index stored in the slot, not by the slot's position in the list. Gives
// nullptr when no slot shows the tile; the pointer is valid only while layout.slots is not
// resized.
const TileSlot* slot_showing(const DockLayout& layout, std::size_t tile_index) {
    for (const TileSlot& slot : layout.slots) {
        if (slot.tile_index == tile_index) {
            return &slot;
        }
    }
    return nullptr;
}

}  // namespace

float tooltip_title_width(std::string_view utf8) {
    return estimate_width(utf8, {13.176F, 7.808F, 6.832F});
}

// Keeps the title's proportions at a smaller size: each width is about 0.861 of its counterpart
// there.
float tooltip_detail_width(std::string_view utf8) {
    return estimate_width(utf8, {11.34F, 6.72F, 5.88F});
}

// A toast that has not expired wins over the hovered tile. With nothing to show, the function
// returns before it writes to the layout, so tooltip_present keeps the value the caller gave it.
void layout_tooltip(const Dock& dock, DockLayout& layout, std::optional<Language> language,
                    platform::Instant now, platform::TextMeasure* measure) {
    const ScreenFrame frame = screen_frame(dock, layout);
    // Drawn in the interface's language, Chinese until one is chosen (as the frame's texts are).
    const LineMeasure lines{measure,
                            language.value_or(Language::Chinese) == Language::English
                                ? platform::TextLanguage::English
                                : platform::TextLanguage::Chinese,
                            dock.scale > 0.0F ? dock.scale : 1.0F};
    PointF card_screen;
    SizeF card;
    Arrow arrow;

    if (dock.toast && dock.toast->expiry > now) {
        CardText text{dock.toast->title, std::nullopt};
        // An empty detail counts as none, so the toast stays at the one-line height of 33.
        if (dock.toast->detail && !dock.toast->detail->empty()) {
            text.detail = *dock.toast->detail;
        }
        card = card_size(text, lines);
        card_screen = place_toast(dock, frame, card);
    } else {
        if (!dock.tooltip_visible || !dock.panel.is_none() || !dock.hover_key || !dock.hovered_tile) {
            return;
        }
        // The key and the index of the hovered tile are stored separately, so both are checked:
        // the key must still be among the tiles, and the index must have a slot and lie in range
        // before tiles[index] is read.
        const bool key_shown = find_item(dock.tiles, *dock.hover_key) != nullptr;
        const std::size_t index = *dock.hovered_tile;
        const TileSlot* slot = slot_showing(layout, index);
        if (!key_shown || slot == nullptr || index >= dock.tiles.size()) {
            return;
        }
        const TileTexts texts = tile_texts(dock.tiles[index], language);
        CardText text{texts.title, std::nullopt};
        if (texts.detail) {
            text.detail = *texts.detail;
        }
        card = card_size(text, lines);
        // The space is added after card_size has applied its limit, so a card with a cover can be
        // wider than kTooltipMaxWidth.
        if (dock.tiles[index].cover) {
            // The cover goes left of the texts and needs the two-line card's height.
            card.width += kTooltipCoverSpace;
            card.height = 48.0F;
        }
        // The slot centre in screen units.
        const PointF centre{frame.body_left + (slot->x + slot->width / 2.0F - layout.body.x),
                            frame.body_top + (slot->y + slot->height / 2.0F - layout.body.y)};
        const TooltipPlace place = place_tile_tooltip(frame, layout.vertical, card, centre);
        card_screen = place.card;
        arrow = place.arrow;
    }

    // Screen units to window units: the body is the common reference.
    const float to_window_x = layout.body.x - frame.body_left;
    const float to_window_y = layout.body.y - frame.body_top;
    layout.tooltip_present = true;
    layout.tooltip = {card_screen.x + to_window_x - 8.0F, card_screen.y + to_window_y - 8.0F,
                      card.width + 16.0F, card.height + 16.0F};
    layout.arrow = arrow;
    if (arrow.side != Side::None) {
        layout.arrow.tip.x += to_window_x;
        layout.arrow.tip.y += to_window_y;
    }

    // A card that starts left of or above the window moves everything else the other way by whole
    // device pixels, so the body keeps its screen position when the window grows.
    const float s = dock.scale;
    // At scale 1.25 a tooltip.x of -18 is 22.5 device pixels, rounded up to 23, so dx is 18.4 and
    // the tooltip ends up at 0.4.
    const float dx = layout.tooltip.x < 0.0F ? std::ceil(-layout.tooltip.x * s) / s : 0.0F;
    const float dy = layout.tooltip.y < 0.0F ? std::ceil(-layout.tooltip.y * s) / s : 0.0F;
    if (dx > 0.0F || dy > 0.0F) {
        shift_layout(layout, dx, dy);
        layout.window_size.width += dx;
        layout.window_size.height += dy;
    }
    // Has to follow the shift, because the tooltip's right and bottom edges are final only then.
    // The window grows to hold the card and does not shrink for a small one.
    layout.window_size.width = std::max(layout.window_size.width, layout.tooltip.right());
    layout.window_size.height = std::max(layout.window_size.height, layout.tooltip.bottom());
}

}  // namespace velora
