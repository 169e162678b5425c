// The calls of one layer, kept so that they can be compared with a later layer's, bounded and
// drawn later onto any canvas: the display list both canvases record their layers in. Images are referred to while the layer is being drawn and copied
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

namespace velora::render {

using platform::Bitmap;
using platform::Canvas;
using platform::Color;
using platform::LineCap;
using platform::RoundRect;
using platform::TextAlign;
using platform::TextLanguage;
using platform::TextStyle;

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
    TextLanguage language = TextLanguage::English;  // a text's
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

// Where a layer's picture goes: the pixels its calls can touch (antialiasing included), and the
// box's corner in layout units, a whole number of them. Pango places glyphs differently when the
// origin moves by a fraction of a layout unit, so the corner is both a whole number of units and a
// whole number of pixels from the target's: at scale 1.5 every third pixel.
struct LayerPlace {
    DeviceBox box;
    PointF origin;
    DeviceBox ink;  // the pixels the calls' figures reach, without the box's margin and rounding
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
    // Kept across reset: the language is the canvas's state, not the layer's.
    void set_text_language(TextLanguage language) override { language_ = language; }
    void set_clip(const RectF& rect) override;
    void reset_clip() override;
    void flush() override {}

    // Makes every call again, in order, on `onto`.
    void replay(Canvas& onto) const;

    bool empty() const { return commands_.empty(); }
    bool changes_clip() const { return changes_clip_; }
    // Where the calls draw; nullopt when nowhere, or when no small whole number of units spans
    // whole pixels at the list's scale.
    std::optional<LayerPlace> place() const;
    // A quick digest of everything but the coordinates, for finding candidates: lists that are the
    // same wherever they lie have equal digests, not the reverse.
    std::uint64_t digest() const;
    // Same scale, and the same calls once moved by -origin as `kept` (a kept copy, in its own
    // place), coordinates within 1/1024 unit; icons with the same pixels.
    bool same_calls(PointF origin, const DrawList& kept) const;
    // Bytes held, images apart.
    std::size_t bytes() const;

    // A copy moved by -origin that owns its images; `share` hands out a kept copy of an image (so
    // that pictures drawing the same icon share it). Without `share` the copy only names each image
    // by the bitmap it came from and its size: enough to tell a layer seen before, not to draw or
    // to prove a match (same_calls then trusts the bitmap's address).
    using ImageSharer = std::function<std::shared_ptr<const Bitmap>(const Bitmap&)>;
    DrawList kept_copy(PointF origin, const ImageSharer& share) const;

  private:
    struct Image {
        const Bitmap* live = nullptr;        // the caller's, while the layer is drawn
        std::shared_ptr<const Bitmap> kept;  // a copy, once the list is kept
        const Bitmap* source = nullptr;      // named only (never read), in a copy without images
        int width = 0;
        int height = 0;
        bool readable() const { return kept != nullptr || live != nullptr; }
        const Bitmap& get() const { return kept ? *kept : *live; }
    };

    DrawCommand& push(DrawKind kind);
    void push_points(DrawCommand& c, std::span<const PointF> points);

    float scale_;
    TextLanguage language_ = TextLanguage::English;
    bool changes_clip_ = false;
    std::vector<DrawCommand> commands_;
    std::vector<PointF> points_;
    std::string text_;
    std::vector<Image> images_;
};

}  // namespace velora::render
