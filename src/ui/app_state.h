// The one record the UI thread owns: every dock, the shown media items, the settings and the link
// to the monitor thread hang from it. Nothing in it is locked; only the UI thread touches it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "config/settings.h"
#include "icons/icon_cache.h"
#include "layout/dock.h"
#include "layout/dock_tiles.h"
#include "media/media_item.h"
#include "media/monitor_thread.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/dock_window.h"
#include "platform/icon_source.h"
#include "platform/text_measure.h"
#include "render/frame_damage.h"

namespace velora {

struct AppState;

// A volume or mute value set from the dock and not yet confirmed by a snapshot.
struct AudioOverride {
    float volume = 0.0F;
    bool muted = false;
    platform::Instant set_at{};
    friend bool operator==(const AudioOverride&, const AudioOverride&) = default;
};

// What the UI needs from the other modules, as values start-up wires and tests replace.
struct AppServices {
    // Starts a monitor thread and returns the UI's ends of its channels. A thread that cannot start
    // gives a link whose snapshot end reports disconnection.
    std::function<MonitorLink()> start_monitor;
    // Writes the settings file; its errors are not the UI's concern (the copy is updated anyway).
    std::function<void(const Settings&)> save_settings;
    // Whether the sign-in entry currently names this program.
    std::function<bool()> launch_at_sign_in_enabled;
    // Lays out, draws and shows one dock, and clears its dirty flag.
    std::function<void(AppState&, std::size_t)> present_dock;
    // Starts the short-lived thread that brings the item's window (or tab) to the front; false when
    // no thread was started (nothing to activate, or the thread could not start).
    std::function<bool(const MediaItem&)> start_activation;
    // Switches launch at sign-in over and records the result in the state.
    std::function<void(AppState&)> switch_launch_at_sign_in;
    // Where app icons come from; without one every item sorts by its fallback hue in the colour order.
    platform::IconSource* icon_source = nullptr;
    // Gives back memory the process holds only for work it is not doing (what start-up or a panel
    // touched); called on the UI thread once the docks have been quiet a while. Optional.
    std::function<void()> release_idle_memory;
    // How the canvas draws texts (the tooltip grows to fit its title); without one, estimates.
    platform::TextMeasure* text_measure = nullptr;
};

struct AppState {
    AppState(platform::Desktop& desktop, AppServices services);

    platform::Desktop& desktop;
    AppServices services;

    std::optional<platform::DockWindowId> tray_window;
    std::optional<MonitorLink> monitor_link;
    MediaSnapshot items;
    std::unordered_map<std::string, AudioOverride> audio_overrides;
    std::vector<Dock> docks;
    Settings settings;
    Settings saved_settings;
    std::optional<std::string> autostart_error;
    bool autostart_enabled = false;
    std::optional<platform::Instant> tray_click_at;
    bool swallow_tray_click = false;
    IconCache icon_cache;
    TileScratch tile_scratch;  // what rebuilding the tile lists works in, kept between rebuilds
    ShownFrames shown_frames;  // what each dock window was last given, so a frame sends what changed
    std::uint64_t frame_count = 0;
    // Where the pointer was when the last full frame step found every dock at rest and changed
    // nothing (see frame_step); none while anything can still move. A step that finds the same
    // pointer, no press and nothing else due leaves the docks alone.
    std::optional<platform::Point> rest_cursor;
    MediaSnapshot rest_items;  // the items that step had, compared while at rest
    // Since when no dock has been drawn (none before the first step), and whether idle memory has
    // been given back in this quiet stretch.
    std::optional<platform::Instant> quiet_since;
    bool idle_memory_released = false;
    bool docks_hidden = false;
    bool left_was_down = false;
    bool right_was_down = false;
    bool displays_dirty = true;
    bool quitting = false;
};

// The dock whose window this is, or none.
Dock* find_dock(AppState& state, platform::DockWindowId window);

// Takes the settings as loaded, the opacity clamped to 30..100 once more; `saved_settings` is the
// same record.
void adopt_settings(AppState& state, Settings settings);

// The UI thread's state, from the end of start-up until shutdown begins; null otherwise. The window
// message handling reaches the state only through it, since the platform calls it without one.
inline thread_local AppState* APP_STATE_CELL = nullptr;

}  // namespace velora
