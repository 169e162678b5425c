/*
 * Turns window messages into changes of the application state. `window_proc` sorts them by kind:
 * menu commands go to `run_menu_command`, wheel turns to `scroll_dock` and tray events to
 * `tray_callback`, while display changes only set a flag. The result tells the backend whether the
 * message was dealt with here or is to be passed on.
 */
#include "ui/window_messages.h"

#include "layout/dock_layout.h"
#include "ui/dock_sync.h"
#include "ui/main_loop.h"
#include "ui/pointer_input.h"
#include "ui/visibility.h"

namespace velora {

namespace {

using platform::MessageKind;
using platform::MessageResult;
using platform::TrayEvent;

// The first field asks for the message to be passed on; `handled` sets it to false and supplies
// the answer value instead.
constexpr MessageResult kPassOn{true, 0};

MessageResult handled(std::intptr_t value) {
    return MessageResult{false, value};
}

void toggle_orientation(AppState& state) {
    state.settings.vertical = !state.settings.vertical;
    const platform::Instant now = state.desktop.clock().now();
    // The orientation is one setting shared by all docks, so each of them has to be redrawn, not
    // just the one the command came from.
    for (Dock& dock : state.docks) {
        dock.activity = 1.0F;
        dock.last_active = now;
        dock.dirty = true;
    }
}

void tray_callback(AppState& state, platform::DockWindowId window, TrayEvent event) {
    switch (event) {
        case TrayEvent::RightButtonUp:
        case TrayEvent::ContextMenu:
            show_context_menu(state, window, false);
            break;
        case TrayEvent::LeftButtonUp:
            // Windows reports a double click as button up, double click, button up. The first up
            // records `tray_click_at`, the double click clears it and sets this flag, and the
            // second up is swallowed here. Without the flag that last up would count as a new
            // single click.
            if (state.swallow_tray_click) {
                state.swallow_tray_click = false;
            } else {
                state.tray_click_at = state.desktop.clock().now();
            }
            break;
        case TrayEvent::LeftDoubleClick:
            state.swallow_tray_click = true;
            // Withdraws the single click recorded by the first button up, so that a double click
            // toggles the docks without also leaving a click pending.
            state.tray_click_at.reset();
            toggle_docks(state);
            break;
        case TrayEvent::Other:
            break;
    }
}

}  // namespace

bool run_menu_command(AppState& state, std::int32_t id) {
    switch (id) {
        case kCommandToggleDocks:
            toggle_docks(state);
            return true;
        case kCommandToggleOrientation:
            toggle_orientation(state);
            return true;
        case kCommandSettings:
            open_panel(state, DockPanel::of(DockPanelKind::Settings));
            return true;
        case kCommandExit:
            exit_program(state);
            return true;
        case kCommandLanguage:
            open_panel(state, DockPanel::of(DockPanelKind::LanguagePage));
            return true;
        case kCommandUserGuide:
            open_panel(state, DockPanel::of(DockPanelKind::UserGuidePage));
            return true;
        case kCommandAbout:
            open_panel(state, DockPanel::of(DockPanelKind::AboutPage));
            return true;
        default:
            return false;
    }
}

void scroll_dock(AppState& state, platform::DockWindowId window, std::int32_t wheel_delta) {
    // Hidden docks do not scroll, and a zero delta has no direction.
    if (wheel_delta == 0 || state.docks_hidden) {
        return;
    }
    const platform::Point cursor = read_cursor(state.desktop);
    Dock* dock = find_dock(state, window);
    if (dock == nullptr) {
        return;
    }
    DockLayout layout = place_dock(*dock, dock->panel, state.settings.vertical);
    layout_tooltip(*dock, layout, state.settings.language, state.desktop.clock().now(),
                   state.services.text_measure);
    // The test uses the cursor's current position, converted to the dock's layout units, since
    // `layout.body` is in those units.
    const LocalPoint local = local_point(*dock, layout, cursor);
    if (!layout.body.contains(local.point)) {
        return;
    }
    std::uint64_t scroll = dock->scroll;
    // Only the sign of the delta counts: -120 and -360 both move one tile forward. The forward
    // step goes through `first_visible_tile` together with the tile count.
    if (wheel_delta < 0) {
        scroll = first_visible_tile(dock->tiles.size(), scroll + 1);
    } else if (scroll > 0) {
        // Reached only above 0, because the unsigned position would otherwise wrap to a huge
        // value.
        --scroll;
    }
    // A turn that leaves the position as it was, such as scrolling back at 0, causes no redraw.
    if (scroll != dock->scroll) {
        dock->scroll = scroll;
        dock->dirty = true;
    }
}

// `state` may be null, and each branch that uses it checks first. Most kinds still get their usual
// answer then; a cursor request is passed on because there is no dock to take a shape from.
MessageResult window_proc(AppState* state, platform::DockWindowId window,
                          const platform::WindowMessage& message) {
    switch (message.kind) {
        case MessageKind::EraseBackground:
            // On Windows a nonzero answer says the background has been erased, so the system does
            // not paint it itself.
            return handled(1);
        case MessageKind::SettingChange:
        case MessageKind::DisplayChange:
        case MessageKind::DpiChanged:
            if (state != nullptr) {
                // Only a flag is set, so several such messages in a row leave a single request
                // behind.
                state->displays_dirty = true;
            }
            return handled(0);
        case MessageKind::SetCursor: {
            if (state == nullptr) {
                return kPassOn;
            }
            const Dock* dock = find_dock(*state, window);
            if (dock == nullptr) {
                return kPassOn;
            }
            state->desktop.set_cursor(dock->cursor_shape);
            // On Windows a nonzero answer ends the cursor handling; otherwise default processing
            // could replace the shape just set.
            return handled(1);
        }
        case MessageKind::Command:
            // Ids outside the menu's range are passed on. Those inside are claimed even while
            // there is no state to act on.
            if (message.command_id < kCommandToggleDocks || message.command_id > kCommandAbout) {
                return kPassOn;
            }
            if (state != nullptr) {
                run_menu_command(*state, message.command_id);
            }
            return handled(0);
        case MessageKind::MouseWheel:
            if (state != nullptr) {
                scroll_dock(*state, window, message.wheel_delta);
            }
            return handled(0);
        case MessageKind::TrayCallback:
            if (state != nullptr) {
                tray_callback(*state, window, message.tray_event);
            }
            return handled(0);
        case MessageKind::Null:
        case MessageKind::Other:
            return kPassOn;
    }
    return kPassOn;
}

// Being `noexcept`, this ends the program if an exception escapes from the handling below it.
platform::MessageResult AppMessageSink::handle_window_message(
    platform::DockWindowId window, const platform::WindowMessage& message) noexcept {
    return window_proc(APP_STATE_CELL, window, message);
}

}  // namespace velora
