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
    const DockLayout layout = layout_dock(in.tiles, in.scroll, DockPanel::none(), 1.0F,
                                          vertical ? Side::Right : Side::Above, vertical);
    return {pixels::round_size_px(layout.body.width, in.scale),
            pixels::round_size_px(layout.body.height, in.scale)};
}

// v limited to [lo, max(lo, hi - size)].
std::int64_t limit(std::int64_t v, std::int64_t lo, std::int64_t hi, std::int64_t size) {
    if (v < lo) {
        return lo;
    }
    return std::min(v, std::max(lo, hi - size));
}

}  // namespace

std::int32_t snap_distance(float scale) {
    const double s = std::round(static_cast<double>(std::max(scale, 0.5F)) * 28.0);
    return std::max(pixels::saturate(s), 1);
}

Placement snap_placement(platform::Point cursor, const platform::ScreenRect& work_area, std::int32_t snap) {
    // 64-bit: a pointer far off a display must not wrap into a near edge.
    const std::int64_t dl = std::int64_t{cursor.x} - work_area.left;
    const std::int64_t dr = std::int64_t{work_area.right} - cursor.x;
    const std::int64_t dt = std::int64_t{cursor.y} - work_area.top;
    const std::int64_t db = std::int64_t{work_area.bottom} - cursor.y;
    const std::int64_t s = snap;

    Placement placement = Placement::None;
    std::int64_t d = 0;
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
    const bool vertical =
        placement == Placement::Left || placement == Placement::Right || in.vertical_setting;
    const BodyPixels body = body_pixels(in, vertical);

    const std::int64_t l = in.work_area.left;
    const std::int64_t t = in.work_area.top;
    const std::int64_t r = in.work_area.right;
    const std::int64_t b = in.work_area.bottom;
    const std::int64_t x = std::int64_t{in.cursor.x} - in.grab_x - body.width / 2;
    const std::int64_t y = std::int64_t{in.cursor.y} - in.grab_y - body.height / 2;
    std::int64_t px = limit(x, l, r, body.width);
    std::int64_t py = limit(y, t, b, body.height);
    switch (placement) {
        case Placement::Left:
            px = l;
            break;
        case Placement::Right:
            px = r - body.width;
            break;
        case Placement::Top:
            py = t;
            break;
        case Placement::Bottom:
            py = b - body.height;
            break;
        case Placement::None:
            break;
    }
    return {pixels::saturate(static_cast<double>(px)), pixels::saturate(static_cast<double>(py)), placement};
}

}  // namespace velora
