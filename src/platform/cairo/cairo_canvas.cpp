// The canvas handed to the renderer: calls outside a layer are drawn on the target at once; the
// calls of a layer are recorded and, at its end, shown through the factory's layer cache (or drawn
// one by one when the canvas has none).
#include "platform/cairo/cairo_canvas.h"

#include <cairo.h>

#include <new>
#include <optional>

#include "platform/cairo/cairo_draw_list.h"
#include "platform/cairo/cairo_layer_cache.h"
#include "platform/cairo/cairo_painter.h"

namespace velora::platform::cairo {

struct CanvasShared {
    explicit CanvasShared(std::shared_ptr<CairoText> texts)
        : text_owner(texts ? std::move(texts) : std::make_shared<CairoText>()), text(*text_owner) {}
    std::shared_ptr<CairoText> text_owner;
    CairoText& text;
    LayerCache layers;
};

namespace {

class CairoCanvas final : public Canvas {
  public:
    CairoCanvas(cairo_surface_t* surface, cairo_t* cr, float scale, int width, int height,
                std::shared_ptr<CanvasShared> shared, bool keep_layers)
        : surface_(surface),
          cr_(cr),
          scale_(scale),
          width_(width),
          height_(height),
          shared_(std::move(shared)),
          keep_layers_(keep_layers),
          painter_(cr, scale, shared_->text),
          layer_(scale) {
        prepare_context(cr_, scale);
    }

    ~CairoCanvas() override {
        finish_layer();
        cairo_surface_flush(surface_);
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }

    CairoCanvas(const CairoCanvas&) = delete;
    CairoCanvas& operator=(const CairoCanvas&) = delete;

    float scale() const override { return scale_; }

    void fill_round_rect(const RoundRect& shape, Color color) override {
        sink().fill_round_rect(shape, color);
    }
    void fill_round_rect_vgradient(const RoundRect& shape, float y0, float y1, Color top,
                                   Color bottom) override {
        sink().fill_round_rect_vgradient(shape, y0, y1, top, bottom);
    }
    void stroke_round_rect(const RoundRect& shape, Color color, float width) override {
        sink().stroke_round_rect(shape, color, width);
    }
    void fill_polygon(std::span<const PointF> points, Color color) override {
        sink().fill_polygon(points, color);
    }
    void fill_ellipse(const RectF& bounds, Color color) override { sink().fill_ellipse(bounds, color); }
    void stroke_arc(PointF centre, float radius, float start_deg, float sweep_deg, Color color,
                    float width) override {
        sink().stroke_arc(centre, radius, start_deg, sweep_deg, color, width);
    }
    void stroke_line(PointF a, PointF b, Color color, float width, LineCap cap) override {
        sink().stroke_line(a, b, color, width, cap);
    }
    void stroke_polyline(std::span<const PointF> points, Color color, float width) override {
        sink().stroke_polyline(points, color, width);
    }
    void draw_image(const Bitmap& image, const RectF& dest) override { sink().draw_image(image, dest); }
    void draw_text(std::string_view utf8, const RectF& bounds, const TextStyle& style) override {
        sink().draw_text(utf8, bounds, style);
    }
    void set_clip(const RectF& rect) override {
        if (depth_ == 0) {
            clip_ = rect;
        }
        sink().set_clip(rect);
    }
    void reset_clip() override {
        if (depth_ == 0) {
            clip_.reset();
        }
        sink().reset_clip();
    }

    void begin_layer() override {
        if (keep_layers_ && depth_++ == 0) {
            layer_.reset(scale_);
        }
    }

    void end_layer() override {
        if (depth_ > 0 && --depth_ == 0) {
            shared_->layers.draw(layer_, cr_, painter_, shared_->text, width_, height_, clip_);
        }
    }

    void flush() override {
        finish_layer();
        cairo_surface_flush(surface_);
    }

  private:
    Canvas& sink() { return depth_ > 0 ? static_cast<Canvas&>(layer_) : painter_; }

    // A layer still open when the frame is flushed is shown as it stands.
    void finish_layer() {
        if (depth_ > 0) {
            depth_ = 1;
            end_layer();
        }
    }

    cairo_surface_t* surface_;
    cairo_t* cr_;
    float scale_;
    int width_;
    int height_;
    std::shared_ptr<CanvasShared> shared_;
    bool keep_layers_;
    CairoPainter painter_;
    DrawList layer_;
    int depth_ = 0;
    std::optional<RectF> clip_;  // the target's, set outside layers
};

std::unique_ptr<Canvas> open_canvas(Bitmap& target, float scale, std::shared_ptr<CanvasShared> shared,
                                    bool keep_layers) noexcept {
    if (shared == nullptr || target.empty() ||
        target.pixels.size() <
            static_cast<std::size_t>(target.width) * static_cast<std::size_t>(target.height) ||
        !(scale > 0.0F)) {
        return nullptr;
    }
    auto* data = reinterpret_cast<unsigned char*>(target.pixels.data());
    cairo_surface_t* surface = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, target.width,
                                                                   target.height, target.width * 4);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_t* cr = cairo_create(surface);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        return nullptr;
    }
    auto* canvas = new (std::nothrow)
        CairoCanvas(surface, cr, scale, target.width, target.height, std::move(shared), keep_layers);
    if (canvas == nullptr) {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return std::unique_ptr<Canvas>(canvas);
}

}  // namespace

std::shared_ptr<CairoText> make_cairo_text_cache() {
    return std::make_shared<CairoText>();
}

std::size_t kept_text_layouts(const CairoText& texts) {
    return texts.kept_layouts();
}

CairoCanvasFactory::CairoCanvasFactory(std::shared_ptr<CairoText> texts)
    : shared_(std::make_shared<CanvasShared>(std::move(texts))) {}

CairoCanvasFactory::~CairoCanvasFactory() = default;

std::unique_ptr<Canvas> CairoCanvasFactory::open(Bitmap& target, float scale) noexcept {
    shared_->layers.next_frame();
    return open_canvas(target, scale, shared_, true);
}

std::size_t CairoCanvasFactory::kept_pictures() const {
    return shared_->layers.pictures();
}

std::size_t CairoCanvasFactory::kept_bytes() const {
    return shared_->layers.bytes();
}

std::size_t CairoCanvasFactory::kept_texts() const {
    return shared_->text.kept_layouts();
}

std::unique_ptr<Canvas> open_cairo_canvas(Bitmap& target, float scale,
                                          std::shared_ptr<CairoText> texts) noexcept {
    std::shared_ptr<CanvasShared> shared;
    try {
        shared = std::make_shared<CanvasShared>(std::move(texts));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return open_canvas(target, scale, std::move(shared), false);
}

bool write_png(const Bitmap& image, const char* path) noexcept {
    if (image.empty() || path == nullptr) {
        return false;
    }
    auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.pixels.data()));
    cairo_surface_t* surface = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, image.width,
                                                                   image.height, image.width * 4);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
                    cairo_surface_write_to_png(surface, path) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace velora::platform::cairo
