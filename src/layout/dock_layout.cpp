/*
 * Turns a dock record into rectangles in window units and a window rectangle in device pixels.
 * lay_out_dock is the cached route: when an input has changed it runs place_dock, layout_tooltip
 * and dock_window_rect in that order and keeps the results in the dock. place_dock takes the
 * body's pixel position from place_dock_body, which ignores any panel, picks the panel's side from
 * that position, and has layout_dock compute the rectangles. The cache is right only while
 * same_inputs and record_inputs cover everything those steps read, so a new input belongs in both.
 */
#include "layout/dock_layout.h"

#include <algorithm>
#include <cmath>

#include "layout/clamp_low.h"
#include "layout/panel_blocks.h"
#include "layout/pixels.h"

namespace velora {
namespace {

PageKind page_kind_of(DockPanelKind kind) {
    switch (kind) {
        case DockPanelKind::LanguagePage:
            return PageKind::Language;
        case DockPanelKind::AboutPage:
            return PageKind::About;
        case DockPanelKind::UserGuidePage:
            return PageKind::UserGuide;
        default:
            return PageKind::None;
    }
}

// Index of the card's tile when it is among the visible ones.
std::optional<std::uint64_t> visible_card_tile(std::span<const MediaItem> tiles, const DockPanel& panel,
                                               std::uint64_t first, std::uint64_t n) {
    for (std::uint64_t i = 0; i < tiles.size(); ++i) {
        // The first tile with the key decides: if it is scrolled out of view the search ends
        // there, even if a later tile has the same key. card_tile_index also stops at the first
        // match, so both mean the same tile.
        if (tiles[i].key == panel.key) {
            if (i >= first && i < first + n) {
                return i;
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Runs only for a panel that layout_dock has decided to attach, so the last branch receives page
// kinds and never None. The card's tile rectangle is copied, so the pointer need only last for the
// call.
void attach_panel(DockLayout& layout, DockPanelKind kind, PointF origin, const RectF* card_tile,
                  bool media_row) {
    if (kind == DockPanelKind::TileCard) {
        layout.card = card_block_at(origin, media_row);
        layout.card.tile_present = card_tile != nullptr;
        if (card_tile != nullptr) {
            layout.card.tile = *card_tile;
        }
    } else if (kind == DockPanelKind::Settings) {
        layout.settings = settings_block_at(origin);
    } else {
        layout.page_kind = page_kind_of(kind);
        layout.page = page_block_at(layout.page_kind, origin);
    }
}

}  // namespace

SizeF tile_card_size(bool media_row) {
    return {kTileCardSize.width, kTileCardSize.height + (media_row ? kMediaRowHeight : 0.0F)};
}

bool card_has_media_row(const MediaItem& item) {
    return item.aumid.has_value();
}

SizeF attached_panel_size(std::span<const MediaItem> tiles, const DockPanel& panel) {
    if (panel.is_tile_card()) {
        const MediaItem* item = find_item(tiles, panel.key);
        // A key that matches no tile gets the plain 96-unit card; a tile with a media row gets 96
        // + 56 = 152. Visibility is not considered here, which is why place_dock asks
        // panel_attaches first.
        return tile_card_size(item != nullptr && card_has_media_row(*item));
    }
    return panel_size(panel.kind);
}

SizeF panel_size(DockPanelKind kind) {
    switch (kind) {
        case DockPanelKind::TileCard:
            return kTileCardSize;
        case DockPanelKind::Settings:
            return kSettingsPanelSize;
        case DockPanelKind::LanguagePage:
            return kLanguagePageSize;
        case DockPanelKind::AboutPage:
            return kAboutPageSize;
        case DockPanelKind::UserGuidePage:
            return kUserGuidePageSize;
        case DockPanelKind::None:
            break;
    }
    return {};
}

// Linear between the resting and the expanded dock: expand 0 gives tile 28, gap 4, padding 7 and
// thickness 42; expand 1 gives 44, 8, 12 and 68. The value is not clamped here; dock_expand does
// that.
DockMetrics dock_metrics(float expand) {
    DockMetrics m;
    m.tile = 28.0F + 16.0F * expand;
    m.gap = 4.0F + 4.0F * expand;
    m.padding = 7.0F + 5.0F * expand;
    m.thickness = m.tile + 2.0F * m.padding;
    return m;
}

float dock_expand(const Dock& dock) {
    // A free dock keeps its full size whatever its activity, so it does not shrink when idle.
    if (dock.placement == Placement::None) {
        return 1.0F;
    }
    return std::clamp(dock.activity, 0.0F, 1.0F);
}

bool dock_is_vertical(Placement placement, bool vertical_setting) {
    return vertical_setting || placement == Placement::Left || placement == Placement::Right;
}

BodyOrigin place_body(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
                      const ScreenRect& work_area, Placement placement) {
    const std::int64_t l = work_area.left;
    const std::int64_t t = work_area.top;
    const std::int64_t r = work_area.right;
    const std::int64_t b = work_area.bottom;
    // The inner max keeps each upper bound from falling below its lower one, which std::clamp
    // requires. A body 2000 wide in a work area from 0 to 1920 has the bounds 0 and 0, so it
    // starts at 0.
    BodyOrigin o{std::clamp(x, l, std::max(l, r - width)), std::clamp(y, t, std::max(t, b - height))};
    // An edge placement overrides one axis; the other keeps its clamped value, so a dock on the
    // left edge can still sit at any height its anchor asks for within the area.
    switch (placement) {
        case Placement::Left:
            o.x = l;
            break;
        case Placement::Right:
            o.x = r - width;
            break;
        case Placement::Top:
            o.y = t;
            break;
        case Placement::Bottom:
            o.y = b - height;
            break;
        case Placement::None:
            break;
    }
    return o;
}

std::uint64_t first_visible_tile(std::size_t tile_count, std::uint64_t first_request) {
    // The comparison comes before the subtraction because the counts are unsigned and a short list
    // would wrap around. With 10 tiles a request for 5 becomes 3, showing tiles 3 to 9.
    const std::uint64_t last_start = tile_count > kMaxVisibleTiles ? tile_count - kMaxVisibleTiles : 0;
    return std::min(first_request, last_start);
}

// Works out the body's length, then whether the panel attaches, then fills one of two branches
// that differ by axis. An 8-unit margin surrounds the contents and the same distance separates
// body and panel. Changes to the length formulas must also be made in body_length.
DockLayout layout_dock(std::span<const MediaItem> tiles, std::uint64_t first_request, const DockPanel& panel,
                       float expand, Side side, bool vertical) {
    const DockMetrics m = dock_metrics(expand);
    const std::uint64_t n = std::min<std::uint64_t>(tiles.size(), kMaxVisibleTiles);
    const std::uint64_t first = first_visible_tile(tiles.size(), first_request);
    const auto nf = static_cast<float>(n);
    float length = 0.0F;
    if (n > 0) {
        // Three tiles at expand 1 give 3 * 44 + 2 * 8 + 2 * 12 = 172. An empty dock takes a fixed
        // length instead, since this formula would count a negative gap.
        length = nf * m.tile + (nf - 1.0F) * m.gap + 2.0F * m.padding;
    } else if (vertical) {
        length = 64.0F + 26.0F * expand + 2.0F * m.padding;
    } else {
        length = 108.0F + 24.0F * expand + 2.0F * m.padding;
    }

    std::optional<std::uint64_t> card_tile;
    bool attached = false;
    if (panel.is_tile_card()) {
        card_tile = visible_card_tile(tiles, panel, first, n);
        attached = card_tile.has_value();
    } else {
        attached = !panel.is_none();
    }
    const bool media_row = card_tile.has_value() && card_has_media_row(tiles[*card_tile]);
    const SizeF ps = !attached ? SizeF{} : card_tile ? tile_card_size(media_row) : panel_size(panel.kind);

    DockLayout layout;
    layout.vertical = vertical;
    layout.attached = attached;
    PointF panel_origin;
    if (!vertical) {
        // The window is as long as the longer of body and panel, and the body is centred in it. A
        // 172-unit body with a 250-unit card gives content 250, window width 266 and body_x 39 + 8
        // = 47.
        const float content = attached ? std::max(ps.width, length) : length;
        const float body_x = (content - length) / 2.0F + 8.0F;
        float body_y = 8.0F;
        layout.window_size = {content + 16.0F, m.thickness + 16.0F};
        // With thickness 68 and a 96-unit card below, the body spans 8 to 76, the card 84 to 180,
        // and the window is 188 high. Above, the card spans 8 to 104 and the body starts at 112.
        if (attached && side == Side::Below) {
            panel_origin.y = m.thickness + 16.0F;
            layout.window_size.height = m.thickness + 24.0F + ps.height;
        } else if (attached) {
            panel_origin.y = 8.0F;
            body_y = ps.height + 16.0F;
            layout.window_size.height = ps.height + m.thickness + 24.0F;
        }
        layout.body = {body_x, body_y, length, m.thickness};
        for (std::uint64_t i = 0; i < n; ++i) {
            const float fi = static_cast<float>(i);
            // Slot i shows tile first + i, which is why the slot of a visible tile is found at its
            // index minus first. n never exceeds the capacity of TileSlots, so no slot is dropped.
            layout.slots.push_back(
                {{body_x + m.padding + fi * (m.tile + m.gap), body_y + m.padding, m.tile, m.tile},
                 first + i});
        }
        if (attached && card_tile) {
            const TileSlot& slot = layout.slots[*card_tile - first];
            // The card is centred on its tile, then held inside the content. With seven tiles at
            // expand 1 the body is 380 long and the last tile's centre is at 354; the wanted 229
            // is cut to 138, so the card ends flush with the body at 388.
            panel_origin.x =
                clamp_low(slot.x + slot.width / 2.0F - ps.width / 2.0F, 8.0F, content + 8.0F - ps.width);
        } else if (attached) {
            // Other panels line up with the body's right end; one wider than the body starts at
            // the margin, 8.
            panel_origin.x = clamp_low(body_x + length - ps.width, 8.0F, content + 8.0F - ps.width);
        }
        layout.empty_text = {body_x + m.padding, body_y, length - 2.0F * m.padding, m.thickness};
    } else {
        const float content = attached ? std::max(ps.height, length) : length;
        // Unlike the horizontal case, the body is not centred along its length: it starts at 8,
        // and a taller panel extends the window downward.
        float body_x = 8.0F;
        layout.window_size = {m.thickness + 16.0F, content + 16.0F};
        if (attached) {
            layout.window_size.width = m.thickness + ps.width + 24.0F;
            if (side == Side::Left) {
                panel_origin.x = 8.0F;
                body_x = ps.width + 16.0F;
            } else {
                panel_origin.x = m.thickness + 16.0F;
            }
        }
        layout.body = {body_x, 8.0F, m.thickness, length};
        for (std::uint64_t i = 0; i < n; ++i) {
            const float fi = static_cast<float>(i);
            layout.slots.push_back(
                {{body_x + m.padding, 8.0F + m.padding + fi * (m.tile + m.gap), m.tile, m.tile}, first + i});
        }
        if (attached && card_tile) {
            const TileSlot& slot = layout.slots[*card_tile - first];
            panel_origin.y =
                clamp_low(slot.y + slot.height / 2.0F - ps.height / 2.0F, 8.0F, content + 8.0F - ps.height);
        } else if (attached) {
            // Settings and pages are centred on the body's length here, not aligned with its end
            // as in a horizontal dock.
            panel_origin.y =
                clamp_low(length / 2.0F + 8.0F - ps.height / 2.0F, 8.0F, content + 8.0F - ps.height);
        }
        layout.empty_text = {body_x + 4.0F, 8.0F + m.padding, m.thickness - 8.0F, length - 2.0F * m.padding};
    }
    const RectF& b = layout.body;
    layout.clip = {b.x + 1.0F, b.y + 1.0F, std::max(b.width - 2.0F, 0.0F), std::max(b.height - 2.0F, 0.0F)};
    if (attached) {
        RectF tile_rect;
        if (card_tile) {
            tile_rect = layout.slots[*card_tile - first].rect();
        }
        attach_panel(layout, panel.kind, panel_origin, card_tile ? &tile_rect : nullptr, media_row);
    }
    return layout;
}

namespace {

// The body's length along the dock (the tiles, or the empty text's room) as layout_dock gives it.
float body_length(std::size_t tile_count, float expand, bool vertical) {
    // These formulas must match those in layout_dock: the pixel size and screen position come from
    // this length, while the drawn body comes from that one. If they differed, the body would be
    // drawn at another size than it was placed with.
    const DockMetrics m = dock_metrics(expand);
    const std::uint64_t n = std::min<std::uint64_t>(tile_count, kMaxVisibleTiles);
    const auto nf = static_cast<float>(n);
    if (n > 0) {
        return nf * m.tile + (nf - 1.0F) * m.gap + 2.0F * m.padding;
    }
    if (vertical) {
        return 64.0F + 26.0F * expand + 2.0F * m.padding;
    }
    return 108.0F + 24.0F * expand + 2.0F * m.padding;
}

// Whether layout_dock attaches the panel: a tile card only while its tile is visible.
bool panel_attaches(std::span<const MediaItem> tiles, std::uint64_t first_request, const DockPanel& panel) {
    if (!panel.is_tile_card()) {
        return !panel.is_none();
    }
    const std::uint64_t n = std::min<std::uint64_t>(tiles.size(), kMaxVisibleTiles);
    // Uses the same visibility test as layout_dock, so a side is chosen for exactly the panels
    // that will be attached.
    return visible_card_tile(tiles, panel, first_visible_tile(tiles.size(), first_request), n).has_value();
}

}  // namespace

BodyPlacement place_dock_body(const Dock& dock, bool vertical_setting) {
    const bool vertical = dock_is_vertical(dock.placement, vertical_setting);
    const float expand = dock_expand(dock);
    const float scale = dock.scale;

    // The body size that positions the dock is always the one without a panel, so opening a
    // panel never moves the body.
    const float length = body_length(dock.tiles.size(), expand, vertical);
    const float thickness = dock_metrics(expand).thickness;
    BodyPlacement body;
    body.pixel_width = pixels::round_size_px(vertical ? thickness : length, scale);
    body.pixel_height = pixels::round_size_px(vertical ? length : thickness, scale);

    const auto& wa = dock.display.work_area;
    const std::int64_t l = wa.left;
    const std::int64_t t = wa.top;
    const std::int64_t r = wa.right;
    const std::int64_t b = wa.bottom;
    // The max stands in for an empty or inverted work area. A 172-pixel body in an area from 0 to
    // 1920 gets (1920 - 172) / 2 = 874; a body larger than the area gets a start before its edge,
    // which place_body then clamps.
    const std::int64_t cx = l + (std::max<std::int64_t>(r - l, 1) - body.pixel_width) / 2;
    const std::int64_t cy = t + (std::max<std::int64_t>(b - t, 1) - body.pixel_height) / 2;
    // Each axis falls back to the centre by itself, so an anchor may fix x and leave y unset.
    const std::int64_t ax = dock.anchor.x == kCenterCoordinate ? cx : dock.anchor.x;
    const std::int64_t ay = dock.anchor.y == kCenterCoordinate ? cy : dock.anchor.y;
    const auto [x, y] = place_body(ax, ay, body.pixel_width, body.pixel_height, wa, dock.placement);
    body.x = x;
    body.y = y;
    return body;
}

DockLayout place_dock(const Dock& dock, const DockPanel& panel, bool vertical_setting) {
    const bool vertical = dock_is_vertical(dock.placement, vertical_setting);
    const float expand = dock_expand(dock);
    const float scale = dock.scale;
    const BodyPlacement body = place_dock_body(dock, vertical_setting);
    const std::int64_t x = body.x;
    const std::int64_t y = body.y;

    const auto& wa = dock.display.work_area;
    const std::int64_t l = wa.left;
    const std::int64_t t = wa.top;
    const std::int64_t r = wa.right;
    Side side = Side::Above;
    if (vertical) {
        // The panel opens toward the half with more room: a 68-pixel body at x 1852 on a 1920-wide
        // area has its centre at 1886, past 960, so the panel goes left. A body exactly in the
        // middle opens right.
        side = x + body.pixel_width / 2 > l + std::max<std::int64_t>(r - l, 1) / 2 ? Side::Left : Side::Right;
    } else if (panel_attaches(dock.tiles, dock.scroll, panel)) {
        // A panel above the body that would leave the work area goes below it.
        const float ph = attached_panel_size(dock.tiles, panel).height;
        // The 8 is the gap between panel and body. At scale 1 a 96-unit card needs 104 pixels, so
        // a body at y 100 under a work area starting at 0 sends it below.
        if (y - pixels::ceil_px(ph + 8.0F, scale) < t) {
            side = Side::Below;
        }
    }
    DockLayout layout = layout_dock(dock.tiles, dock.scroll, panel, expand, side, vertical);
    layout.body_pixel_width = body.pixel_width;
    layout.body_pixel_height = body.pixel_height;
    layout.body_screen_x = pixels::saturate(static_cast<double>(x));
    layout.body_screen_y = pixels::saturate(static_cast<double>(y));
    return layout;
}

WindowBounds dock_window_rect(const DockLayout& layout, float scale) {
    WindowBounds w;
    // Subtracting the body's offset inside the window keeps the body still while the window
    // changes around it. At scale 1, a body at screen x 874 puts the window at 866 when its offset
    // is 8, and at 827 when a wider card makes it 47.
    w.x =
        pixels::saturate(static_cast<double>(layout.body_screen_x) - pixels::round_px(layout.body.x, scale));
    w.y =
        pixels::saturate(static_cast<double>(layout.body_screen_y) - pixels::round_px(layout.body.y, scale));
    // Rounded up so that a fraction of a pixel at the far edges still falls inside the window.
    w.width = pixels::ceil_size_px(layout.window_size.width, scale);
    w.height = pixels::ceil_size_px(layout.window_size.height, scale);
    return w;
}

namespace {

std::size_t card_tile_index(const Dock& dock) {
    if (dock.panel.is_tile_card()) {
        for (std::size_t i = 0; i < dock.tiles.size(); ++i) {
            if (dock.tiles[i].key == dock.panel.key) {
                return i;
            }
        }
    }
    // The tile count stands for no card tile, and card_media_row relies on it being out of range.
    // Scrolling is ignored here because scroll is an input of its own.
    return dock.tiles.size();
}

bool card_media_row(const Dock& dock, std::size_t card_tile) {
    return card_tile < dock.tiles.size() && card_has_media_row(dock.tiles[card_tile]);
}

bool toast_shown(const Dock& dock, platform::Instant now) {
    // A toast whose expiry equals now is already over. Since the inputs keep this answer and not
    // the time, a layout is recomputed when the toast runs out but not merely because time passes.
    return dock.toast.has_value() && dock.toast->expiry > now;
}

// The tile whose tooltip layout_tooltip may add (it still needs the tile's slot), or none.
const MediaItem* tooltip_tile(const Dock& dock) {
    // The index is checked against the tile count before use, so a hovered tile beyond the end of
    // the list yields no tooltip.
    if (!dock.tooltip_visible || !dock.panel.is_none() || !dock.hover_key || !dock.hovered_tile ||
        *dock.hovered_tile >= dock.tiles.size()) {
        return nullptr;
    }
    return &dock.tiles[*dock.hovered_tile];
}

bool hover_key_shown(const Dock& dock) {
    return dock.hover_key.has_value() && find_item(dock.tiles, *dock.hover_key) != nullptr;
}

// Compared field by field against the dock, so that an unchanged dock costs no copy.
bool same_inputs(const DockLayoutInputs& in, const Dock& dock, bool vertical_setting,
                 std::optional<Language> language, platform::Instant now,
                 const platform::TextMeasure* measure) {
    // Comparing the expand level and not the raw activity means that activity changes in a free
    // dock, or beyond 0..1, do not force a new layout.
    if (in.work_area != dock.display.work_area || in.scale != dock.scale || in.expand != dock_expand(dock) ||
        in.anchor_x != dock.anchor.x || in.anchor_y != dock.anchor.y || in.scroll != dock.scroll ||
        in.tile_count != dock.tiles.size() || in.placement != dock.placement ||
        in.vertical_setting != vertical_setting || in.language != language || in.measure != measure ||
        in.panel_kind != dock.panel.kind || in.panel_key != dock.panel.key) {
        return false;
    }
    // Tiles can be reordered, or the card's tile can gain or lose its session, while count and
    // panel key stay equal; these two values catch that.
    const std::size_t card_tile = card_tile_index(dock);
    if (in.card_tile != card_tile || in.card_media_row != card_media_row(dock, card_tile)) {
        return false;
    }
    const bool toast = toast_shown(dock, now);
    if (in.toast != toast ||
        (toast && (in.toast_title != dock.toast->title || in.toast_detail != dock.toast->detail))) {
        return false;
    }
    if (toast) {
        return true;  // the toast's card takes the tooltip's place
    }
    const MediaItem* tile = tooltip_tile(dock);
    if (in.tooltip != (tile != nullptr)) {
        return false;
    }
    // The whole item is compared, since a changed text can change the tooltip while index and
    // count stay the same.
    return tile == nullptr || (in.hovered_tile == *dock.hovered_tile &&
                               in.hover_key_shown == hover_key_shown(dock) && in.hovered_item == *tile);
}

// Toast texts and hovered item keep their old values when there is none to record; same_inputs
// reads them only when the matching flag is set.
void record_inputs(DockLayoutInputs& in, const Dock& dock, bool vertical_setting,
                   std::optional<Language> language, platform::Instant now,
                   const platform::TextMeasure* measure) {
    in.work_area = dock.display.work_area;
    in.scale = dock.scale;
    in.expand = dock_expand(dock);
    in.anchor_x = dock.anchor.x;
    in.anchor_y = dock.anchor.y;
    in.scroll = dock.scroll;
    in.tile_count = dock.tiles.size();
    in.card_tile = card_tile_index(dock);
    in.card_media_row = card_media_row(dock, in.card_tile);
    in.panel_key = dock.panel.key;
    in.language = language;
    in.measure = measure;
    in.placement = dock.placement;
    in.panel_kind = dock.panel.kind;
    in.vertical_setting = vertical_setting;
    in.toast = toast_shown(dock, now);
    if (in.toast) {
        in.toast_title = dock.toast->title;
        in.toast_detail = dock.toast->detail;
    }
    // A showing toast records no tooltip, in step with same_inputs, which returns before looking
    // at the hovered tile in that case.
    const MediaItem* tile = in.toast ? nullptr : tooltip_tile(dock);
    in.tooltip = tile != nullptr;
    if (tile != nullptr) {
        in.hovered_tile = *dock.hovered_tile;
        in.hover_key_shown = hover_key_shown(dock);
        in.hovered_item = *tile;
    }
}

}  // namespace

// The returned reference points into the dock itself, so a later call that recomputes overwrites
// what it refers to.
const DockLayout& lay_out_dock(Dock& dock, bool vertical_setting, std::optional<Language> language,
                               platform::Instant now, platform::TextMeasure* measure) {
    KeptDockLayout& kept = dock.laid_out;
    if (!kept.valid || !same_inputs(kept.inputs, dock, vertical_setting, language, now, measure)) {
        kept.layout = place_dock(dock, dock.panel, vertical_setting);
        // Comes before the window rectangle is taken, because the tooltip may shift the body's
        // offset within the window, and that rectangle is derived from the offset.
        layout_tooltip(dock, kept.layout, language, now, measure);
        // Stores the position actually used: an anchor x of 1900 for a 172-pixel body in a
        // 1920-wide area becomes 1748. An unset anchor becomes the computed centre, so from then
        // on the dock keeps that corner and is not centred again when its size changes.
        if (dock.placement == Placement::None) {
            // Placing the body again from where it was placed puts it there again (the work area
            // clamps once), so the inputs are taken with the anchor as it now is.
            dock.anchor = DockAnchor{kept.layout.body_screen_x, kept.layout.body_screen_y};
        }
        record_inputs(kept.inputs, dock, vertical_setting, language, now, measure);
        kept.window_rect = dock_window_rect(kept.layout, dock.scale);
        kept.valid = true;
    }
    // Assigned on a cache hit too, so the dock's rectangle matches the returned layout even if it
    // was changed between calls.
    dock.window_rect = kept.window_rect;
    return kept.layout;
}

}  // namespace velora
