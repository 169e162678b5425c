#include "ui/frame_step.h"

#include <algorithm>
#include <optional>

#include "layout/animation.h"
#include "layout/dock_layout.h"
#include "ui/dock_sync.h"
#include "ui/monitor_calls.h"
#include "ui/pointer_input.h"
#include "ui/snapshot_intake.h"
#include "ui/tray_icon.h"
#include "ui/visibility.h"
#include "ui/window_messages.h"

namespace velora {

namespace {

void mark_all_dirty(AppState& state) {
    for (Dock& dock : state.docks) {
        dock.dirty = true;
    }
}

void check_tray_click(AppState& state) {
    if (!state.tray_click_at.has_value()) {
        return;
    }
    const platform::Instant now = state.desktop.clock().now();
    const auto wait = tray_single_click_wait(state.desktop.double_click_time_ms());
    // A clock that reads earlier than the click has not waited at all.
    if (now < *state.tray_click_at || now - *state.tray_click_at < wait) {
        return;
    }
    state.tray_click_at.reset();
    if (state.docks_hidden) {
        show_docks(state);
    }
}

// True when anything came from the monitor thread (a snapshot, even an unchanged one, or its end).
bool take_snapshots(AppState& state) {
    if (!state.monitor_link.has_value()) {
        return false;
    }
    SnapshotIntake intake = drain_snapshots(*state.monitor_link);
    const bool arrived = intake.last.has_value() || intake.disconnected;
    if (intake.last.has_value() &&
        apply_snapshot(state, std::move(*intake.last), state.desktop.clock().now())) {
        mark_all_dirty(state);
    }
    if (intake.disconnected && !state.quitting) {
        // The monitor thread ended: the old ends go, a fresh thread takes over.
        state.monitor_link.reset();
        if (state.services.start_monitor) {
            state.monitor_link.emplace(state.services.start_monitor());
        }
        mark_all_dirty(state);
    }
    return arrived;
}

// A dock that nothing but an input can move: nothing to draw, no level on its way anywhere, no
// panel, toast, hover, tooltip, capture or timer of its own that time could bring due.
bool dock_at_rest(const Dock& dock) {
    return !dock.dirty && !dock.animating && dock.panel.is_none() && !dock.toast.has_value() &&
           !dock.pointer_capture.active() && !dock.switched_until.has_value() &&
           !dock.panel_close_at.has_value() && !dock.tooltip_due.has_value() && !dock.hover_key.has_value() &&
           !dock.hovered_tile.has_value() && !dock.tooltip_visible && dock.tile_effects.empty();
}

bool docks_at_rest(const AppState& state) {
    if (state.docks_hidden || state.displays_dirty || state.tray_click_at.has_value()) {
        return false;
    }
    for (const Dock& dock : state.docks) {
        if (!dock_at_rest(dock)) {
            return false;
        }
    }
    return true;
}

// Whether this step may leave the docks alone: the last full step found them at rest under the
// same pointer and changed nothing, no button is down or changed, nothing came from the monitor,
// the settings are as written and the items as they were (either can reorder or filter the tiles;
// only a snapshot changes the items in the program, but nothing here relies on that),
// no message since has touched a dock (any that does marks it dirty, opens a panel or sets a
// timer, which docks_at_rest sees) and neither periodic step is due. A full step from here would
// compute every dock exactly as it is, so only the docks' frame clocks move on.
bool can_stay_at_rest(const AppState& state, platform::Point cursor, const ButtonEdges& buttons) {
    return state.rest_cursor.has_value() && *state.rest_cursor == cursor && !buttons.left_held &&
           !buttons.left_press && !buttons.left_release && !buttons.right_press && !state.right_was_down &&
           state.frame_count % kDisplaySurveyInterval != 0 && state.frame_count % kTopmostInterval != 0 &&
           state.settings == state.saved_settings && docks_at_rest(state) && state.items == state.rest_items;
}

// The dock's layout as drawn (kept in the dock: laid out again only when what it depends on
// changed); a dock whose window moves or changes size is redrawn.
DockLayout lay_out(AppState& state, Dock& dock, platform::Instant now) {
    const WindowBounds before = dock.window_rect;
    DockLayout layout = lay_out_dock(dock, state.settings.vertical, state.settings.language, now,
                                     state.services.text_measure);
    if (dock.window_rect != before) {
        dock.dirty = true;
    }
    return layout;
}

// One dock's share of the step. True when it still has a pointer capture at its end.
bool step_dock(AppState& state, std::size_t index, const PointerFrame& frame) {
    Dock& dock = state.docks[index];
    const platform::Instant now = frame.now;

    const float dt = advance_dock_clock(dock, now);
    expire_toast(dock, now);

    {
        // Only where the body is counts here, so the dock is not laid out for it.
        const BodyPlacement body = place_dock_body(dock, state.settings.vertical);
        advance_activity(dock, dock_is_active(dock, body, frame.cursor.x, frame.cursor.y, now), dt, now);
    }

    if (dock.panel.is_tile_card() && find_item(dock.tiles, dock.panel.key) == nullptr) {
        close_panel(dock);
    }
    if (dock.switched_until.has_value() && (!dock.panel.is_tile_card() || *dock.switched_until <= now)) {
        dock.switched_until.reset();
        dock.dirty = true;
    }
    if (const std::uint64_t first = first_visible_tile(dock.tiles.size(), dock.scroll);
        first != dock.scroll) {
        dock.scroll = first;
        dock.dirty = true;
    }

    DockLayout layout = lay_out(state, dock, now);
    update_hover(dock, layout, frame);

    bool menu_requested = false;
    if (!dock.pointer_capture.active()) {
        menu_requested = handle_presses(state, index, layout, frame);
        update_card_close_timer(state.docks[index], layout, frame, menu_requested);
    } else {
        continue_capture(state, index, layout, frame);
    }

    // The actions may have changed the panel, the placement or the size.
    Dock& after = state.docks[index];
    layout = lay_out(state, after, now);
    update_cursor_shape(state, after, layout, frame);

    advance_tile_levels(after, dt);

    if (menu_requested) {
        show_context_menu(state, after.window, true);
        // The menu's modal loop may have ended the program and taken the docks away.
        if (index >= state.docks.size()) {
            return false;
        }
    }
    return state.docks[index].pointer_capture.active();
}

// Once no dock has been drawn for a while, the pages start-up or a closed panel needed are given
// back; drawing again starts a new quiet stretch. Nothing here changes what the docks show.
void release_memory_when_quiet(AppState& state, platform::Instant now, bool presented) {
    if (presented || !state.quiet_since.has_value()) {
        state.quiet_since = now;
        state.idle_memory_released = false;
        return;
    }
    if (state.idle_memory_released || now < *state.quiet_since ||
        now - *state.quiet_since < kIdleMemoryReleaseAfter) {
        return;
    }
    state.idle_memory_released = true;
    if (state.services.release_idle_memory) {
        state.services.release_idle_memory();
    }
}

void autosave(AppState& state, bool capture_held) {
    if (state.settings == state.saved_settings || capture_held) {
        return;
    }
    if (state.services.save_settings) {
        state.services.save_settings(state.settings);
    }
    state.saved_settings = state.settings;
}

}  // namespace

std::chrono::milliseconds tray_single_click_wait(std::uint32_t double_click_ms) {
    return std::chrono::milliseconds(std::clamp<std::uint32_t>(double_click_ms, 300, 1200));
}

void frame_step(AppState& state) {
    if (state.quitting) {
        return;
    }
    ++state.frame_count;
    platform::Desktop& desktop = state.desktop;
    const platform::Point cursor = read_cursor(desktop);

    check_tray_click(state);
    const bool arrived = take_snapshots(state);

    // The buttons are read before the tiles are rebuilt and the displays surveyed: neither reads
    // or moves them, and the early way out below needs them.
    std::optional<ButtonEdges> early_buttons;
    if (!arrived && state.rest_cursor.has_value()) {
        early_buttons = poll_buttons(state);
        if (can_stay_at_rest(state, cursor, *early_buttons)) {
            const platform::Instant now = desktop.clock().now();
            for (Dock& dock : state.docks) {
                advance_dock_clock(dock, now);
                // At rest the activity sits at its target: 1 is a dock the pointer keeps active.
                if (dock.activity == 1.0F) {
                    dock.last_active = now;
                }
            }
            release_memory_when_quiet(state, now, false);
            return;
        }
    }
    state.rest_cursor.reset();

    rebuild_tiles(state, cursor);

    if (state.displays_dirty || state.frame_count % kDisplaySurveyInterval == 0) {
        state.displays_dirty = false;
        sync_docks(state);
        if (state.quitting) {
            return;
        }
    }

    const ButtonEdges buttons = early_buttons.has_value() ? *early_buttons : poll_buttons(state);
    const platform::Instant now = desktop.clock().now();
    bool capture_held = false;
    bool presented = false;

    if (!state.docks_hidden) {
        const bool vertical_before = state.settings.vertical;
        const std::optional<Language> language_before = state.settings.language;
        const PointerFrame frame{cursor, buttons, now};
        for (std::size_t i = 0; i < state.docks.size(); ++i) {
            capture_held = step_dock(state, i, frame) || capture_held;
            if (state.quitting) {
                break;
            }
        }
        if (state.settings.vertical != vertical_before) {
            mark_all_dirty(state);
        }
        if (state.settings.language != language_before) {
            mark_all_dirty(state);
            set_tray_tip(state, state.settings.language);
        }

        if (!state.quitting) {
            rebuild_tiles(state, cursor);
            if (state.frame_count % kTopmostInterval == 0) {
                for (const Dock& dock : state.docks) {
                    desktop.raise_topmost(dock.window);
                }
            }
            for (std::size_t i = 0; i < state.docks.size(); ++i) {
                if ((state.docks[i].dirty || state.docks[i].animating) && state.services.present_dock) {
                    state.services.present_dock(state, i);
                    presented = true;
                }
            }
        }
    }

    if (!state.quitting) {
        autosave(state, capture_held);
        // A step that drew nothing and left every dock at rest would give the same result again
        // until an input, a snapshot or a message arrives or a periodic step is due.
        if (!presented && !buttons.left_held && !state.right_was_down && docks_at_rest(state)) {
            state.rest_cursor = cursor;
            if (state.rest_items != state.items) {
                state.rest_items = state.items;
            }
        }
        release_memory_when_quiet(state, now, presented);
    }
}

}  // namespace velora
