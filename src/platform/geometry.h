// Points and rectangles in layout units, shared by the layout, the renderer and the canvas seam so
// that a rectangle laid out once is drawn and hit-tested as it stands, with no conversion between.
#pragma once

namespace velora {

struct PointF {
    float x = 0.0F;
    float y = 0.0F;
    friend bool operator==(const PointF&, const PointF&) = default;
};

struct RectF {
    float x = 0.0F;
    float y = 0.0F;
    float width = 0.0F;
    float height = 0.0F;

    float right() const { return x + width; }
    float bottom() const { return y + height; }
    PointF centre() const { return {x + width / 2.0F, y + height / 2.0F}; }
    // Inclusive on both ends, as every hit test is.
    bool contains(PointF p) const { return x <= p.x && p.x <= x + width && y <= p.y && p.y <= y + height; }
    friend bool operator==(const RectF&, const RectF&) = default;
};

}  // namespace velora
