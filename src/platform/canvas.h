// The drawing seam: the platform half of the renderer's primitives. A Canvas draws anti-aliased
// shapes and text into one premultiplied Bitmap under a world scale, so callers work in layout
// units and one unit becomes `scale` device pixels. The rules that decide what to draw (alpha-0
// skips, radius clamping, pen widths of the named primitives) live in src/render; a Canvas only
// draws exactly what it is told, and draws nothing when a platform object cannot be made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"
#include "platform/geometry.h"

namespace velora::platform {

// 0xAARRGGBB, not premultiplied; the canvas premultiplies.
using Color = std::uint32_t;

inline constexpr std::uint8_t color_alpha(Color c) {
    return static_cast<std::uint8_t>(c >> 24);
}
inline constexpr Color with_alpha(Color rgb, std::uint32_t alpha) {
    return ((alpha & 0xFFU) << 24) | (rgb & 0x00FFFFFFU);
}

using velora::PointF;
using velora::RectF;
using velora::ScreenRect;

// A rounded-rectangle figure whose radius is already limited to half the shorter side. The canvas
// traces it as four quarter arcs of diameter 2r in the order top-left (from 180 degrees), top-right
// (270), bottom-right (0), bottom-left (90) and closes the figure; radius 0 is a plain rectangle.
// Fill mode is winding.
struct RoundRect {
    RectF rect;
    float radius = 0.0F;
    friend bool operator==(const RoundRect&, const RoundRect&) = default;
};

enum class LineCap : std::uint8_t { Round = 0, Flat = 1 };

enum class TextAlign : std::uint8_t { Near = 0, Center = 1, Far = 2 };

// Text in a rectangle: pixel-unit size (layout units under the world scale), vertically centred,
// trimmed with an ellipsis. Without wrap the text stays on one line; with wrap it breaks into
// lines and only lines that fit whole in the rectangle are shown.
struct TextStyle {
    float size = 12.0F;
    bool bold = false;
    Color color = 0xFFFFFFFF;
    TextAlign align = TextAlign::Near;
    bool wrap = false;
};

// A fully transparent bitmap of the given size (negative sizes give an empty one).
inline Bitmap blank_bitmap(int width, int height) {
    Bitmap bmp;
    bmp.width = width > 0 ? width : 0;
    bmp.height = height > 0 ? height : 0;
    bmp.pixels.assign(static_cast<std::size_t>(bmp.width) * static_cast<std::size_t>(bmp.height), 0U);
    return bmp;
}

// Families tried in order; the platform's own sans-serif with CJK coverage comes after them.
inline constexpr std::string_view kPrimaryFontFamily = "Microsoft YaHei UI";
inline constexpr std::string_view kSecondaryFontFamily = "Segoe UI";

// The language of the interface, which texts are shaped in. Punctuation both scripts share (curly
// quotes, dashes, ellipses) takes the font of the interface's script: the Latin family first in
// English, the CJK family first in Chinese.
enum class TextLanguage : std::uint8_t { English = 0, Chinese = 1 };

struct FontFamilies {
    std::string_view first;
    std::string_view second;
};

inline constexpr FontFamilies font_families(TextLanguage language) {
    return language == TextLanguage::English ? FontFamilies{kSecondaryFontFamily, kPrimaryFontFamily}
                                             : FontFamilies{kPrimaryFontFamily, kSecondaryFontFamily};
}

// One layer as a canvas showed it: `content` names the pixels it put there (the same non-zero
// value in two frames of one canvas factory means the very same pixels in the same place; 0 when the
// canvas cannot tell) and `box` the target pixels it may have touched.
struct ShownLayer {
    std::uint64_t content = 0;
    ScreenRect box;
    friend bool operator==(const ShownLayer&, const ShownLayer&) = default;
};

// What a canvas drew since it was opened, layer by layer in drawing order. `complete` is false when
// something was drawn that no layer accounts for (a call outside every layer, a layer that changes
// the clip or has no place): then any pixel may have changed.
struct ShownLayers {
    std::vector<ShownLayer> layers;
    bool complete = true;
};

class Canvas {
  public:
    virtual ~Canvas() = default;

    virtual float scale() const = 0;

    virtual void fill_round_rect(const RoundRect& shape, Color color) = 0;
    // Linear gradient from `top` at y0 to `bottom` at y1 (x does not matter), repeating beyond.
    virtual void fill_round_rect_vgradient(const RoundRect& shape, float y0, float y1, Color top,
                                           Color bottom) = 0;
    // Round caps and round join.
    virtual void stroke_round_rect(const RoundRect& shape, Color color, float width) = 0;

    virtual void fill_polygon(std::span<const PointF> points, Color color) = 0;
    virtual void fill_ellipse(const RectF& bounds, Color color) = 0;

    // Angles in degrees, clockwise on screen (y down), 0 along +x; round caps and join.
    virtual void stroke_arc(PointF centre, float radius, float start_deg, float sweep_deg, Color color,
                            float width) = 0;
    // Round join always; caps as given.
    virtual void stroke_line(PointF a, PointF b, Color color, float width, LineCap cap) = 0;
    // Open polyline, round caps and join.
    virtual void stroke_polyline(std::span<const PointF> points, Color color, float width) = 0;

    // The whole image scaled into `dest` with high-quality filtering.
    virtual void draw_image(const Bitmap& image, const RectF& dest) = 0;

    virtual void draw_text(std::string_view utf8, const RectF& bounds, const TextStyle& style) = 0;
    // Texts drawn from now on are in `language` (English until set).
    virtual void set_text_language(TextLanguage language) = 0;

    // Drawing after set_clip is limited to the rectangle until reset_clip.
    virtual void set_clip(const RectF& rect) = 0;
    virtual void reset_clip() = 0;

    // Marks the calls up to the matching end_layer as one picture drawn over what lies below it. A
    // canvas may keep that picture and, for a later layer that makes exactly the same calls at the
    // same scale, show it instead of drawing the calls again; the result looks the same either way.
    // Marks inside a layer are ignored. The default draws every call as it comes.
    virtual void begin_layer() {}
    // A layer whose calls follow from the scale, the interface language and the window's size alone
    // (a panel's frame, a page's fixed text): a canvas may keep its picture for the session, past the
    // frames an unshown picture otherwise survives, so that a panel opened again is composited. The
    // calls still decide: a picture is shown only for exactly the same calls, so another scale,
    // language or size draws anew. The default is an ordinary layer.
    virtual void begin_static_layer() { begin_layer(); }
    virtual void end_layer() {}

    // Makes every drawn pixel visible in the target bitmap (closing a layer left open).
    virtual void flush() = 0;

    // What this canvas drew, once flushed; null where it does not keep count (the caller then takes
    // every pixel as changed).
    virtual const ShownLayers* shown_layers() const { return nullptr; }
};

// Opens canvases over bitmaps. A backend that cannot draw into `target` returns nullptr; the
// caller then leaves the frame undrawn.
class TextMeasure;

class CanvasFactory {
  public:
    virtual ~CanvasFactory() = default;
    virtual std::unique_ptr<Canvas> open(Bitmap& target, float scale) noexcept = 0;
    // Measures texts as this factory's canvases draw them; null where the backend cannot.
    virtual TextMeasure* text_measure() noexcept { return nullptr; }
};

}  // namespace velora::platform
