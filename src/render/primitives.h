// The drawing primitives every dock, panel and page picture is made of. Each decides what to
// draw (alpha-0 skips, radius limits, fixed pen widths and caps) and hands the result to the
// platform Canvas, so every backend draws the same picture from the same calls.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "layout/dock_layout.h"
#include "platform/canvas.h"

namespace velora {

// No figure when w <= 0 or h <= 0; the radius is max(radius, 0) limited to w/2 and h/2, so an
// oversized radius gives a capsule and 0 a sharp rectangle.
std::optional<platform::RoundRect> round_rect_path(float x, float y, float w, float h, float radius);

void fill_round_rect(platform::Canvas& canvas, float x, float y, float w, float h, float radius,
                     platform::Color color);
void stroke_round_rect(platform::Canvas& canvas, float x, float y, float w, float h, float radius,
                       platform::Color color, float width);
// Top colour at y, bottom colour at y + h, repeating beyond; runs whatever the alphas.
void fill_round_rect_vgradient(platform::Canvas& canvas, float x, float y, float w, float h, float radius,
                               platform::Color top, platform::Color bottom);
// Three to eight points; further points are ignored.
void fill_polygon(platform::Canvas& canvas, std::span<const PointF> points, platform::Color color);
// Pen width 1.8.
void stroke_arc(platform::Canvas& canvas, float cx, float cy, float radius, float start_deg, float sweep_deg,
                platform::Color color);
void stroke_line(platform::Canvas& canvas, float x1, float y1, float x2, float y2, platform::Color color,
                 float width);
// Up to eight points.
void stroke_polyline(platform::Canvas& canvas, std::span<const PointF> points, platform::Color color,
                     float width);
// Separators and highlight lines: width 1, flat caps.
void plain_line(platform::Canvas& canvas, float x1, float y1, float x2, float y2, platform::Color color);
void fill_ellipse(platform::Canvas& canvas, float x, float y, float w, float h, platform::Color color);
// Circle helper over fill_ellipse.
void fill_circle(platform::Canvas& canvas, float cx, float cy, float radius, platform::Color color);

void draw_text(platform::Canvas& canvas, std::string_view utf8, const RectF& rect, float size, bool bold,
               platform::Color color, platform::TextAlign align, bool wrap);

// The language the canvas shapes texts in for an interface language.
constexpr platform::TextLanguage text_language(Language language) {
    return language == Language::English ? platform::TextLanguage::English : platform::TextLanguage::Chinese;
}

// The calls made while one of these lives form one layer of the canvas (a panel, a tile, the
// tooltip), which the canvas may show from a kept picture when the same calls come again.
class CanvasLayer {
  public:
    enum class Kind : std::uint8_t { Ordinary, Static };
    explicit CanvasLayer(platform::Canvas& canvas, Kind kind = Kind::Ordinary) : canvas_(canvas) {
        if (kind == Kind::Static) {
            canvas_.begin_static_layer();
        } else {
            canvas_.begin_layer();
        }
    }
    ~CanvasLayer() { canvas_.end_layer(); }
    CanvasLayer(const CanvasLayer&) = delete;
    CanvasLayer& operator=(const CanvasLayer&) = delete;

  private:
    platform::Canvas& canvas_;
};

}  // namespace velora
