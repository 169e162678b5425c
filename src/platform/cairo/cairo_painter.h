// The seam's shapes and texts drawn straight onto one cairo_t, which already carries the world
// scale. The canvas handed to the renderer draws through one of these onto the target bitmap, and
// the layer cache through another onto a kept picture, so both make exactly the same pixels.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include "platform/canvas.h"

namespace velora::platform::cairo {

// Pango's context and the font families, shared by every painter of one canvas so that text calls
// share the font map's caches.
class CairoText {
  public:
    CairoText();
    ~CairoText();
    CairoText(const CairoText&) = delete;
    CairoText& operator=(const CairoText&) = delete;

    void draw(cairo_t* cr, float scale, std::string_view utf8, const RectF& bounds, const TextStyle& style);

  private:
    PangoLayout* make_layout(cairo_t* cr);

    PangoContext* pango_ = nullptr;
    PangoFontDescription* fonts_ = nullptr;
};

// Draws onto `cr` (not owned) under the world scale `scale`, which the caller has already applied
// to cr's matrix.
class CairoPainter final : public Canvas {
  public:
    CairoPainter(cairo_t* cr, float scale, CairoText& text) : cr_(cr), scale_(scale), text_(text) {}

    float scale() const override { return scale_; }
    void fill_round_rect(const RoundRect& shape, Color color) override;
    void fill_round_rect_vgradient(const RoundRect& shape, float y0, float y1, Color top,
                                   Color bottom) override;
    void stroke_round_rect(const RoundRect& shape, Color color, float width) override;
    void fill_polygon(std::span<const PointF> points, Color color) override;
    void fill_ellipse(const RectF& bounds, Color color) override;
    void stroke_arc(PointF centre, float radius, float start_deg, float sweep_deg, Color color,
                    float width) override;
    void stroke_line(PointF a, PointF b, Color color, float width, LineCap cap) override;
    void stroke_polyline(std::span<const PointF> points, Color color, float width) override;
    void draw_image(const Bitmap& image, const RectF& dest) override;
    void draw_text(std::string_view utf8, const RectF& bounds, const TextStyle& style) override;
    void set_clip(const RectF& rect) override;
    void reset_clip() override;
    void flush() override;

  private:
    bool fill_vertical_ramp(const RoundRect& shape, float y0, float y1, Color top, Color bottom);

    cairo_t* cr_;
    float scale_;
    CairoText& text_;
};

// The drawing state every cairo_t of the canvas starts from: the world scale, winding fill and
// Cairo's fastest antialiasing that keeps the Windows drawing library's quality.
void prepare_context(cairo_t* cr, float scale);

}  // namespace velora::platform::cairo
