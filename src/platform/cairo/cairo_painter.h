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
#include "render/layers/layer_cache.h"
#include "render/layers/text_key.h"

namespace velora::platform::cairo {

// Pango's contexts and the font families, shared by every painter of one canvas factory, and the
// texts they shaped: a text drawn again with the same content, style, box and scale is shown from
// its kept layout instead of being itemised, shaped and broken into lines anew.
class CairoText {
  public:
    // Layouts kept, and the scale and language pairs (one Pango context each) kept at once.
    static constexpr std::size_t kMaxLayouts = 384;
    static constexpr std::size_t kMaxContexts = 8;

    CairoText();
    ~CairoText();
    CairoText(const CairoText&) = delete;
    CairoText& operator=(const CairoText&) = delete;

    void draw(cairo_t* cr, float scale, TextLanguage language, std::string_view utf8, const RectF& bounds,
              const TextStyle& style);
    // The width of `utf8` on one line as draw would shape it (layout units), from the same cache.
    float width(std::string_view utf8, float size, bool bold, TextLanguage language, float scale);

    std::size_t kept_layouts() const { return layouts_.size(); }

    // The pictures of static layers (a panel's frame, a page's fixed text), kept with the shaped
    // texts for the session and shared by every canvas factory over them: a panel opened again at
    // the same scale, language and size composites them instead of filling and shaping anew. As in
    // a frame's layer cache, a picture is made the second time the same calls come (the panel's
    // second frame), so the first drawing costs no more than before.
    render::LayerCache& static_layers() { return static_layers_; }
    std::size_t kept_static_pictures() const { return static_layers_.pictures(); }

  private:
    struct Unref {
        void operator()(gpointer object) const { g_object_unref(object); }
    };
    struct ScaleContext {
        float scale = 0.0F;
        TextLanguage language = TextLanguage::English;
        std::unique_ptr<PangoContext, Unref> context;
    };
    struct Shaped {
        std::unique_ptr<PangoLayout, Unref> layout;  // null: nothing to show (no whole line fits)
        double height = 0.0;                         // of the text, layout units
        double width = 0.0;
    };

    // `cr` may be null (measuring): the context is then made over a scratch surface at `scale`.
    PangoContext* context_for(cairo_t* cr, float scale, TextLanguage language);
    const Shaped* shaped(cairo_t* cr, render::TextKey key, std::string_view utf8, const TextStyle& style);
    Shaped shape(PangoContext* context, const render::TextKey& key, std::string_view utf8,
                 const TextStyle& style);

    PangoFontDescription* fonts_[2] = {nullptr, nullptr};  // by TextLanguage
    std::vector<ScaleContext> contexts_;                   // most recently used last
    render::BoundedCache<render::TextKey, Shaped, render::TextKeyHash> layouts_{kMaxLayouts};
    // A page fills 3.6 MB at scale 2; room for the two static layers of the largest one.
    static constexpr std::size_t kMaxStaticPictureBytes = std::size_t{4} << 20;
    static constexpr std::size_t kMaxStaticBytes = 2 * kMaxStaticPictureBytes + (std::size_t{1} << 20);
    // Never told of frames: a picture stays until the bounds push it out.
    render::LayerCache static_layers_{kMaxStaticBytes, kMaxStaticPictureBytes};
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
    void set_text_language(TextLanguage language) override { language_ = language; }
    void set_clip(const RectF& rect) override;
    void reset_clip() override;
    void flush() override;

  private:
    bool fill_vertical_ramp(const RoundRect& shape, float y0, float y1, Color top, Color bottom);

    cairo_t* cr_;
    float scale_;
    CairoText& text_;
    TextLanguage language_ = TextLanguage::English;
};

// The drawing state every cairo_t of the canvas starts from: the world scale, winding fill and
// Cairo's fastest antialiasing that keeps the Windows drawing library's quality.
void prepare_context(cairo_t* cr, float scale);

}  // namespace velora::platform::cairo
