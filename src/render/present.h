// Presenting a dock: take its layout, gather the frame inputs, draw the whole window into a fresh
// premultiplied bitmap, fade it to the dock's opacity and hand it to the dock window with the
// window's new position and size in one update. Drawing reads the dock and its layout only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "config/settings.h"
#include "layout/dock.h"
#include "layout/dock_layout.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "render/dock_render.h"
#include "render/frame_damage.h"
#include "render/frame_inputs.h"

namespace velora {

// Settings and state the panels show, taken from the application state.
struct PresentSettings {
    const Settings* settings = nullptr;  // orientation, language, order, filter, idle opacity
    bool launch_at_startup = false;
    std::optional<std::string> settings_error;
};

// Bitmaps beyond this many pixels are not allocated; the frame is skipped like a failed one.
inline constexpr std::uint64_t kMaxPresentPixels = std::uint64_t{1} << 26;

// max(1, ceil(units * scale)) saturated to the i32 range: the pixel size of a window or bitmap, the
// same as the window rectangle's.
std::int32_t bitmap_extent(float units, float scale);

// S + (1 - S) * clamp(activity, 0, 1) with S = clamp(opacity, 30, 100) / 100.
float dock_alpha_factor(std::uint8_t idle_opacity, float activity);

// Scales every non-zero pixel's four bytes by L = round(a * 255) as (L * b) / 255, with
// a = clamp(factor, 0.05, 1); nothing happens when a >= 0.999. Fully transparent pixels stay.
void apply_opacity(platform::Bitmap& bitmap, float factor);
// The L apply_opacity scales by; 255 where it leaves the pixels as they are.
std::uint32_t opacity_level(float factor);

// The frame inputs of a placed layout (toast texts only while unexpired; the tile card's switched
// and has-window looks only while its tile is among the dock's tiles).
FrameInputs frame_inputs(const Dock& dock, DockLayout layout, const PresentSettings& present,
                         platform::Desktop& desktop, platform::Instant now);

// Draws a frame in the fixed order: tile card, settings panel, page, body, tiles or empty text,
// tooltip.
void draw_frame(platform::Canvas& canvas, const FrameInputs& inputs, const TileIconLookup& icons);

// Draws the dock as laid out into a fresh bitmap of its window's size, fades it to the dock's
// opacity and hands it to the dock window with the part that differs from what `shown` says the
// window was last given (all of it without `shown`); records the new frame there. Reads the dock
// and its layout, writes neither.
void present_frame(const Dock& dock, const DockLayout& layout, const PresentSettings& present,
                   platform::Desktop& desktop, platform::CanvasFactory& canvases, const TileIconLookup& icons,
                   platform::Instant now, ShownFrames* shown = nullptr);

// One dock's frame: its layout (lay_out_dock: kept in the dock, with its window rectangle and a
// free dock's anchor), then present_frame. The dock's dirty flag is cleared whether or not the
// platform could draw or update the window.
void present_dock(Dock& dock, const PresentSettings& present, platform::Desktop& desktop,
                  platform::CanvasFactory& canvases, const TileIconLookup& icons, platform::Instant now,
                  ShownFrames* shown = nullptr);

}  // namespace velora
