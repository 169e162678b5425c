// Where a dragged dock goes: the body follows the pointer, held at the same spot it was grabbed,
// and docks to a work-area edge when the pointer comes within the snap distance of it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "config/settings.h"
#include "layout/dock.h"
#include "media/media_item.h"
#include "platform/desktop.h"
#include "platform/display.h"

namespace velora {

// GTK's default, used where the desktop has no setting; on Windows the system always answers.
inline constexpr std::int32_t kDefaultDragThreshold = 8;
// Above this a reported threshold is not a setting anyone chose (a dock could then never be moved):
// the default applies instead, as for a value below 1.
inline constexpr std::int32_t kMaxDragThreshold = 256;

// The threshold a press uses: the desktop's per axis where it is within 1..kMaxDragThreshold,
// else the default.
platform::DragThreshold effective_drag_threshold(std::optional<platform::DragThreshold> reported);

// The pending part of a dock drag pressed at `press`.
PendingDrag pending_drag(platform::Point press, platform::DragThreshold threshold);

// True once the pointer is more than the threshold away from the press along either axis.
bool beyond_drag_threshold(const PendingDrag& pending, platform::Point cursor);

// round(max(scale, 0.5) x 28) device pixels, at least 1.
std::int32_t snap_distance(float scale);

// The edge the pointer docks to, or none: the nearest edge within `snap`, ties going to left over
// right, left or right over top, and any earlier edge over bottom.
Placement snap_placement(platform::Point cursor, const ScreenRect& work_area, std::int32_t snap);

struct DragInput {
    std::span<const MediaItem> tiles;
    std::uint64_t scroll = 0;
    float scale = 1.0F;
    bool vertical_setting = false;
    ScreenRect work_area;
    platform::Point cursor;
    std::int32_t grab_x = 0;  // pointer minus body centre at the press, device pixels
    std::int32_t grab_y = 0;
};

struct DragTarget {
    std::int32_t x = 0;  // top-left corner of the body on the screen
    std::int32_t y = 0;
    Placement placement = Placement::None;
    friend bool operator==(const DragTarget&, const DragTarget&) = default;
};

// The body is measured fully expanded, whatever the dock's activity, so that it does not change
// size under the pointer; at the left and right edges it is always the vertical body.
DragTarget drag_target(const DragInput& input);

}  // namespace velora
