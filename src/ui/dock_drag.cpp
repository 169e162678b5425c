/*
 * Turns pointer positions during a dock drag into the body's corner and edge. A press is recorded
 * with its threshold, and once beyond_drag_threshold reports true, drag_target works out each new
 * position. No state is kept between calls.
 */
#include "ui/dock_drag.h"

#include <algorithm>
#include <cmath>

#include "layout/dock_layout.h"
#include "layout/pixels.h"

namespace velora {

namespace {

struct BodyPixels {
    std::int64_t width = 1;
    std::int64_t height = 1;
};

BodyPixels body_pixels(const DragInput& in, bool vertical) {
    // Laid out at scale 1 and then converted to device pixels, with no panel open.
    const DockLayout layout = layout_dock(in.tiles, in.scroll, DockPanel::none(), 1.0F,
                                          vertical ? Side::Right : Side::Above, vertical);
    return {pixels::round_size_px(layout.body.width, in.scale),
            pixels::round_size_px(layout.body.height, in.scale)};
}

// Each axis is judged alone, so a reported 4 by 0 becomes 4 by 8.
std::int32_t threshold_axis(std::int32_t reported) {
    return reported >= 1 && reported <= kMaxDragThreshold ? reported : kDefaultDragThreshold;
}

}  // namespace

platform::DragThreshold effective_drag_threshold(std::optional<platform::DragThreshold> reported) {
    if (!reported) {
        return {kDefaultDragThreshold, kDefaultDragThreshold};
    }
    return {threshold_axis(reported->x), threshold_axis(reported->y)};
}

PendingDrag pending_drag(platform::Point press, platform::DragThreshold threshold) {
    return {press.x, press.y, threshold.x, threshold.y};
}

bool beyond_drag_threshold(const PendingDrag& pending, platform::Point cursor) {
    // 64-bit: a pointer far off every display must not wrap back inside the threshold.
    const std::int64_t dx = std::int64_t{cursor.x} - pending.press_x;
    const std::int64_t dy = std::int64_t{cursor.y} - pending.press_y;
    // Strictly more: with a threshold of 8 and a press at 100, 108 is still a click and 109 a
    // drag.
    return (dx < 0 ? -dx : dx) > pending.threshold_x || (dy < 0 ? -dy : dy) > pending.threshold_y;
}

std::int32_t snap_distance(float scale) {
    // A scale of 1.5 gives 42 pixels, and 0.25 counts as 0.5 and gives 14.
    const double s = std::round(static_cast<double>(std::max(scale, 0.5F)) * 28.0);
    return std::max(pixels::saturate(s), 1);
}

Placement snap_placement(platform::Point cursor, const ScreenRect& work_area, std::int32_t snap) {
    // 64-bit: a pointer far off a display must not wrap into a near edge.
    const std::int64_t dl = std::int64_t{cursor.x} - work_area.left;
    const std::int64_t dr = std::int64_t{work_area.right} - cursor.x;
    const std::int64_t dt = std::int64_t{cursor.y} - work_area.top;
    const std::int64_t db = std::int64_t{work_area.bottom} - cursor.y;
    const std::int64_t s = snap;

    Placement placement = Placement::None;
    std::int64_t d = 0;
    // Distances past an edge are negative and still dock. With a snap of 28, a pointer 10 from the
    // left and 5 from the top first takes left, then top replaces it because 5 is less than 10.
    if (dl <= s && dl <= dr) {
        placement = Placement::Left;
        d = dl;
    } else if (dr <= s) {
        placement = Placement::Right;
        d = dr;
    }
    if (dt <= s && (placement == Placement::None || dt < d)) {
        placement = Placement::Top;
        d = dt;
    }
    if (db <= s && (placement == Placement::None || db < d)) {
        placement = Placement::Bottom;
    }
    return placement;
}

DragTarget drag_target(const DragInput& in) {
    const Placement placement = snap_placement(in.cursor, in.work_area, snap_distance(in.scale));
    // The edge must be known first, since it decides the orientation and with it the body size.
    const BodyPixels body = body_pixels(in, dock_is_vertical(placement, in.vertical_setting));
    // Pointer less grab offset is the body's centre; half the size less is its corner, which
    // place_body then fits to the work area and edge.
    const std::int64_t x = std::int64_t{in.cursor.x} - in.grab_x - body.width / 2;
    const std::int64_t y = std::int64_t{in.cursor.y} - in.grab_y - body.height / 2;
    const BodyOrigin origin = place_body(x, y, body.width, body.height, in.work_area, placement);
    return {pixels::saturate(static_cast<double>(origin.x)), pixels::saturate(static_cast<double>(origin.y)),
            placement};
}

}  // namespace velora
