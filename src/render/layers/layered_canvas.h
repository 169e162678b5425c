// The canvas a backend hands to the renderer: calls outside a layer are drawn on the target at
// once; the calls of a layer are recorded in a display list and, at its end, shown through a layer
// cache (from a kept picture, or call by call) or, without a cache, drawn one by one. Both canvas
// backends are this one canvas over their own direct drawing and pictures.
#pragma once

#include <memory>
#include <optional>

#include "render/layers/draw_list.h"
#include "render/layers/layer_cache.h"

namespace velora::render {

// A backend's drawing onto one target: the canvas that draws each call there, and the pictures.
class LayerBackend : public LayerPainter {
  public:
    virtual Canvas& direct() = 0;
};

class LayeredCanvas final : public Canvas {
  public:
    // `cache` may be null (every layer drawn call by call); it must outlive the canvas. The target
    // is width x height device pixels. `statics`, when given (with a cache), shows the static layers:
    // the session's store, which keeps their pictures from the first drawing on.
    LayeredCanvas(std::unique_ptr<LayerBackend> backend, LayerCache* cache, float scale, int width,
                  int height, LayerCache* statics = nullptr);
    ~LayeredCanvas() override;
    LayeredCanvas(const LayeredCanvas&) = delete;
    LayeredCanvas& operator=(const LayeredCanvas&) = delete;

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
    void set_text_language(TextLanguage language) override;
    void set_clip(const RectF& rect) override;
    void reset_clip() override;
    void begin_layer() override;
    void begin_static_layer() override;
    void end_layer() override;
    void flush() override;
    // Every layer shown, in order; incomplete once anything was drawn outside a layer or without a
    // cache.
    const platform::ShownLayers* shown_layers() const override { return &shown_; }

  private:
    Canvas& sink() { return depth_ > 0 ? static_cast<Canvas&>(layer_) : backend_->direct(); }
    Canvas& draw_sink();
    // A layer still open when the frame is flushed is shown as it stands.
    void finish_layer();

    std::unique_ptr<LayerBackend> backend_;
    LayerCache* cache_;
    float scale_;
    int width_;
    int height_;
    DrawList layer_;
    LayerCache* statics_;
    int depth_ = 0;
    bool static_layer_ = false;  // the open layer goes to statics_
    std::optional<RectF> clip_;  // the target's, set outside layers
    platform::ShownLayers shown_;
};

}  // namespace velora::render
