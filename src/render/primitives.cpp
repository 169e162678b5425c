/*
 * Screens drawing requests before they reach the platform canvas. Most calls end here when the
 * colour has zero alpha, and shapes with too few points or no area are dropped as well; what
 * remains is passed on with the pen widths and caps filled in. The rounded rectangle calls share
 * one path builder, so fills, strokes and gradients agree on which sizes are drawable and how
 * round a corner can get.
 */
#include "render/primitives.h"

#include <algorithm>

namespace velora {

using platform::Canvas;
using platform::Color;
using platform::color_alpha;
using platform::RoundRect;

std::optional<RoundRect> round_rect_path(float x, float y, float w, float h, float radius) {
    // Written as a negated test so that a NaN size is refused too.
    if (!(w > 0.0F) || !(h > 0.0F)) {
        return std::nullopt;
    }
    float r = std::max(radius, 0.0F);
    // A 100 by 20 rectangle asked for radius 16 gets 10, half its height.
    r = std::min({r, w / 2.0F, h / 2.0F});
    return RoundRect{RectF{x, y, w, h}, r};
}

void fill_round_rect(Canvas& canvas, float x, float y, float w, float h, float radius, Color color) {
    if (color_alpha(color) == 0) {
        return;
    }
    if (auto path = round_rect_path(x, y, w, h, radius)) {
        canvas.fill_round_rect(*path, color);
    }
}

void stroke_round_rect(Canvas& canvas, float x, float y, float w, float h, float radius, Color color,
                       float width) {
    if (color_alpha(color) == 0) {
        return;
    }
    if (auto path = round_rect_path(x, y, w, h, radius)) {
        canvas.stroke_round_rect(*path, color, width);
    }
}

void fill_round_rect_vgradient(Canvas& canvas, float x, float y, float w, float h, float radius, Color top,
                               Color bottom) {
    // Alpha is not tested here: with one end transparent, the other can still show.
    if (auto path = round_rect_path(x, y, w, h, radius)) {
        canvas.fill_round_rect_vgradient(*path, y, y + h, top, bottom);
    }
}

void fill_polygon(Canvas& canvas, std::span<const PointF> points, Color color) {
    // Fewer than three points enclose no area.
    if (color_alpha(color) == 0 || points.size() < 3) {
        return;
    }
    canvas.fill_polygon(points, color);
}

void stroke_arc(Canvas& canvas, float cx, float cy, float radius, float start_deg, float sweep_deg,
                Color color) {
    if (color_alpha(color) == 0) {
        return;
    }
    canvas.stroke_arc(PointF{cx, cy}, radius, start_deg, sweep_deg, color, 1.8F);
}

void stroke_line(Canvas& canvas, float x1, float y1, float x2, float y2, Color color, float width) {
    if (color_alpha(color) == 0) {
        return;
    }
    // Round caps reach half the pen width beyond each end point; plain_line uses flat caps and
    // stops at the points.
    canvas.stroke_line(PointF{x1, y1}, PointF{x2, y2}, color, width, platform::LineCap::Round);
}

void stroke_polyline(Canvas& canvas, std::span<const PointF> points, Color color, float width) {
    // A single point has no segment to stroke.
    if (color_alpha(color) == 0 || points.size() < 2) {
        return;
    }
    canvas.stroke_polyline(points, color, width);
}

void plain_line(Canvas& canvas, float x1, float y1, float x2, float y2, Color color) {
    if (color_alpha(color) == 0) {
        return;
    }
    canvas.stroke_line(PointF{x1, y1}, PointF{x2, y2}, color, 1.0F, platform::LineCap::Flat);
}

void fill_ellipse(Canvas& canvas, float x, float y, float w, float h, Color color) {
    if (color_alpha(color) == 0) {
        return;
    }
    canvas.fill_ellipse(RectF{x, y, w, h}, color);
}

void fill_circle(Canvas& canvas, float cx, float cy, float radius, Color color) {
    // Converts centre and radius to the bounding box: centre 10 with radius 4 starts at 6 and is 8
    // wide. The alpha test is left to fill_ellipse.
    fill_ellipse(canvas, cx - radius, cy - radius, 2.0F * radius, 2.0F * radius, color);
}

void draw_text(Canvas& canvas, std::string_view utf8, const RectF& rect, float size, bool bold, Color color,
               platform::TextAlign align, bool wrap) {
    if (utf8.empty() || color_alpha(color) == 0) {
        return;
    }
    canvas.draw_text(utf8, rect, platform::TextStyle{size, bold, color, align, wrap});
}

}  // namespace velora
