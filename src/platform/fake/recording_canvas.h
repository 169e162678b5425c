// A Canvas that draws nothing and remembers every call, for tests that check what the renderer
// asked for (colours, rectangles, texts, order) independently of any rasteriser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/fake/estimated_text_measure.h"

namespace velora::platform::fake {

enum class DrawOp : std::uint8_t {
    FillRoundRect,
    FillRoundRectGradient,
    StrokeRoundRect,
    FillPolygon,
    FillEllipse,
    StrokeArc,
    StrokeLine,
    StrokePolyline,
    DrawImage,
    DrawText,
    SetClip,
    ResetClip,
};

// One recorded call; only the fields its op uses are meaningful.
struct DrawCall {
    DrawOp op = DrawOp::FillRoundRect;
    RoundRect shape;     // round-rect ops; also the rectangle of ellipse, image, text and clip
    Color color = 0;     // solid colour, stroke colour, text colour, gradient top
    Color color2 = 0;    // gradient bottom
    float y0 = 0.0F;     // gradient start y; arc start angle
    float y1 = 0.0F;     // gradient end y; arc sweep
    float width = 0.0F;  // pen width; arc radius is in shape.radius
    LineCap cap = LineCap::Round;
    std::vector<PointF> points;  // polygon, polyline, line ends, arc centre
    std::string text;
    TextStyle style;
    TextLanguage language = TextLanguage::English;  // of a text, as set when it was drawn
    std::int32_t image_width = 0;
    std::int32_t image_height = 0;
};

class RecordingCanvas final : public Canvas {
  public:
    explicit RecordingCanvas(float scale = 1.0F) : scale_(scale) {}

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
    void begin_layer() override;
    void end_layer() override;
    void flush() override { ++flushes; }

    // The calls [first, end) of one layer; end is kOpen while the layer is open.
    struct LayerSpan {
        static constexpr std::size_t kOpen = static_cast<std::size_t>(-1);
        std::size_t first = 0;
        std::size_t end = kOpen;
        friend bool operator==(const LayerSpan&, const LayerSpan&) = default;
    };

    std::vector<DrawCall> calls;
    // Every layer marked, in the order opened (inner ones too).
    std::vector<LayerSpan> layers;
    int flushes = 0;

    // The texts drawn, in order.
    std::vector<std::string> texts() const;

  private:
    float scale_;
    TextLanguage language_ = TextLanguage::English;
};

// Hands out recording canvases and keeps the last one's calls; `fail` makes open() refuse.
class RecordingCanvasFactory final : public CanvasFactory {
  public:
    std::unique_ptr<Canvas> open(Bitmap& target, float scale) noexcept override;
    TextMeasure* text_measure() noexcept override { return &measure; }

    EstimatedTextMeasure measure;
    bool fail = false;
    int opened = 0;
    // Calls of the most recently closed or still open canvas.
    std::shared_ptr<std::vector<DrawCall>> last_calls = std::make_shared<std::vector<DrawCall>>();
};

}  // namespace velora::platform::fake
