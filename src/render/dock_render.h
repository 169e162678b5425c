// One dock frame's own pictures: the body, the tiles (state colours, glow, gloss, rim, icon or
// letter avatar, action mark), the empty-dock text and the tooltip card with its arrow. The
// panels beside the dock are drawn by the panel painters before the body.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "layout/dock_layout.h"
#include "media/media_item.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "render/frame_inputs.h"

namespace velora {

// The app icon of an item, loaded on demand, in the size kept of it that suits drawing it
// `device_px` device pixels wide; nullptr when it has none (a letter avatar is drawn).
using TileIconLookup = std::function<const platform::Bitmap*(const MediaItem&, float device_px)>;

struct TileColors {
    platform::Color glow_rgb;  // no alpha of its own
    platform::Color top;
    platform::Color bottom;
};

TileColors tile_colors(PlaybackState state);

// Letter-avatar gradient (top, bottom), opaque, for avatar_index 0..5.
std::array<platform::Color, 2> avatar_colors(std::uint32_t index);

// The letter of the avatar: the first character of the trimmed name that is an ASCII letter or
// digit, or above U+00A9 and alphabetic, or above U+00B1 and numeric; else the trimmed name's
// first character; "?" for an empty name. In Unicode upper case (which may be longer).
std::string avatar_letter(std::string_view name);

// An alpha from a level product: clamped to 0..255 and truncated.
std::uint32_t level_alpha(float value);

void draw_dock_body(platform::Canvas& canvas, const DockLayout& layout);
void draw_tiles(platform::Canvas& canvas, const FrameInputs& inputs, const TileIconLookup& icons);
void draw_tooltip(platform::Canvas& canvas, const FrameInputs& inputs);

// The empty dock's text: one line across a horizontal dock; in a vertical dock Chinese text is
// stacked a character per cell and other text wraps.
void draw_empty_text(platform::Canvas& canvas, const DockLayout& layout, float expand, Language language);

}  // namespace velora
