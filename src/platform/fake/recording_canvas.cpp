#include "platform/fake/recording_canvas.h"

#include <new>

namespace velora::platform::fake {

void RecordingCanvas::fill_round_rect(const RoundRect& shape, Color color) {
    DrawCall c;
    c.op = DrawOp::FillRoundRect;
    c.shape = shape;
    c.color = color;
    calls.push_back(std::move(c));
}

void RecordingCanvas::fill_round_rect_vgradient(const RoundRect& shape, float y0, float y1, Color top,
                                                Color bottom) {
    DrawCall c;
    c.op = DrawOp::FillRoundRectGradient;
    c.shape = shape;
    c.color = top;
    c.color2 = bottom;
    c.y0 = y0;
    c.y1 = y1;
    calls.push_back(std::move(c));
}

void RecordingCanvas::stroke_round_rect(const RoundRect& shape, Color color, float width) {
    DrawCall c;
    c.op = DrawOp::StrokeRoundRect;
    c.shape = shape;
    c.color = color;
    c.width = width;
    calls.push_back(std::move(c));
}

void RecordingCanvas::fill_polygon(std::span<const PointF> points, Color color) {
    DrawCall c;
    c.op = DrawOp::FillPolygon;
    c.points.assign(points.begin(), points.end());
    c.color = color;
    calls.push_back(std::move(c));
}

void RecordingCanvas::fill_ellipse(const RectF& bounds, Color color) {
    DrawCall c;
    c.op = DrawOp::FillEllipse;
    c.shape.rect = bounds;
    c.color = color;
    calls.push_back(std::move(c));
}

void RecordingCanvas::stroke_arc(PointF centre, float radius, float start_deg, float sweep_deg, Color color,
                                 float width) {
    DrawCall c;
    c.op = DrawOp::StrokeArc;
    c.points = {centre};
    c.shape.radius = radius;
    c.y0 = start_deg;
    c.y1 = sweep_deg;
    c.color = color;
    c.width = width;
    calls.push_back(std::move(c));
}

void RecordingCanvas::stroke_line(PointF a, PointF b, Color color, float width, LineCap cap) {
    DrawCall c;
    c.op = DrawOp::StrokeLine;
    c.points = {a, b};
    c.color = color;
    c.width = width;
    c.cap = cap;
    calls.push_back(std::move(c));
}

void RecordingCanvas::stroke_polyline(std::span<const PointF> points, Color color, float width) {
    DrawCall c;
    c.op = DrawOp::StrokePolyline;
    c.points.assign(points.begin(), points.end());
    c.color = color;
    c.width = width;
    calls.push_back(std::move(c));
}

void RecordingCanvas::draw_image(const Bitmap& image, const RectF& dest) {
    DrawCall c;
    c.op = DrawOp::DrawImage;
    c.shape.rect = dest;
    c.image_width = image.width;
    c.image_height = image.height;
    calls.push_back(std::move(c));
}

void RecordingCanvas::draw_text(std::string_view utf8, const RectF& bounds, const TextStyle& style) {
    DrawCall c;
    c.op = DrawOp::DrawText;
    c.shape.rect = bounds;
    c.text = std::string(utf8);
    c.style = style;
    c.color = style.color;
    c.language = language_;
    calls.push_back(std::move(c));
}

void RecordingCanvas::set_clip(const RectF& rect) {
    DrawCall c;
    c.op = DrawOp::SetClip;
    c.shape.rect = rect;
    calls.push_back(std::move(c));
}

void RecordingCanvas::reset_clip() {
    DrawCall c;
    c.op = DrawOp::ResetClip;
    calls.push_back(std::move(c));
}

void RecordingCanvas::begin_layer() {
    layers.push_back(LayerSpan{calls.size(), LayerSpan::kOpen});
}

void RecordingCanvas::end_layer() {
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        if (it->end == LayerSpan::kOpen) {
            it->end = calls.size();
            return;
        }
    }
}

std::vector<std::string> RecordingCanvas::texts() const {
    std::vector<std::string> out;
    for (const DrawCall& c : calls) {
        if (c.op == DrawOp::DrawText) {
            out.push_back(c.text);
        }
    }
    return out;
}

namespace {

// Keeps its calls in storage shared with the factory, so a test can read them after the
// presenter has closed the canvas.
class SharedRecordingCanvas final : public Canvas {
  public:
    SharedRecordingCanvas(float scale, std::shared_ptr<std::vector<DrawCall>> sink)
        : inner_(scale), sink_(std::move(sink)) {}
    ~SharedRecordingCanvas() override { *sink_ = std::move(inner_.calls); }
    SharedRecordingCanvas(const SharedRecordingCanvas&) = delete;
    SharedRecordingCanvas& operator=(const SharedRecordingCanvas&) = delete;

    float scale() const override { return inner_.scale(); }
    void fill_round_rect(const RoundRect& s, Color c) override { inner_.fill_round_rect(s, c); }
    void fill_round_rect_vgradient(const RoundRect& s, float y0, float y1, Color t, Color b) override {
        inner_.fill_round_rect_vgradient(s, y0, y1, t, b);
    }
    void stroke_round_rect(const RoundRect& s, Color c, float w) override {
        inner_.stroke_round_rect(s, c, w);
    }
    void fill_polygon(std::span<const PointF> p, Color c) override { inner_.fill_polygon(p, c); }
    void fill_ellipse(const RectF& b, Color c) override { inner_.fill_ellipse(b, c); }
    void stroke_arc(PointF ce, float r, float s, float sw, Color c, float w) override {
        inner_.stroke_arc(ce, r, s, sw, c, w);
    }
    void stroke_line(PointF a, PointF b, Color c, float w, LineCap cap) override {
        inner_.stroke_line(a, b, c, w, cap);
    }
    void stroke_polyline(std::span<const PointF> p, Color c, float w) override {
        inner_.stroke_polyline(p, c, w);
    }
    void draw_image(const Bitmap& i, const RectF& d) override { inner_.draw_image(i, d); }
    void draw_text(std::string_view t, const RectF& b, const TextStyle& s) override {
        inner_.draw_text(t, b, s);
    }
    void set_text_language(TextLanguage l) override { inner_.set_text_language(l); }
    void set_clip(const RectF& r) override { inner_.set_clip(r); }
    void reset_clip() override { inner_.reset_clip(); }
    void begin_layer() override { inner_.begin_layer(); }
    void end_layer() override { inner_.end_layer(); }
    void flush() override { inner_.flush(); }

  private:
    RecordingCanvas inner_;
    std::shared_ptr<std::vector<DrawCall>> sink_;
};

}  // namespace

std::unique_ptr<Canvas> RecordingCanvasFactory::open(Bitmap& target, float scale) noexcept {
    (void)target;
    if (fail) {
        return nullptr;
    }
    ++opened;
    last_calls->clear();
    return std::unique_ptr<Canvas>(new (std::nothrow) SharedRecordingCanvas(scale, last_calls));
}

}  // namespace velora::platform::fake
