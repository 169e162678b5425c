/*
 * Turns the raw cursor and button state into what the pointer means for a dock. The cursor is
 * converted to the dock's own unscaled coordinates, and hit_test names the control under that
 * point. Hover marks, tooltip timing, the closing of the tile card and the cursor shape all follow
 * from that answer. In a frame step the buttons are polled once, hover is updated before presses
 * are handled, and the cursor shape is chosen afterwards from a fresh layout. Changes to what is
 * drawn set the dock's dirty flag.
 */
#include "ui/pointer_input.h"

#include <algorithm>
#include <optional>
#include <string>

#include "layout/media_buttons.h"

namespace velora {

namespace {

// Open cards remember a tile by key, because a rebuild can reorder the tiles and make a stored
// index point at another item.
std::optional<std::size_t> tile_index_of(const Dock& dock, std::string_view key) {
    for (std::size_t i = 0; i < dock.tiles.size(); ++i) {
        if (dock.tiles[i].key == key) {
            return i;
        }
    }
    return std::nullopt;
}

HotControl hot(HotKind kind, std::uint8_t segment = 0, std::uint64_t tile = 0) {
    return {kind, segment, tile};
}

// The segment counts only for the order control, where moving from one segment to the next must
// redraw. The tile index is left out; update_hover follows tiles through hovered_tile.
bool same_hot(const HotControl& a, const HotControl& b) {
    return a.kind == b.kind && (a.kind != HotKind::OrderSegment || a.segment == b.segment);
}

// Smallest rectangle around both: spans 100..300 and 180..228 give 100..300.
RectF enclosing(const RectF& a, const RectF& b) {
    const float left = std::min(a.x, b.x);
    const float top = std::min(a.y, b.y);
    return {left, top, std::max(a.right(), b.right()) - left, std::max(a.bottom(), b.bottom()) - top};
}

}  // namespace

// Edges come from comparing with the previous poll, which this call overwrites. A second poll in
// the same step would therefore find no press or release, so frame_step hands one result to all
// docks. A click that begins and ends between two polls goes unnoticed.
ButtonEdges poll_buttons(AppState& state) {
    const platform::MouseButtons now = state.desktop.mouse_buttons();
    ButtonEdges edges;
    edges.left_press = now.left && !state.left_was_down;
    edges.left_release = !now.left && state.left_was_down;
    edges.left_held = now.left;
    edges.right_press = now.right && !state.right_was_down;
    state.left_was_down = now.left;
    state.right_was_down = now.right;
    return edges;
}

LocalPoint local_point(const Dock& dock, const DockLayout& layout, platform::Point cursor) {
    // A scale of zero or less would break the division, so it counts as 1.
    const float scale = dock.scale > 0.0F ? dock.scale : 1.0F;
    // Subtracted in 64 bits before the conversion to float. Cursor x 1930 over a window at 1900
    // with scale 1.5 gives 20.
    const PointF p{static_cast<float>(static_cast<std::int64_t>(cursor.x) - dock.window_rect.x) / scale,
                   static_cast<float>(static_cast<std::int64_t>(cursor.y) - dock.window_rect.y) / scale};
    const bool inside =
        p.x >= 0.0F && p.x < layout.window_size.width && p.y >= 0.0F && p.y < layout.window_size.height;
    return {p, inside};
}

// Tested from the topmost layer down: settings, page, card, tiles, body. A point on a panel but on
// none of its controls returns Panel, so it does not fall through to the tiles or body beneath.
HotControl hit_test(const DockLayout& layout, PointF p) {
    if (layout.settings.present && layout.settings.panel.contains(p)) {
        const SettingsBlock& s = layout.settings;
        if (s.done.contains(p)) {
            return hot(HotKind::Done);
        }
        if (s.opacity_hit.contains(p)) {
            return hot(HotKind::Opacity);
        }
        if (s.launch_hit.contains(p)) {
            return hot(HotKind::Autostart);
        }
        if (s.screen_only_hit.contains(p)) {
            return hot(HotKind::ScreenOnly);
        }
        for (std::uint8_t i = 0; i < s.order_segments.size(); ++i) {
            if (s.order_segments[i].contains(p)) {
                return hot(HotKind::OrderSegment, i);
            }
        }
        return hot(HotKind::Panel);
    }
    if (layout.page_kind != PageKind::None && layout.page.page.contains(p)) {
        const PageBlock& page = layout.page;
        // A page without a close button has a zero-width rectangle here.
        if (page.close.width > 0.0F && page.close.contains(p)) {
            return hot(HotKind::Close);
        }
        if (page.chinese.contains(p)) {
            return hot(HotKind::Chinese);
        }
        if (page.english.contains(p)) {
            return hot(HotKind::English);
        }
        return hot(HotKind::Panel);
    }
    if (layout.card.present && layout.card.card.contains(p)) {
        if (layout.card.media_row) {
            if (layout.card.previous.contains(p)) {
                return hot(HotKind::PreviousTrack);
            }
            if (layout.card.play_pause.contains(p)) {
                return hot(HotKind::PlayPause);
            }
            if (layout.card.next.contains(p)) {
                return hot(HotKind::NextTrack);
            }
        }
        if (layout.card.button.contains(p)) {
            return hot(HotKind::BringToFront);
        }
        if (layout.card.volume_glyph.contains(p)) {
            return hot(HotKind::Mute);
        }
        if (layout.card.volume_slider.contains(p)) {
            return hot(HotKind::Volume);
        }
        return hot(HotKind::Panel);
    }
    for (const TileSlot& slot : layout.slots) {
        if (slot.rect().contains(p)) {
            // The slot's own tile_index is returned, not its position among the slots; callers use
            // it to index dock.tiles.
            return hot(HotKind::Tile, 0, slot.tile_index);
        }
    }
    return layout.body.contains(p) ? hot(HotKind::Body) : hot(HotKind::Nothing);
}

void update_hover(Dock& dock, const DockLayout& layout, const PointerFrame& frame) {
    const LocalPoint local = local_point(dock, layout, frame.cursor);
    const HotControl hit = local.inside ? hit_test(layout, local.point) : HotControl{};

    // Relies on the declaration order of HotKind: kinds from Mute onward can be highlighted, so
    // moving an enumerator changes which ones are.
    const HotControl new_hot = hit.kind >= HotKind::Mute ? hit : HotControl{};
    if (!same_hot(new_hot, dock.hot)) {
        dock.dirty = true;
    }
    dock.hot = new_hot;

    std::optional<std::size_t> hovered;
    if (hit.kind == HotKind::Tile) {
        hovered = static_cast<std::size_t>(hit.tile_index);
    }
    if (hovered != dock.hovered_tile) {
        dock.hovered_tile = hovered;
        dock.dirty = true;
    }

    // The key is followed as well as the index, since a rebuild can put a different item under a
    // resting pointer. That counts as a new hover and restarts the tooltip delay.
    const std::string* key = nullptr;
    if (dock.hovered_tile.has_value() && *dock.hovered_tile < dock.tiles.size()) {
        key = &dock.tiles[*dock.hovered_tile].key;
    }
    const bool key_changed = key == nullptr ? dock.hover_key.has_value()
                                            : (!dock.hover_key.has_value() || *dock.hover_key != *key);
    bool key_went_away = false;
    if (key_changed) {
        key_went_away = key == nullptr;
        if (key != nullptr) {
            dock.hover_key = *key;
            dock.tooltip_due = frame.now + kTooltipDelay;
        } else {
            dock.hover_key.reset();
            dock.tooltip_due.reset();
        }
        dock.dirty = true;
    }

    // An open panel suppresses the tooltip but does not stop its due time, so it can appear as
    // soon as the panel closes over a tile hovered long enough.
    bool visible = false;
    if (dock.panel.is_none() && !key_went_away && dock.tooltip_due.has_value()) {
        visible = frame.now >= *dock.tooltip_due;
    }
    if (visible != dock.tooltip_visible) {
        dock.tooltip_visible = visible;
        dock.dirty = true;
    }
}

// Closes the tile card once the pointer has been away from it for kCardCloseDelay. The card
// itself, its own tile and the space between them count as staying; a requested context menu
// counts as leaving.
void update_card_close_timer(Dock& dock, const DockLayout& layout, const PointerFrame& frame,
                             bool menu_requested) {
    if (!dock.panel.is_tile_card()) {
        dock.panel_close_at.reset();
        return;
    }
    const LocalPoint local = local_point(dock, layout, frame.cursor);
    bool stays = false;
    if (local.inside && !menu_requested) {
        const HotControl hit = hit_test(layout, local.point);
        const std::optional<std::size_t> card_tile = tile_index_of(dock, dock.panel.key);
        const bool on_card = layout.card.present && layout.card.card.contains(local.point);
        const bool on_own_tile =
            hit.kind == HotKind::Tile && card_tile.has_value() && hit.tile_index == *card_tile;
        bool in_gap = false;
        // Lets the pointer travel from tile to card. With a card at y 0..120 and its tile at y
        // 140..188, y 130 lies in the gap. Other tiles inside the enclosing rectangle are excluded
        // by the hit kind, so they do not hold the card open.
        if ((hit.kind == HotKind::Nothing || hit.kind == HotKind::Body) && layout.card.present &&
            layout.card.tile_present) {
            in_gap = enclosing(layout.card.card, layout.card.tile).contains(local.point);
        }
        stays = on_card || on_own_tile || in_gap;
    }
    if (stays) {
        dock.panel_close_at.reset();
        return;
    }
    // Set once per absence. Renewing it on each step would keep pushing the deadline ahead and the
    // card would not close.
    if (!dock.panel_close_at.has_value()) {
        dock.panel_close_at = frame.now + kCardCloseDelay;
    }
    if (frame.now >= *dock.panel_close_at) {
        close_panel(dock);
    }
}

void update_cursor_shape(AppState& state, Dock& dock, const DockLayout& layout, const PointerFrame& frame) {
    platform::CursorShape shape = platform::CursorShape::Arrow;
    const LocalPoint local = local_point(dock, layout, frame.cursor);
    // Tested before the inside check, so the move cursor stays while a drag outruns the window.
    if (dock.pointer_capture.kind == PointerCaptureKind::DockDrag) {
        shape = platform::CursorShape::Move;
    } else if (!local.inside) {
        // The window under the pointer owns the cursor there.
        dock.cursor_shape = platform::CursorShape::Arrow;
        // The remembered shape is reset without setting the system cursor. Coming back onto a tile
        // then counts as a change from Arrow to Hand and sets it again.
        return;
    } else {
        const HotControl hit = hit_test(layout, local.point);
        // Depends on the order of HotKind too, with a wider range starting at Opacity.
        const bool control = hit.kind >= HotKind::Opacity;
        if (!dock.panel.is_tile_card()) {
            if (control) {
                shape = dock.panel.is_none() ? platform::CursorShape::Arrow : platform::CursorShape::Hand;
            } else if (hit.kind == HotKind::Tile) {
                shape = platform::CursorShape::Hand;
            } else if (hit.kind == HotKind::Body) {
                shape = platform::CursorShape::Move;
            }
        } else if (hit.kind == HotKind::Tile) {
            shape = platform::CursorShape::Hand;
        } else if (hit.kind == HotKind::Body) {
            shape = platform::CursorShape::Move;
        } else if (is_card_control(hit.kind)) {
            // With a card open, the hand appears only over controls that can act on the card's
            // item: volume needs has_volume, and bringing to front needs a visible window. If the
            // item has left the tiles, the arrow stays.
            const std::optional<std::size_t> index = tile_index_of(dock, dock.panel.key);
            if (index.has_value()) {
                const MediaItem& item = dock.tiles[*index];
                if (hit.kind == HotKind::BringToFront) {
                    if (item.window.has_value() && state.desktop.is_window_visible(*item.window)) {
                        shape = platform::CursorShape::Hand;
                    }
                } else if (hit.kind == HotKind::Mute || hit.kind == HotKind::Volume) {
                    if (item.has_volume) {
                        shape = platform::CursorShape::Hand;
                    }
                } else if (media_button_offered(item, hit.kind)) {
                    shape = platform::CursorShape::Hand;
                }
            }
        }
    }
    if (shape != dock.cursor_shape) {
        dock.cursor_shape = shape;
        state.desktop.set_cursor(static_cast<platform::CursorShape>(shape));
    }
}

}  // namespace velora
