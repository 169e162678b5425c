// Presses on a dock and the drags they start. Everything acts on the button-down edge; a drag then
// follows the pointer while the button is held and ends on release.
#include <algorithm>
#include <cmath>
#include <optional>

#include "config/ui_text.h"
#include "layout/media_buttons.h"
#include "media/media_commands.h"
#include "ui/dock_drag.h"
#include "ui/monitor_calls.h"
#include "ui/pointer_input.h"
#include "ui/snapshot_intake.h"

namespace velora {

namespace {

// True while the language page is open and no language is set yet. Presses that would otherwise
// close the page then leave it open, so the user has to choose first.
bool language_gate_holds(const AppState& state, const Dock& dock) {
    return dock.panel.kind == DockPanelKind::LanguagePage && !state.settings.language.has_value();
}

bool settings_or_page_open(const Dock& dock) {
    return dock.panel.kind == DockPanelKind::Settings || dock.panel.is_page();
}

// Null when the layout does not contain the panel the dock says is open; the right press treats
// that like a press outside and closes the panel.
const RectF* open_panel_rect(const Dock& dock, const DockLayout& layout) {
    if (dock.panel.kind == DockPanelKind::Settings && layout.settings.present) {
        return &layout.settings.panel;
    }
    if (dock.panel.is_page() && layout.page_kind != PageKind::None) {
        return &layout.page.page;
    }
    return nullptr;
}

// The result asks for the context menu and is true only for a press on the body. An open settings
// panel or page stays open in that case, while a tile card closes.
bool handle_right_press(Dock& dock, const DockLayout& layout, const HotControl& hit, PointF point,
                        const AppState& state) {
    if (hit.kind == HotKind::Body) {
        if (dock.panel.is_tile_card()) {
            close_panel(dock);
        }
        return true;
    }
    if (hit.kind == HotKind::Tile && (dock.panel.is_none() || dock.panel.is_tile_card())) {
        // The index comes from the layout, so it is checked against the current tile list before
        // use.
        if (hit.tile_index >= dock.tiles.size()) {
            return false;
        }
        const std::string& key = dock.tiles[hit.tile_index].key;
        // A second right press on the same tile closes its card; a press on another tile moves the
        // card there.
        if (dock.panel.is_tile_card() && dock.panel.key == key) {
            close_panel(dock);
        } else {
            dock.panel = DockPanel::tile_card(key);
            // A close deadline left from the previous card must not close the new one.
            dock.panel_close_at.reset();
            dock.pointer_capture = PointerCapture::none();
            dock.dirty = true;
        }
        return false;
    }
    if (settings_or_page_open(dock)) {
        const RectF* rect = open_panel_rect(dock, layout);
        if ((rect == nullptr || !rect->contains(point)) && !language_gate_holds(state, dock)) {
            close_panel(dock);
        }
    }
    return false;
}

// A case that returns has dealt with the press. A case that breaks found a control that does not
// belong to the open panel, and the code after the switch then closes the panel as for a press
// outside, unless the language gate holds.
void press_on_panel(AppState& state, Dock& dock, const DockLayout& layout, const HotControl& hit,
                    PointF point) {
    // Both the panel kind and the layout must agree, because the opacity case reads its track from
    // the layout.
    const bool settings = dock.panel.kind == DockPanelKind::Settings && layout.settings.present;
    switch (hit.kind) {
        case HotKind::Panel:
            return;
        case HotKind::Opacity:
            if (settings) {
                // The press itself already sets the value, and the capture lets the following
                // frames continue from there. A press in the middle of the track gives 30 + 0.5 x
                // 70 = 65.
                const std::uint8_t opacity = opacity_from_slider(layout.settings.opacity_track, point.x);
                state.settings.opacity = opacity;
                dock.pointer_capture = PointerCapture::opacity_drag();
                dock.dirty = true;
                return;
            }
            break;
        case HotKind::Autostart:
            if (settings) {
                if (state.services.switch_launch_at_sign_in) {
                    state.services.switch_launch_at_sign_in(state);
                }
                dock.dirty = true;
                return;
            }
            break;
        case HotKind::OrderSegment:
            if (settings) {
                // The segment is capped before the cast, so a value such as 7 selects order 2
                // instead of producing an enumerator that does not exist.
                const auto order = static_cast<IconOrder>(std::min<std::uint8_t>(hit.segment, 2));
                if (state.settings.sort != order) {
                    state.settings.sort = order;
                    dock.dirty = true;
                }
                return;
            }
            break;
        case HotKind::ScreenOnly:
            if (settings) {
                state.settings.screen_only = !state.settings.screen_only;
                dock.dirty = true;
                return;
            }
            break;
        case HotKind::Done:
            if (settings) {
                close_panel(dock);
                return;
            }
            break;
        case HotKind::Close:
            // The language page is left out here, so on it this control reaches the gate check
            // below and cannot close the page before a language is set.
            if (dock.panel.kind == DockPanelKind::AboutPage ||
                dock.panel.kind == DockPanelKind::UserGuidePage) {
                close_panel(dock);
                return;
            }
            break;
        case HotKind::Chinese:
        case HotKind::English: {
            const Language chosen = hit.kind == HotKind::Chinese ? Language::Chinese : Language::English;
            // An unset language differs from both choices, so the first choice is stored whichever
            // it is.
            if (state.settings.language != chosen) {
                state.settings.language = chosen;
                dock.dirty = true;
            }
            // Closed only after the language is stored. In the settings panel the same controls
            // change the language and the panel stays open.
            if (dock.panel.kind == DockPanelKind::LanguagePage) {
                close_panel(dock);
            }
            return;
        }
        default:
            break;
    }
    if (!language_gate_holds(state, dock)) {
        close_panel(dock);
    }
}

// Media tiles get a play or pause command, and one that is not controllable or has no monitor link
// ignores the press without a notice. A non-media tile has its window brought to the front
// instead, and a toast tells how that went. Either way an open tile card closes.
void press_on_tile(AppState& state, Dock& dock, std::uint64_t index, platform::Instant now) {
    if (index >= dock.tiles.size()) {
        return;
    }
    const MediaItem tile = dock.tiles[index];
    if (tile.state != PlaybackState::NonMedia) {
        if (state.monitor_link.has_value() && tile.controllable) {
            send_play_pause(*state.monitor_link, tile.key, tile.state == PlaybackState::Paused);
        }
    } else {
        // The service is tested first because calling an empty std::function throws; without it
        // the toast reports the failure text.
        const bool started = state.services.start_activation && state.services.start_activation(tile);
        const UiText& text = ui_text(state.settings.language);
        dock.toast = Toast{std::string(text.notice_cannot_pause),
                           std::string(started ? text.notice_switched : text.notice_not_media_controlled),
                           now + kToastLifetime};
        dock.hover_key.reset();
        dock.tooltip_due.reset();
        dock.tooltip_visible = false;
        dock.dirty = true;
    }
    if (dock.panel.is_tile_card()) {
        close_panel(dock);
    }
}

// Acts on the item named by the open card's key, not on a tile index, so a reordered tile list
// cannot redirect the press. When the item has left the snapshot, nothing happens.
void press_on_card(AppState& state, Dock& dock, const DockLayout& layout, const HotControl& hit, PointF point,
                   platform::Instant now) {
    if (!dock.panel.is_tile_card()) {
        return;
    }
    MediaItem* item = find_item(state.items, dock.panel.key);
    if (item == nullptr) {
        return;
    }
    switch (hit.kind) {
        case HotKind::Mute:
            if (item->has_volume) {
                set_mute(state, dock.panel.key, !item->muted, now);
                dock.dirty = true;
            }
            break;
        case HotKind::Volume:
            if (item->has_volume) {
                // An own copy, so that nothing set_volume changes through the state can alter the
                // key before the capture takes it.
                const std::string key = dock.panel.key;
                set_volume(state, key, volume_from_slider(layout.card.volume_track, point.x), now);
                dock.pointer_capture = PointerCapture::volume_drag(key);
                // Without this, a deadline already running could close the card in the middle of
                // the drag.
                dock.panel_close_at.reset();
                dock.dirty = true;
            }
            break;
        case HotKind::BringToFront:
            // The feedback period starts only when an activation thread really started.
            if (state.services.start_activation && state.services.start_activation(*item)) {
                dock.switched_until = now + kSwitchedFeedback;
                dock.dirty = true;
            }
            break;
        // The card stays open, so the next press can follow at once; the new track or state
        // arrives with the monitor's next snapshot.
        case HotKind::PreviousTrack:
        case HotKind::PlayPause:
        case HotKind::NextTrack:
            // A hit on the button is not enough: the link must exist, the card must have been laid
            // out with its media row, and the item must still offer this button, since it may have
            // changed after the layout was made.
            if (!state.monitor_link.has_value() || !layout.card.media_row ||
                !media_button_offered(*item, hit.kind)) {
                break;
            }
            if (hit.kind == HotKind::PreviousTrack) {
                send_previous_track(*state.monitor_link, item->key);
            } else if (hit.kind == HotKind::NextTrack) {
                send_next_track(*state.monitor_link, item->key);
            } else {
                send_play_pause(*state.monitor_link, item->key, item->state == PlaybackState::Paused);
            }
            break;
        default:
            break;
    }
}

void handle_left_press(AppState& state, Dock& dock, const DockLayout& layout, const HotControl& hit,
                       PointF point, const PointerFrame& frame) {
    // An open settings panel or page takes every left press, so tiles and the body cannot be
    // pressed or dragged behind it.
    if (settings_or_page_open(dock)) {
        press_on_panel(state, dock, layout, hit, point);
        return;
    }
    switch (hit.kind) {
        case HotKind::Body: {
            // The grab offset is measured from the body's centre, and drag_target reverses it.
            // With the body at x 100 and 301 wide, the centre is 100 + 150 = 250; a press at 260
            // stores 10, and 260 - 10 - 150 gives 100 again while the width is unchanged.
            const std::int32_t centre_x = layout.body_screen_x + layout.body_pixel_width / 2;
            const std::int32_t centre_y = layout.body_screen_y + layout.body_pixel_height / 2;
            const platform::DragThreshold threshold =
                effective_drag_threshold(state.desktop.drag_threshold());
            // The drag starts out pending, so the dock does not move until the pointer passes the
            // threshold.
            dock.pointer_capture = PointerCapture::dock_drag(
                frame.cursor.x - centre_x, frame.cursor.y - centre_y, pending_drag(frame.cursor, threshold));
            if (dock.panel.is_tile_card()) {
                dock.panel = DockPanel::none();
                dock.panel_close_at.reset();
            }
            dock.dirty = true;
            return;
        }
        case HotKind::Tile:
            press_on_tile(state, dock, hit.tile_index, frame.now);
            return;
        case HotKind::Mute:
        case HotKind::Volume:
        case HotKind::BringToFront:
        case HotKind::PreviousTrack:
        case HotKind::PlayPause:
        case HotKind::NextTrack:
            press_on_card(state, dock, layout, hit, point, frame.now);
            return;
        default:
            // A press on the card that hits none of its controls keeps it open; one outside the
            // card closes it.
            if (dock.panel.is_tile_card() && !(layout.card.present && layout.card.card.contains(point))) {
                close_panel(dock);
            }
            return;
    }
}

}  // namespace

// Position along the track as 0..1, with points beyond the ends held at the ends. On a track from
// 10 to 110, x 60 gives 0.5 and x 200 gives 1.
float slider_fraction(const SliderTrack& track, float local_x) {
    const float span = track.x1 - track.x0;
    // A track with no length, or with its ends reversed, gives 0 instead of a division by zero or
    // a flipped slider.
    if (span < 1.1920929e-7F) {
        return 0.0F;
    }
    const float t = (local_x - track.x0) / span;
    // std::clamp passes NaN through, and converting that to an integer in opacity_from_slider
    // would be undefined, so NaN becomes 0 here.
    return std::isnan(t) ? 0.0F : std::clamp(t, 0.0F, 1.0F);
}

std::uint8_t opacity_from_slider(const SliderTrack& track, float local_x) {
    // Whole percents from 30 to 100: a third of the way along gives 53.3, which rounds to 53.
    const float value = std::round(30.0F + slider_fraction(track, local_x) * 70.0F);
    return static_cast<std::uint8_t>(std::clamp(value, 30.0F, 100.0F));
}

float volume_from_slider(const SliderTrack& track, float local_x) {
    // Rounded to hundredths, so a fraction of 0.337 becomes 0.34 and tiny pointer movements within
    // one step give the same volume.
    return std::round(slider_fraction(track, local_x) * 100.0F) / 100.0F;
}

// Returns whether the context menu is wanted. A pointer outside the dock leaves both presses
// unhandled, and dock_index must be a valid index, as it is not checked.
bool handle_presses(AppState& state, std::size_t dock_index, const DockLayout& layout,
                    const PointerFrame& frame) {
    Dock& dock = state.docks[dock_index];
    const LocalPoint local = local_point(dock, layout, frame.cursor);
    if (!local.inside) {
        return false;
    }
    bool menu = false;
    if (frame.buttons.right_press) {
        menu = handle_right_press(dock, layout, hit_test(layout, local.point), local.point, state);
    }
    if (frame.buttons.left_press) {
        // Both presses are tested against the same layout, although the right press may just have
        // opened or closed a panel; the handlers therefore check the dock's panel as well as the
        // hit.
        handle_left_press(state, dock, layout, hit_test(layout, local.point), local.point, frame);
    }
    return menu;
}

// Runs the capture for one frame: a released button ends it, a held one applies the pointer
// position to the slider or the dock. Values are compared before they are stored, so a pointer
// held still causes no redraw.
void continue_capture(AppState& state, std::size_t dock_index, const DockLayout& layout,
                      const PointerFrame& frame) {
    Dock& dock = state.docks[dock_index];
    if (!frame.buttons.left_held) {
        // A press that never left the threshold was a click: nothing moved, nothing is stored,
        // and a dock without a stored place keeps its automatic position.
        if (dock.pointer_capture.kind == PointerCaptureKind::DockDrag && !dock.pointer_capture.pending) {
            // The place is stored under the display's device name once, on release, and not for
            // each position along the way.
            upsert_place(state.settings.places, dock.display.device_name, dock.anchor.x, dock.anchor.y,
                         dock.placement);
        }
        dock.pointer_capture = PointerCapture::none();
        dock.dirty = true;
        return;
    }
    // Whether the pointer is inside is deliberately not tested: a slider drag goes on outside the
    // dock, and slider_fraction holds it at the track's end.
    const LocalPoint local = local_point(dock, layout, frame.cursor);
    switch (dock.pointer_capture.kind) {
        case PointerCaptureKind::OpacityDrag:
            if (layout.settings.present) {
                const std::uint8_t opacity =
                    opacity_from_slider(layout.settings.opacity_track, local.point.x);
                if (opacity != state.settings.opacity) {
                    state.settings.opacity = opacity;
                    dock.dirty = true;
                }
            }
            break;
        case PointerCaptureKind::VolumeDrag: {
            // Repeated each frame, so a deadline set during the drag cannot close the card either.
            dock.panel_close_at.reset();
            if (!layout.card.present) {
                break;
            }
            const float level = volume_from_slider(layout.card.volume_track, local.point.x);
            const MediaItem* item = find_item(state.items, dock.pointer_capture.key);
            // Levels move in steps of 0.01, so a difference above 0.004 means another step and not
            // rounding noise: from 0.50, a level of 0.51 is sent and 0.50 is not. A muted item is
            // also sent an unchanged level when that is above the unmute limit.
            if (item != nullptr &&
                (std::fabs(item->volume - level) > 0.004F || (level > kUnmuteLimit && item->muted))) {
                const std::string key = dock.pointer_capture.key;
                set_volume(state, key, level, frame.now);
                dock.dirty = true;
            }
            break;
        }
        case PointerCaptureKind::DockDrag: {
            if (dock.pointer_capture.pending) {
                if (!beyond_drag_threshold(*dock.pointer_capture.pending, frame.cursor)) {
                    break;
                }
                // Cleared for the rest of the drag, so bringing the pointer back near the press
                // still moves the dock, and the release then stores its place.
                dock.pointer_capture.pending.reset();
            }
            DragInput input;
            // Only a view of the dock's tiles, which must not change before drag_target returns.
            input.tiles = dock.tiles;
            input.scroll = dock.scroll;
            input.scale = dock.scale;
            input.vertical_setting = state.settings.vertical;
            input.work_area = dock.display.work_area;
            input.cursor = frame.cursor;
            input.grab_x = dock.pointer_capture.grab_x;
            input.grab_y = dock.pointer_capture.grab_y;
            const DragTarget target = drag_target(input);
            const DockAnchor anchor{target.x, target.y};
            if (anchor != dock.anchor || target.placement != dock.placement) {
                dock.anchor = anchor;
                dock.placement = target.placement;
                dock.dirty = true;
            }
            break;
        }
        case PointerCaptureKind::None:
            break;
    }
}

}  // namespace velora
