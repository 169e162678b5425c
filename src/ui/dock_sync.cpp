/*
 * Keeps one dock per connected display, as far as windows can be created. sync_docks surveys the
 * displays in a fixed order and compares them with the ones stored in the docks. On a difference
 * it discards all docks and builds new ones, fills their tiles, then draws and shows them. The
 * survey and the comparison depend on each other, because docks and displays are matched by
 * position. The tray icon belongs to a dock window, so it is taken down before the windows and put
 * back after them.
 */
#include "ui/dock_sync.h"

#include <algorithm>
#include <utility>

#include "ui/tray_icon.h"

namespace velora {

namespace {

// Where a new dock window first appears; place_dock moves it before it is shown.
WindowBounds initial_bounds(const platform::DisplayInfo& display) {
    // Offsets count from the work area: with its left edge at 1920 and its bottom at 1040, the
    // window starts at (1930, 940).
    return {display.work_area.left + 10, display.work_area.bottom - 100, 200, 84};
}

}  // namespace

std::vector<platform::DisplayInfo> survey_displays(platform::Desktop& desktop) {
    std::vector<platform::DisplayInfo> displays = desktop.enumerate_displays();
    for (platform::DisplayInfo& d : displays) {
        // Raised before the comparison and before the value is stored in a dock, so a display
        // reporting 0 looks the same at the next survey and causes no rebuild.
        d.dpi = std::max(d.dpi, platform::kMinDpi);
    }
    // A fixed order keeps a changed enumeration order from looking like a changed display. Left
    // edges of -1920, 0 and 1920 sort in that sequence, and displays sharing a left edge go top to
    // bottom.
    std::stable_sort(displays.begin(), displays.end(), [](const auto& a, const auto& b) {
        if (a.monitor_rect.left != b.monitor_rect.left) {
            return a.monitor_rect.left < b.monitor_rect.left;
        }
        return a.monitor_rect.top < b.monitor_rect.top;
    });
    return displays;
}

bool docks_match_displays(const std::vector<Dock>& docks,
                          const std::vector<platform::DisplayInfo>& displays) {
    // Must come first: the loop below indexes displays with the docks' range.
    if (docks.size() != displays.size()) {
        return false;
    }
    for (std::size_t i = 0; i < docks.size(); ++i) {
        const platform::DisplayInfo& had = docks[i].display;
        const platform::DisplayInfo& now = displays[i];
        if (had.device_name != now.device_name || had.monitor_rect != now.monitor_rect ||
            had.work_area != now.work_area || had.dpi != now.dpi) {
            return false;
        }
    }
    return true;
}

std::optional<std::size_t> primary_dock_index(const std::vector<Dock>& docks) {
    for (std::size_t i = 0; i < docks.size(); ++i) {
        if (docks[i].display.primary) {
            return i;
        }
    }
    if (docks.empty()) {
        return std::nullopt;
    }
    return 0;
}

platform::Point read_cursor(platform::Desktop& desktop) {
    return desktop.cursor_position().value_or(platform::Point{0, 0});
}

void rebuild_tiles(AppState& state, platform::Point cursor) {
    const TileOptions options{state.settings.screen_only, state.settings.sort};
    IconHueLookup icon_hue;
    if (options.sort == IconOrder::Color && state.services.icon_source != nullptr) {
        icon_hue = [&state](const MediaItem& item) -> std::optional<float> {
            const AppIcon* icon = get_icon(state.icon_cache, *state.services.icon_source, icon_key(item),
                                           item.exe_path, item.aumid);
            // Without an icon there is no hue, and the sort has to cope with the missing value.
            if (icon == nullptr) {
                return std::nullopt;
            }
            return icon->hue;
        };
    }
    rebuild_dock_tiles(state.tile_scratch, state.docks, state.items, options, icon_hue, cursor.x, cursor.y);
}

void sync_docks(AppState& state) {
    platform::Desktop& desktop = state.desktop;
    std::vector<platform::DisplayInfo> displays = survey_displays(desktop);
    if (displays.empty() || docks_match_displays(state.docks, displays)) {
        return;
    }

    remove_tray_icon(state);
    // state.docks is emptied before the windows go, so code that runs during their destruction
    // finds no dock with a dead window.
    std::vector<Dock> old = std::exchange(state.docks, {});
    for (const Dock& dock : old) {
        desktop.destroy_dock_window(dock.window);
    }
    old.clear();

    const platform::Instant now = desktop.clock().now();
    for (platform::DisplayInfo& display : displays) {
        const std::optional<platform::DockWindowId> window =
            desktop.create_dock_window(initial_bounds(display));
        if (!window.has_value()) {
            // The display goes without a dock. The counts then differ, so the next survey rebuilds
            // and tries this window again.
            continue;
        }
        DockAnchor anchor;
        Placement placement = Placement::Bottom;
        // The saved place is looked up by device name before display is moved into the dock below.
        // It is how a dock's position outlives the rebuild; open panels and drags are lost with
        // the old docks.
        if (const PlaceEntry* place = find_place(state.settings.places, display.device_name)) {
            anchor = DockAnchor{place->x, place->y};
            placement = place->placement;
        }
        Dock dock = make_dock(std::move(display), *window, anchor, placement, now);
        dock.activity = 1.0F;
        dock.dirty = true;
        state.docks.push_back(std::move(dock));
    }

    const std::optional<std::size_t> primary = primary_dock_index(state.docks);
    // While no language is chosen, one dock alone opens the language page, and each rebuild opens
    // it again.
    if (!state.settings.language.has_value() && primary.has_value()) {
        Dock& dock = state.docks[*primary];
        dock.panel = DockPanel::of(DockPanelKind::LanguagePage);
        dock.activity = 1.0F;
        dock.dirty = true;
    }

    // The new docks start without the tiles given to the old ones, so they are filled before the
    // first drawing.
    rebuild_tiles(state, read_cursor(desktop));

    if (!state.docks_hidden) {
        for (std::size_t i = 0; i < state.docks.size(); ++i) {
            // Drawn before it is shown, so that the window does not appear without its content.
            if (state.services.present_dock) {
                state.services.present_dock(state, i);
            }
            desktop.show_dock_window(state.docks[i].window);
        }
    }

    if (!state.tray_window.has_value() && primary.has_value()) {
        add_tray_icon(state, state.docks[*primary].window);
    }
}

}  // namespace velora
