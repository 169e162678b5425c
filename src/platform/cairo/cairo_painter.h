// The seam's shapes and texts drawn straight onto one cairo_t, which already carries the world
// scale. The canvas handed to the renderer draws through one of these onto the target bitmap, and
// the layer cache through another onto a kept picture, so both make exactly the same pixels.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>
#include <vector>

#include "platform/canvas.h"
#include "render/layers/bounded_cache.h"
#include "render/layers/text_key.h"

namespace velora::platform::cairo {

// Pango's contexts and the font families, shared by every painter of one canvas factory, and the
// texts they shaped: a text drawn again with the same content, style, box and scale is shown from
// its kept layout instead of being itemised, shaped and broken into lines anew.
class CairoText {
  public:
    // Layouts kept, and the scales (one Pango context each) kept at once.
    static constexpr std::size_t kMaxLayouts = 384;
    static constexpr std::size_t kMaxScales = 4;

    CairoText();
    ~CairoText();
    CairoText(const CairoText&) = delete;
    CairoText& operator=(const CairoText&) = delete;

    void draw(cairo_t* cr, float scale, std::string_view utf8, const RectF& bounds, const TextStyle& style);

    std::size_t kept_layouts() const { return layouts_.size(); }

  private:
    struct Unref {
        void operator()(gpointer object) const { g_object_unref(object); }
    };
    struct ScaleContext {
        float scale = 0.0F;
        std::unique_ptr<PangoContext, Unref> context;
    };
    struct Shaped {
        std::unique_ptr<PangoLayout, Unref> layout;  // null: nothing to show (no whole line fits)
        double height = 0.0;                         // of the text, layout units
    };

    PangoContext* context_for(cairo_t* cr, float scale);
    Shaped shape(PangoContext* context, const render::TextKey& key, std::string_view utf8,
                 const TextStyle& style);

    PangoFontDescription* fonts_ = nullptr;
    std::vector<ScaleContext> contexts_;  // most recently used last
    render::BoundedCache<render::TextKey, Shaped, render::TextKeyHash> layouts_{kMaxLayouts};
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
