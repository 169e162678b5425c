/*
 * Sends each drawing call by nesting depth: at depth zero to the backend's own canvas, inside a
 * layer to a display list. When the outermost layer ends, that list goes to one of two caches,
 * which shows it and tells what it put where. Those answers build up the list of shown layers,
 * whose complete flag is cleared once pixels land that no layer accounts for. Without a cache the
 * depth never leaves zero, so layer marks do nothing and everything is drawn directly.
 */
#include "render/layers/layered_canvas.h"

namespace velora::render {

LayeredCanvas::LayeredCanvas(std::unique_ptr<LayerBackend> backend, LayerCache* cache, float scale, int width,
                             int height, LayerCache* statics)
    : backend_(std::move(backend)),
      cache_(cache),
      scale_(scale),
      width_(width),
      height_(height),
      layer_(scale),
      statics_(statics) {
    // A dock frame shows a few dozen layers: one allocation, not one per doubling.
    shown_.layers.reserve(32);
}

// For calls that leave pixels; clip changes go through sink() instead, so they do not clear the
// complete flag.
Canvas& LayeredCanvas::draw_sink() {
    if (depth_ > 0) {
        return layer_;
    }
    // Drawn on the target outside every layer: no layer accounts for these pixels.
    shown_.complete = false;
    return backend_->direct();
}

// The members still exist while this body runs, so an open layer can be drawn here; both caches
// must therefore outlive the canvas.
LayeredCanvas::~LayeredCanvas() {
    finish_layer();
}

void LayeredCanvas::fill_round_rect(const RoundRect& shape, Color color) {
    draw_sink().fill_round_rect(shape, color);
}

void LayeredCanvas::fill_round_rect_vgradient(const RoundRect& shape, float y0, float y1, Color top,
                                              Color bottom) {
    draw_sink().fill_round_rect_vgradient(shape, y0, y1, top, bottom);
}

void LayeredCanvas::stroke_round_rect(const RoundRect& shape, Color color, float width) {
    draw_sink().stroke_round_rect(shape, color, width);
}

void LayeredCanvas::fill_polygon(std::span<const PointF> points, Color color) {
    draw_sink().fill_polygon(points, color);
}

void LayeredCanvas::fill_ellipse(const RectF& bounds, Color color) {
    draw_sink().fill_ellipse(bounds, color);
}

void LayeredCanvas::stroke_arc(PointF centre, float radius, float start_deg, float sweep_deg, Color color,
                               float width) {
    draw_sink().stroke_arc(centre, radius, start_deg, sweep_deg, color, width);
}

void LayeredCanvas::stroke_line(PointF a, PointF b, Color color, float width, LineCap cap) {
    draw_sink().stroke_line(a, b, color, width, cap);
}

void LayeredCanvas::stroke_polyline(std::span<const PointF> points, Color color, float width) {
    draw_sink().stroke_polyline(points, color, width);
}

void LayeredCanvas::draw_image(const Bitmap& image, const RectF& dest) {
    draw_sink().draw_image(image, dest);
}

void LayeredCanvas::draw_text(std::string_view utf8, const RectF& bounds, const TextStyle& style) {
    draw_sink().draw_text(utf8, bounds, style);
}

// Both hear it: a layer records the language with each text, the target draws in it.
void LayeredCanvas::set_text_language(TextLanguage language) {
    layer_.set_text_language(language);
    backend_->direct().set_text_language(language);
}

void LayeredCanvas::set_clip(const RectF& rect) {
    // A clip set inside a layer is only recorded with its calls; it must not replace the target's
    // clip, which end_layer hands to the cache.
    if (depth_ == 0) {
        clip_ = rect;
    }
    sink().set_clip(rect);
}

void LayeredCanvas::reset_clip() {
    if (depth_ == 0) {
        clip_.reset();
    }
    sink().reset_clip();
}

void LayeredCanvas::begin_layer() {
    // The null test comes first, so without a cache the depth is not raised. A nested begin raises
    // it but leaves the list alone, keeping the outer layer's calls.
    if (cache_ != nullptr && depth_++ == 0) {
        layer_.reset(scale_);
        static_layer_ = false;
    }
}

// Marks inside a layer are ignored, as for begin_layer: the outer layer decides where it is kept.
void LayeredCanvas::begin_static_layer() {
    // Read before begin_layer raises the depth; a depth still at zero afterwards means there is no
    // cache and so no layer to mark.
    const bool outermost = depth_ == 0;
    begin_layer();
    if (outermost && depth_ > 0) {
        static_layer_ = statics_ != nullptr;
    }
}

void LayeredCanvas::end_layer() {
    // An end without a begin stops at the first test, so the depth cannot go negative. For begin,
    // begin, end, end the depth runs 1, 2, 1, 0 and only the last end draws.
    if (depth_ > 0 && --depth_ == 0) {
        // Neither pointer is null here: the depth rises only with cache_, and static_layer_ is set
        // only with statics_.
        LayerCache& cache = static_layer_ ? *statics_ : *cache_;
        static_layer_ = false;
        const std::optional<platform::ShownLayer> drawn =
            cache.draw(layer_, *backend_, backend_->direct(), width_, height_, clip_);
        if (!drawn) {
            shown_.complete = false;
        } else if (!rect_empty(drawn->box)) {
            shown_.layers.push_back(*drawn);
        }
    }
}

void LayeredCanvas::flush() {
    // The open layer has to reach the target before the target is flushed, or its calls would miss
    // this flush.
    finish_layer();
    backend_->direct().flush();
}

void LayeredCanvas::finish_layer() {
    if (depth_ > 0) {
        // Drops any nesting, so a single end_layer reaches zero even from depth 3. The ends that
        // still follow find depth zero and do nothing.
        depth_ = 1;
        end_layer();
    }
}

}  // namespace velora::render
