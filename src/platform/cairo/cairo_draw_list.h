// The calls of one layer, kept so that they can be compared with a later layer's, bounded and
// drawn later onto any canvas. Images are referred to while the layer is being drawn and copied
// (once per distinct picture, see LayerCache) only when the list is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace velora::platform::cairo {

enum class DrawKind : std::uint8_t {
    FillRoundRect,
    FillGradient,
    StrokeRoundRect,
    FillPolygon,
    FillEllipse,
    StrokeArc,
    StrokeLine,
    StrokePolyline,
    Image,
    Text,
    SetClip,
    ResetClip,
};

// One call; the fields its kind does not use stay zero so that whole commands compare.
struct DrawCommand {
    DrawKind kind = DrawKind::FillRoundRect;
    LineCap cap = LineCap::Round;
    TextAlign align = TextAlign::Near;
    bool bold = false;
    bool wrap = false;
    RoundRect shape;          // round-rect figures; the rectangle of ellipse, image, text and clip
    Color color = 0;          // solid, stroke, text or top colour
    Color color2 = 0;         // bottom colour
    float a = 0.0F;           // gradient y0, arc start, text size
    float b = 0.0F;           // gradient y1, arc sweep
    float width = 0.0F;       // pen width; the arc's radius is shape.radius
    std::uint32_t first = 0;  // first point, first text byte or image index
    std::uint32_t count = 0;  // points or text bytes
    friend bool operator==(const DrawCommand&, const DrawCommand&) = default;
};

// A pixel rectangle of the target.
struct DeviceBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class DrawList final : public Canvas {
  public:
    explicit DrawList(float scale = 1.0F) : scale_(scale) {}

    // Empties the list for a new layer at `scale`, keeping its storage.
    void reset(float scale);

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
    void flush() override {}

    // Makes every call again, in order, on `onto`.
    void replay(Canvas& onto) const;

    bool empty() const { return commands_.empty(); }
    bool changes_clip() const { return changes_clip_; }
    // A quick digest for finding candidates; equal lists have equal digests, not the reverse.
    std::uint64_t digest() const;
    // The pixels of a width x height target the calls can touch at the list's scale (antialiasing
    // included), its corner a whole number of layout units from the target's; nullopt when none,
    // or when no small whole number of units spans whole pixels at the list's scale.
    std::optional<DeviceBox> device_bounds(int width, int height) const;
    // Bytes held, images apart.
    std::size_t bytes() const;

    // A copy that owns its images; `share` hands out a kept copy of an image (so that pictures
    // drawing the same icon share it).
    using ImageSharer = std::function<std::shared_ptr<const Bitmap>(const Bitmap&)>;
    DrawList kept_copy(const ImageSharer& share) const;

    // Same calls, same scale, images with the same pixels.
    friend bool operator==(const DrawList& x, const DrawList& y);

  private:
    struct Image {
        const Bitmap* live = nullptr;        // the caller's, while the layer is drawn
        std::shared_ptr<const Bitmap> kept;  // a copy, once the list is kept
        const Bitmap& get() const { return kept ? *kept : *live; }
    };

    DrawCommand& push(DrawKind kind);
    void push_points(DrawCommand& c, std::span<const PointF> points);

    float scale_;
    bool changes_clip_ = false;
    std::vector<DrawCommand> commands_;
    std::vector<PointF> points_;
    std::string text_;
    std::vector<Image> images_;
};

}  // namespace velora::platform::cairo
