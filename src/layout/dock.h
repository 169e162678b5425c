// The per-display dock record: its tiles, what is attached beside it, its hover and drag state,
// where its window is and its animated levels. Plain data; the operations live beside it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "config/settings.h"
#include "layout/dock_layout.h"
#include "layout/hot_control.h"
#include "media/media_item.h"
#include "platform/clock.h"
#include "platform/cursor_shape.h"
#include "platform/display.h"
#include "platform/dock_window.h"

namespace velora {

enum class DockPanelKind : std::uint8_t {
    None = 0,
    TileCard = 1,  // key names the tile
    Settings = 2,
    LanguagePage = 3,
    AboutPage = 4,
    UserGuidePage = 5,
};

struct DockPanel {
    DockPanelKind kind = DockPanelKind::None;
    std::string key;  // identity key of the card's tile; empty for every other kind

    static DockPanel none() { return {}; }
    static DockPanel tile_card(std::string tile_key) {
        return {DockPanelKind::TileCard, std::move(tile_key)};
    }
    static DockPanel of(DockPanelKind kind) { return {kind, {}}; }
    bool is_none() const { return kind == DockPanelKind::None; }
    bool is_tile_card() const { return kind == DockPanelKind::TileCard; }
    bool is_page() const {
        return kind == DockPanelKind::LanguagePage || kind == DockPanelKind::AboutPage ||
               kind == DockPanelKind::UserGuidePage;
    }
    friend bool operator==(const DockPanel&, const DockPanel&) = default;
};

enum class PointerCaptureKind : std::uint8_t { None = 0, DockDrag = 1, VolumeDrag = 2, OpacityDrag = 3 };

// A dock drag that has not yet left the drag threshold around its press.
struct PendingDrag {
    std::int32_t press_x = 0;  // the pointer at the press, screen device pixels
    std::int32_t press_y = 0;
    std::int32_t threshold_x = 0;  // device pixels either side of the press
    std::int32_t threshold_y = 0;
    friend bool operator==(const PendingDrag&, const PendingDrag&) = default;
};

struct PointerCapture {
    PointerCaptureKind kind = PointerCaptureKind::None;
    // Dock drag: where the pointer holds the dock, device pixels from the body's centre.
    std::int32_t grab_x = 0;
    std::int32_t grab_y = 0;
    std::string key;  // volume drag: identity key of the card's tile
    // Dock drag: set while the pointer is still within the threshold, so a still click moves
    // nothing; none once the dock follows the pointer.
    std::optional<PendingDrag> pending;

    static PointerCapture none() { return {}; }
    static PointerCapture dock_drag(std::int32_t x, std::int32_t y,
                                    std::optional<PendingDrag> pending = std::nullopt) {
        return {PointerCaptureKind::DockDrag, x, y, {}, pending};
    }
    static PointerCapture volume_drag(std::string tile_key) {
        return {PointerCaptureKind::VolumeDrag, 0, 0, std::move(tile_key), std::nullopt};
    }
    static PointerCapture opacity_drag() { return {PointerCaptureKind::OpacityDrag, 0, 0, {}, std::nullopt}; }
    bool active() const { return kind != PointerCaptureKind::None; }
    friend bool operator==(const PointerCapture&, const PointerCapture&) = default;
};

// A timed notice shown in the tooltip card.
struct Toast {
    std::string title;
    std::optional<std::string> detail;
    platform::Instant expiry{};
    friend bool operator==(const Toast&, const Toast&) = default;
};

// Animated effect levels of one tile, 0..1.
struct DockTile {
    float glow = 0.0F;
    float mark = 0.0F;
    friend bool operator==(const DockTile&, const DockTile&) = default;
};

// Top-left corner of the dock body on the screen, device pixels; kCenterCoordinate = not set.
struct DockAnchor {
    std::int32_t x = kCenterCoordinate;
    std::int32_t y = kCenterCoordinate;
    friend bool operator==(const DockAnchor&, const DockAnchor&) = default;
};

struct Dock {
    std::optional<std::size_t> hovered_tile;  // index into tiles
    platform::DisplayInfo display;
    std::vector<MediaItem> tiles;  // in display order
    std::optional<std::string> hover_key;
    std::optional<Toast> toast;
    PointerCapture pointer_capture;
    DockPanel panel;
    platform::Instant last_frame{};
    platform::Instant last_active{};
    std::optional<platform::Instant> panel_close_at;
    std::optional<platform::Instant> switched_until;
    std::optional<platform::Instant> tooltip_due;
    HotControl hot;
    std::unordered_map<std::string, DockTile> tile_effects;  // by tile key
    platform::DockWindowId window = platform::kNoDockWindow;
    std::uint64_t scroll = 0;  // index in tiles of the first visible tile
    WindowBounds window_rect;
    DockAnchor anchor;
    Placement placement = Placement::Bottom;
    float scale = 1.0F;     // device pixels per layout unit
    float activity = 1.0F;  // 0..1
    bool dirty = true;
    bool animating = false;
    bool tooltip_visible = false;
    platform::CursorShape cursor_shape = platform::CursorShape::Arrow;
    // The last layout and what it came from (lay_out_dock): what hit testing and drawing read.
    KeptDockLayout laid_out;
};

// max(dpi / 96, 0.5)
float dock_scale(std::uint32_t dpi);

// A fresh dock for a display: activity 1, dirty, clocks at `now`, no tiles, nothing attached.
Dock make_dock(platform::DisplayInfo display, platform::DockWindowId window, DockAnchor anchor,
               Placement placement, platform::Instant now);

// Back to no panel, no close timer, no capture, nothing hot or hovered, arrow cursor.
void reset_interaction(Dock& dock);

// No panel, no close timer and no capture, and the dock redrawn.
void close_panel(Dock& dock);

}  // namespace velora
