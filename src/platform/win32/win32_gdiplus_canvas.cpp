// GDI+ implementation of the Canvas seam. Each primitive makes its brush, pen, path or string
// format, draws once and deletes them; only the font family is resolved once per factory (its
// lookup walks the installed fonts). Graphics settings: anti-aliased smoothing, high-quality pixel
// offset, compositing and bicubic interpolation, anti-aliased grid-fitted text, and the world
// scale appended to the transform so callers draw in layout units.
#include "platform/win32/win32_gdiplus_canvas.h"

#include <windows.h>
// windows.h first: the headers below build on its types.
// clang-format off
#include <objidl.h>
#include <gdiplus.h>
// clang-format on

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/win32/win32_wide.h"
#include "render/layers/bounded_cache.h"
#include "render/layers/layered_canvas.h"
#include "render/layers/text_key.h"

namespace velora::platform::win32 {

namespace gp = Gdiplus::DllExports;
using Gdiplus::GpStatus;
using Gdiplus::Ok;

// One family per interface language: in English the Latin family comes first and in Chinese the
// CJK one, so that punctuation both scripts share takes the interface's script (GDI+ falls back to
// a linked font only for characters its family lacks).
struct GdiplusCanvasFactory::Fonts {
    Gdiplus::GpFontFamily* family[2] = {nullptr, nullptr};  // by TextLanguage
    bool resolved[2] = {false, false};

    Gdiplus::GpFontFamily* get(TextLanguage language) {
        const int i = static_cast<int>(language);
        if (!resolved[i]) {
            resolved[i] = true;
            family[i] = resolve(language);
        }
        return family[i];
    }

    static Gdiplus::GpFontFamily* by_name(const wchar_t* name) {
        Gdiplus::GpFontFamily* f = nullptr;
        return gp::GdipCreateFontFamilyFromName(name, nullptr, &f) == Ok ? f : nullptr;
    }

    static Gdiplus::GpFontFamily* resolve(TextLanguage language) {
        const FontFamilies named = font_families(language);
        for (const std::string_view name : {named.first, named.second}) {
            if (auto* f = by_name(to_wide(name).c_str())) {
                return f;
            }
        }
        Gdiplus::GpFontFamily* generic = nullptr;
        Gdiplus::GpFontFamily* copy = nullptr;
        // A private copy, so that deleting it never touches the library's shared family.
        if (gp::GdipGetGenericFontFamilySansSerif(&generic) == Ok && generic != nullptr &&
            gp::GdipCloneFontFamily(generic, &copy) == Ok && copy != nullptr) {
            return copy;
        }
        // Wine on a Linux host may have none of the Windows families, not even the generic one's
        // (it looks for "Microsoft Sans Serif" and "Tahoma"); it does see the host's fonts. These
        // cover Latin and Chinese on a stock Debian.
        static constexpr const wchar_t* kLatinFirst[] = {L"DejaVu Sans", L"Liberation Sans",
                                                         L"Noto Sans CJK SC"};
        static constexpr const wchar_t* kCjkFirst[] = {L"Noto Sans CJK SC", L"DejaVu Sans",
                                                       L"Liberation Sans"};
        const std::span<const wchar_t* const> host =
            language == TextLanguage::English ? std::span<const wchar_t* const>(kLatinFirst) : kCjkFirst;
        for (const wchar_t* name : host) {
            if (auto* f = by_name(name)) {
                return f;
            }
        }
        return nullptr;
    }

    ~Fonts() {
        for (Gdiplus::GpFontFamily* f : family) {
            if (f != nullptr) {
                gp::GdipDeleteFontFamily(f);
            }
        }
    }
};

namespace {

static_assert(std::string_view("Microsoft YaHei UI") == kPrimaryFontFamily);
static_assert(std::string_view("Segoe UI") == kSecondaryFontFamily);

Gdiplus::ARGB argb(Color c) {
    return static_cast<Gdiplus::ARGB>(c);
}

// Owners for the flat API's objects: each deletes with its own call.
template <class T, GpStatus (*Delete)(T*)>
class Owned {
  public:
    Owned() = default;
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned() {
        if (p_ != nullptr) {
            Delete(p_);
        }
    }
    T** out() { return &p_; }
    T* get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

  private:
    T* p_ = nullptr;
};

GpStatus delete_solid(Gdiplus::GpSolidFill* b) {
    return gp::GdipDeleteBrush(b);
}
GpStatus delete_line_brush(Gdiplus::GpLineGradient* b) {
    return gp::GdipDeleteBrush(b);
}
GpStatus delete_image(Gdiplus::GpBitmap* b) {
    return gp::GdipDisposeImage(b);
}

using Path = Owned<Gdiplus::GpPath, gp::GdipDeletePath>;
using Pen = Owned<Gdiplus::GpPen, gp::GdipDeletePen>;
using SolidBrush = Owned<Gdiplus::GpSolidFill, delete_solid>;
using LineBrush = Owned<Gdiplus::GpLineGradient, delete_line_brush>;
using Image = Owned<Gdiplus::GpBitmap, delete_image>;
using Attributes = Owned<Gdiplus::GpImageAttributes, gp::GdipDisposeImageAttributes>;
using Font = Owned<Gdiplus::GpFont, gp::GdipDeleteFont>;
using Format = Owned<Gdiplus::GpStringFormat, gp::GdipDeleteStringFormat>;

// The figure of the seam: four quarter arcs of diameter 2r from the top-left corner clockwise,
// closed; a plain rectangle for radius 0. Winding fill.
bool trace_round_rect(Path& path, const RoundRect& shape) {
    const RectF& r = shape.rect;
    if (!(r.width > 0.0F) || !(r.height > 0.0F)) {
        return false;
    }
    if (gp::GdipCreatePath(Gdiplus::FillModeWinding, path.out()) != Ok) {
        return false;
    }
    const float rad = shape.radius;
    if (!(rad > 0.0F)) {
        return gp::GdipAddPathRectangle(path.get(), r.x, r.y, r.width, r.height) == Ok;
    }
    const float d = rad * 2.0F;
    bool ok = gp::GdipAddPathArc(path.get(), r.x, r.y, d, d, 180.0F, 90.0F) == Ok;
    ok = ok && gp::GdipAddPathArc(path.get(), r.x + r.width - d, r.y, d, d, 270.0F, 90.0F) == Ok;
    ok = ok && gp::GdipAddPathArc(path.get(), r.x + r.width - d, r.y + r.height - d, d, d, 0.0F, 90.0F) == Ok;
    ok = ok && gp::GdipAddPathArc(path.get(), r.x, r.y + r.height - d, d, d, 90.0F, 90.0F) == Ok;
    return ok && gp::GdipClosePathFigure(path.get()) == Ok;
}

bool make_pen(Pen& pen, Color color, float width, Gdiplus::LineCap cap) {
    // World units: the width follows the world scale everywhere (Wine does not scale pixel-unit pens).
    if (gp::GdipCreatePen1(argb(color), width, Gdiplus::UnitWorld, pen.out()) != Ok) {
        return false;
    }
    gp::GdipSetPenStartCap(pen.get(), cap);
    gp::GdipSetPenEndCap(pen.get(), cap);
    gp::GdipSetPenLineJoin(pen.get(), Gdiplus::LineJoinRound);
    return true;
}

std::vector<Gdiplus::PointF> to_points(std::span<const PointF> points) {
    std::vector<Gdiplus::PointF> out;
    out.reserve(points.size());
    for (const PointF& p : points) {
        out.emplace_back(p.x, p.y);
    }
    return out;
}

}  // namespace

class GdiplusCanvasFactory::Direct final : public Canvas {
  public:
    // With `oversample` above 1 the drawing goes into samples, `oversample` times larger each way,
    // and flush() averages them down into `target`. Nothing is made before the first drawing call:
    // a frame whose every layer comes from a kept picture only blends pictures onto the target, at
    // its own size, and never makes a GDI+ bitmap, a graphics or the samples.
    Direct(float scale, GdiplusCanvasFactory::Fonts& fonts, Bitmap& target, int oversample)
        : scale_(scale), fonts_(fonts), target_(target), oversample_(oversample) {}

    ~Direct() override {
        flush();
        if (g_ != nullptr) {
            gp::GdipDeleteGraphics(g_);
        }
        if (bitmap_ != nullptr) {
            gp::GdipDisposeImage(bitmap_);
        }
    }

    Direct(const Direct&) = delete;
    Direct& operator=(const Direct&) = delete;

    // Composites a premultiplied picture over what is drawn so far, corner at target pixel (x, y),
    // whatever the clip. GDI+ draws straight into the memory its bitmap was made over, so once it
    // has flushed the pixels are blended here; each picture pixel covers its k x k samples, which
    // the final averaging turns back into exactly that pixel over the averaged background. Before
    // anything is drawn the samples of a pixel would all be that pixel, so the picture is blended
    // onto the target itself, with the same result.
    void composite(const Bitmap& picture, int x, int y) {
        if (g_ != nullptr) {
            gp::GdipFlush(g_, Gdiplus::FlushIntentionSync);
        }
        const bool into_samples = oversample_ > 1 && g_ != nullptr;
        const int k = into_samples ? oversample_ : 1;
        std::uint32_t* dest = into_samples ? samples_.get() : target_.pixels.data();
        const int dest_w = target_.width * k;
        // The picture's part that lies on the target.
        const int px0 = std::max(0, -x);
        const int px1 = std::min(picture.width, target_.width - x);
        const int py0 = std::max(0, -y);
        const int py1 = std::min(picture.height, target_.height - y);
        for (int py = py0; py < py1; ++py) {
            const std::uint32_t* src_row =
                picture.pixels.data() +
                static_cast<std::size_t>(py) * static_cast<std::size_t>(picture.width);
            if (k == 1) {
                if (px0 < px1) {
                    blend_row(src_row + px0,
                              dest + static_cast<std::size_t>(y + py) * static_cast<std::size_t>(dest_w) +
                                  static_cast<std::size_t>(x + px0),
                              static_cast<std::size_t>(px1 - px0));
                }
                continue;
            }
            for (int j = 0; j < k; ++j) {
                std::uint32_t* row = dest + (static_cast<std::size_t>(y + py) * static_cast<std::size_t>(k) +
                                             static_cast<std::size_t>(j)) *
                                                static_cast<std::size_t>(dest_w);
                for (int px = px0; px < px1; ++px) {
                    const std::uint32_t src = src_row[px];
                    if (src == 0) {
                        continue;
                    }
                    std::uint32_t* d = row + static_cast<std::size_t>(x + px) * static_cast<std::size_t>(k);
                    if ((src >> 24) == 255U) {
                        std::fill_n(d, k, src);
                        continue;
                    }
                    for (int i = 0; i < k; ++i) {
                        d[i] = over(src, d[i]);
                    }
                }
            }
        }
        dirty_ = dirty_ || into_samples;
    }

    float scale() const override { return scale_; }

    void fill_round_rect(const RoundRect& shape, Color color) override {
        Gdiplus::GpGraphics* const g = graphics();
        if (g == nullptr || fill_in_samples(shape, [color](double) { return color; })) {
            return;
        }
        Path path;
        SolidBrush brush;
        if (trace_round_rect(path, shape) && gp::GdipCreateSolidFill(argb(color), brush.out()) == Ok) {
            gp::GdipFillPath(g, brush.get(), path.get());
        }
    }

    void fill_round_rect_vgradient(const RoundRect& shape, float y0, float y1, Color top,
                                   Color bottom) override {
        Gdiplus::GpGraphics* const g = graphics();
        if (g == nullptr || fill_in_samples(shape, [y0, y1, top, bottom](double y) {
                return y1 != y0 ? ramp(top, bottom, (y - y0) / (y1 - y0)) : top;
            })) {
            return;
        }
        Path path;
        if (!trace_round_rect(path, shape)) {
            return;
        }
        if (!(y1 != y0)) {
            SolidBrush brush;
            if (gp::GdipCreateSolidFill(argb(top), brush.out()) == Ok) {
                gp::GdipFillPath(g, brush.get(), path.get());
            }
            return;
        }
        const Gdiplus::PointF a(shape.rect.x, y0);
        const Gdiplus::PointF b(shape.rect.x, y1);
        LineBrush brush;
        // Tile wrap: beyond the two ends the ramp starts again.
        if (gp::GdipCreateLineBrush(&a, &b, argb(top), argb(bottom), Gdiplus::WrapModeTile, brush.out()) ==
            Ok) {
            gp::GdipFillPath(g, brush.get(), path.get());
        }
    }

    void stroke_round_rect(const RoundRect& shape, Color color, float width) override {
        Gdiplus::GpGraphics* const g = graphics();
        if (g == nullptr) {
            return;
        }
        Path path;
        Pen pen;
        if (trace_round_rect(path, shape) && make_pen(pen, color, width, Gdiplus::LineCapRound)) {
            gp::GdipDrawPath(g, pen.get(), path.get());
        }
    }

    void fill_polygon(std::span<const PointF> points, Color color) override {
        Gdiplus::GpGraphics* const g = graphics();
        if (g == nullptr) {
            return;
        }
        if (points.size() < 3) {
            return;
        }
        const auto pts = to_points(points);
        SolidBrush brush;
        if (gp::GdipCreateSolidFill(argb(color), brush.out()) == Ok) {
            gp::GdipFillPolygon(g, brush.get(), pts.data(), static_cast<INT>(pts.size()),
                                Gdiplus::FillModeWinding);
        }
    }

    void fill_ellipse(const RectF& b, Color color) override {
        Gdiplus::GpGraphics* const g = graphics();
        if (g == nullptr) {
            return;
        }
        if (!(b.width > 0.0F) || !(b.height > 0.0F)) {
            return;
        }
        SolidBrush brush;
        if (gp::GdipCreateSolidFill(argb(color), brush.out()) == Ok) {
            gp::GdipFillEllipse(g, brush.get(), b.x, b.y, b.width, b.height);
        }
    }

    void stroke_arc(PointF c, float radius, float start_deg, float sweep_deg, Color color,
                    float width) override {
        Gdiplus::GpGraphics* const g = graphics();
        if (g == nullptr) {
            return;
        }
        if (!(radius > 0.0F) || sweep_deg == 0.0F) {
            return;
        }
        Pen pen;
        if (make_pen(pen, color, width, Gdiplus::LineCapRound)) {
            gp::GdipDrawArc(g, pen.get(), c.x - radius, c.y - radius, radius * 2.0F, radius * 2.0F, start_deg,
                            sweep_deg);
        }
    }

    void stroke_line(PointF a, PointF b, Color color, float width, LineCap cap) override {
        Gdiplus::GpGraphics* const g = graphics();
        if (g == nullptr) {
            return;
        }
        Pen pen;
        if (make_pen(pen, color, width,
                     cap == LineCap::Round ? Gdiplus::LineCapRound : Gdiplus::LineCapFlat)) {
            gp::GdipDrawLine(g, pen.get(), a.x, a.y, b.x, b.y);
        }
    }

    void stroke_polyline(std::span<const PointF> points, Color color, float width) override {
        Gdiplus::GpGraphics* const g = graphics();
        if (g == nullptr) {
            return;
        }
        if (points.size() < 2) {
            return;
        }
        const auto pts = to_points(points);
        Pen pen;
        if (make_pen(pen, color, width, Gdiplus::LineCapRound)) {
            gp::GdipDrawLines(g, pen.get(), pts.data(), static_cast<INT>(pts.size()));
        }
    }

    void draw_image(const Bitmap& image, const RectF& dest) override {
        Gdiplus::GpGraphics* const g = graphics();
        if (g == nullptr) {
            return;
        }
        if (image.empty() || !(dest.width > 0.0F) || !(dest.height > 0.0F) ||
            image.pixels.size() <
                static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
            return;
        }
        Image source;
        // GDI+ only reads a source image; the cast serves its C signature.
        auto* bits = reinterpret_cast<BYTE*>(const_cast<std::uint32_t*>(image.pixels.data()));
        if (gp::GdipCreateBitmapFromScan0(image.width, image.height, image.width * 4, PixelFormat32bppPARGB,
                                          bits, source.out()) != Ok) {
            return;
        }
        Attributes attributes;
        // Edge pixels repeat outward (as mirrored tiles) instead of fading into transparent black.
        if (gp::GdipCreateImageAttributes(attributes.out()) == Ok) {
            gp::GdipSetImageAttributesWrapMode(attributes.get(), Gdiplus::WrapModeTileFlipXY, 0, FALSE);
        }
        gp::GdipDrawImageRectRect(g, source.get(), dest.x, dest.y, dest.width, dest.height, 0.0F, 0.0F,
                                  static_cast<float>(image.width), static_cast<float>(image.height),
                                  Gdiplus::UnitPixel, attributes.get(), nullptr, nullptr);
    }

    void draw_text(std::string_view utf8, const RectF& bounds, const TextStyle& style) override {
        Gdiplus::GpGraphics* const g = graphics();
        if (g == nullptr) {
            return;
        }
        if (utf8.empty() || !(bounds.width > 0.0F) || !(bounds.height > 0.0F) || !(style.size > 0.0F)) {
            return;
        }
        Gdiplus::GpFontFamily* family = fonts_.get(language_);
        if (family == nullptr) {
            return;
        }
        Font font;
        const INT font_style = style.bold ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular;
        if (gp::GdipCreateFont(family, style.size, font_style, Gdiplus::UnitPixel, font.out()) != Ok) {
            return;
        }
        Format format;
        if (gp::GdipCreateStringFormat(0, LANG_NEUTRAL, format.out()) != Ok) {
            return;
        }
        gp::GdipSetStringFormatFlags(format.get(), style.wrap ? Gdiplus::StringFormatFlagsLineLimit
                                                              : Gdiplus::StringFormatFlagsNoWrap);
        gp::GdipSetStringFormatTrimming(format.get(), Gdiplus::StringTrimmingEllipsisCharacter);
        gp::GdipSetStringFormatHotkeyPrefix(format.get(), Gdiplus::HotkeyPrefixNone);
        gp::GdipSetStringFormatLineAlign(format.get(), Gdiplus::StringAlignmentCenter);
        gp::GdipSetStringFormatAlign(format.get(),
                                     style.align == TextAlign::Center ? Gdiplus::StringAlignmentCenter
                                     : style.align == TextAlign::Far  ? Gdiplus::StringAlignmentFar
                                                                      : Gdiplus::StringAlignmentNear);
        SolidBrush brush;
        if (gp::GdipCreateSolidFill(argb(style.color), brush.out()) != Ok) {
            return;
        }
        const std::wstring text = to_wide(utf8);
        const Gdiplus::RectF rect(bounds.x, bounds.y, bounds.width, bounds.height);
        gp::GdipDrawString(g, text.c_str(), static_cast<INT>(text.size()), font.get(), &rect, format.get(),
                           brush.get());
    }

    void set_text_language(TextLanguage language) override { language_ = language; }

    // Kept until the graphics is made, then applied to it.
    void set_clip(const RectF& rect) override {
        clip_ = RectF{rect.x, rect.y, rect.width > 0.0F ? rect.width : 0.0F,
                      rect.height > 0.0F ? rect.height : 0.0F};
        if (g_ != nullptr) {
            gp::GdipSetClipRect(g_, clip_->x, clip_->y, clip_->width, clip_->height,
                                Gdiplus::CombineModeReplace);
        }
    }

    void reset_clip() override {
        clip_.reset();
        if (g_ != nullptr) {
            gp::GdipResetClip(g_);
        }
    }

    // Averages the samples down only when something was drawn or blended into them since.
    void flush() override {
        if (g_ == nullptr) {
            return;
        }
        gp::GdipFlush(g_, Gdiplus::FlushIntentionSync);
        if (oversample_ > 1 && dirty_) {
            downsample();
        }
        dirty_ = false;
    }

  private:
    // Where the library does not anti-alias fills (Wine, which fills a region made of the path
    // and blends through it: about 12 ms for a panel-sized fill over 16 samples a pixel), rounded
    // rectangles, most of what a frame fills, are filled here, one span of sample centres inside
    // the shape and the clip per sample row, as the library's own fill covers the samples.
    // `colour_at(y)` is the straight colour of a row whose centre lies at layout y. False where
    // the library must fill: without samples, or a radius of more than half a side (whose arcs
    // overlap as the library's path makes them).
    template <class ColourAt>
    bool fill_in_samples(const RoundRect& shape, ColourAt colour_at) {
        const RectF& r = shape.rect;
        if (oversample_ <= 1 || samples_ == nullptr) {
            return false;
        }
        if (!(r.width > 0.0F) || !(r.height > 0.0F)) {
            return true;  // nothing to fill, as for the library
        }
        const double rad = shape.radius > 0.0F ? shape.radius : 0.0;
        if (rad * 2.0 > r.width || rad * 2.0 > r.height) {
            return false;
        }
        gp::GdipFlush(g_, Gdiplus::FlushIntentionSync);
        const int k = oversample_;
        const double unit = static_cast<double>(scale_) * k;  // samples per layout unit
        const int sw = target_.width * k;
        const int sh = target_.height * k;
        const double left = r.x;
        const double right = static_cast<double>(r.x) + r.width;
        const double top = r.y;
        const double bottom = static_cast<double>(r.y) + r.height;
        double clip_left = 0.0;
        double clip_top = 0.0;
        double clip_right = sw;
        double clip_bottom = sh;
        if (clip_) {
            clip_left = std::max(clip_left, clip_->x * unit);
            clip_top = std::max(clip_top, clip_->y * unit);
            clip_right = std::min(clip_right, (static_cast<double>(clip_->x) + clip_->width) * unit);
            clip_bottom = std::min(clip_bottom, (static_cast<double>(clip_->y) + clip_->height) * unit);
        }
        // The first sample whose centre lies at or after `edge` (in samples).
        const auto first_at = [](double edge) { return static_cast<int>(std::ceil(edge - 0.5)); };
        const int j0 = std::max(0, first_at(std::max(top * unit, clip_top)));
        const int j1 = std::min(sh, first_at(std::min(bottom * unit, clip_bottom)));
        for (int j = j0; j < j1; ++j) {
            const double y = (j + 0.5) / unit;
            double from = left;
            double to = right;
            const double dy = y < top + rad ? top + rad - y : y > bottom - rad ? y - (bottom - rad) : 0.0;
            if (dy > 0.0) {
                if (dy >= rad) {
                    continue;
                }
                const double half = std::sqrt(rad * rad - dy * dy);
                from = left + rad - half;
                to = right - rad + half;
            }
            const int i0 = std::max(0, first_at(std::max(from * unit, clip_left)));
            const int i1 = std::min(sw, first_at(std::min(to * unit, clip_right)));
            if (i0 >= i1) {
                continue;
            }
            const std::uint32_t src = premultiplied(colour_at(y));
            if (src == 0) {
                continue;
            }
            std::uint32_t* row = samples_.get() + static_cast<std::size_t>(j) * static_cast<std::size_t>(sw);
            if ((src >> 24) == 255U) {
                std::fill(row + i0, row + i1, src);
            } else {
                blend_span(src, row + i0, static_cast<std::size_t>(i1 - i0));
            }
        }
        return true;
    }

    // A channel times a level of 255, rounded to the nearest level.
    static std::uint32_t times(std::uint32_t channel, std::uint32_t level) {
        const std::uint32_t t = channel * level + 128U;
        return (t + (t >> 8)) >> 8;
    }

    static std::uint32_t premultiplied(Color c) {
        const std::uint32_t a = c >> 24;
        return (a << 24) | (times((c >> 16) & 0xFFU, a) << 16) | (times((c >> 8) & 0xFFU, a) << 8) |
               times(c & 0xFFU, a);
    }

    // The linear gradient's straight colour at `t` of the way from `from` to `to`, the ramp starting
    // again beyond either end (the tile wrap the library's brush is made with).
    static Color ramp(Color from, Color to, double t) {
        t -= std::floor(t);
        Color out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const double a = (from >> shift) & 0xFFU;
            const double b = (to >> shift) & 0xFFU;
            out |= static_cast<Color>(std::lround(a + (b - a) * t)) << shift;
        }
        return out;
    }

    // over() for four pixels at once: the same rounding (t = d x keep + 128, (t + t / 256) / 256)
    // in 16-bit lanes, and the sum held at 255 by a saturating add.
    static __m128i over4(__m128i src, __m128i dst) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i keep32 = _mm_sub_epi32(_mm_set1_epi32(255), _mm_srli_epi32(src, 24));
        const __m128i keep16 = _mm_or_si128(keep32, _mm_slli_epi32(keep32, 16));
        const __m128i half = _mm_set1_epi16(128);
        const auto scaled = [half](__m128i channels, __m128i keep) {
            const __m128i t = _mm_add_epi16(_mm_mullo_epi16(channels, keep), half);
            return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
        };
        const __m128i low = scaled(_mm_unpacklo_epi8(dst, zero), _mm_unpacklo_epi32(keep16, keep16));
        const __m128i high = scaled(_mm_unpackhi_epi8(dst, zero), _mm_unpackhi_epi32(keep16, keep16));
        return _mm_adds_epu8(src, _mm_packus_epi16(low, high));
    }

    // Each of `n` premultiplied pixels over its destination.
    static void blend_row(const std::uint32_t* src, std::uint32_t* dst, std::size_t n) {
        std::size_t i = 0;
        for (; i + 4 <= n; i += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), over4(s, d));
        }
        for (; i < n; ++i) {
            dst[i] = over(src[i], dst[i]);
        }
    }

    // One premultiplied colour over `n` destination pixels.
    static void blend_span(std::uint32_t src, std::uint32_t* dst, std::size_t n) {
        const __m128i s = _mm_set1_epi32(static_cast<int>(src));
        std::size_t i = 0;
        for (; i + 4 <= n; i += 4) {
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), over4(s, d));
        }
        for (; i < n; ++i) {
            dst[i] = over(src, dst[i]);
        }
    }

    // Premultiplied source over destination, each channel rounded to the nearest level (the
    // destination times 255 - alpha, divided by 255) and held at 255. Two channels are worked at
    // once in the two halves of a word: a channel times 255 and the rounding stay below 2^16.
    static std::uint32_t over(std::uint32_t src, std::uint32_t dst) {
        const std::uint32_t keep = 255U - (src >> 24);
        if (keep == 0) {
            return src;
        }
        const auto scaled = [keep](std::uint32_t two) {  // channels in bits 0-7 and 16-23
            const std::uint32_t t = two * keep + 0x00800080U;
            return ((t + ((t >> 8) & 0x00FF00FFU)) >> 8) & 0x00FF00FFU;
        };
        const auto held = [](std::uint32_t sum) {  // each half at most 510: 255 where above
            const std::uint32_t carry = sum & 0x01000100U;
            return (sum | (carry - (carry >> 8))) & 0x00FF00FFU;
        };
        const std::uint32_t low = held((src & 0x00FF00FFU) + scaled(dst & 0x00FF00FFU));
        const std::uint32_t high = held(((src >> 8) & 0x00FF00FFU) + scaled((dst >> 8) & 0x00FF00FFU));
        return low | (high << 8);
    }

    // The GDI+ bitmap and graphics the calls draw with, made at the first call (over the samples,
    // which start as the target's pixels, each repeated k x k); null when GDI+ cannot make them.
    // Every call that draws asks for it, so it also marks the samples as drawn on.
    Gdiplus::GpGraphics* graphics() {
        if (g_ != nullptr) {
            dirty_ = true;
            return g_;
        }
        if (failed_) {
            return nullptr;
        }
        failed_ = true;
        if (oversample_ > 1) {
            const std::size_t n = static_cast<std::size_t>(target_.width) *
                                  static_cast<std::size_t>(target_.height) *
                                  static_cast<std::size_t>(oversample_ * oversample_);
            samples_.reset(new (std::nothrow) std::uint32_t[n]);
            if (samples_ == nullptr) {
                oversample_ = 1;  // drawn without oversampling rather than not at all
            } else {
                upsample();
            }
        }
        const int k = oversample_;
        const int w = target_.width * k;
        const int h = target_.height * k;
        BYTE* bits = reinterpret_cast<BYTE*>(k > 1 ? samples_.get() : target_.pixels.data());
        if (gp::GdipCreateBitmapFromScan0(w, h, w * 4, PixelFormat32bppPARGB, bits, &bitmap_) != Ok ||
            bitmap_ == nullptr) {
            bitmap_ = nullptr;
            return nullptr;
        }
        if (gp::GdipGetImageGraphicsContext(bitmap_, &g_) != Ok || g_ == nullptr) {
            g_ = nullptr;
            return nullptr;
        }
        gp::GdipSetSmoothingMode(g_, Gdiplus::SmoothingModeAntiAlias);
        gp::GdipSetPixelOffsetMode(g_, Gdiplus::PixelOffsetModeHighQuality);
        gp::GdipSetInterpolationMode(g_, Gdiplus::InterpolationModeHighQualityBicubic);
        gp::GdipSetCompositingQuality(g_, Gdiplus::CompositingQualityHighQuality);
        gp::GdipSetTextRenderingHint(g_, Gdiplus::TextRenderingHintAntiAliasGridFit);
        const float world = scale_ * static_cast<float>(k);
        gp::GdipScaleWorldTransform(g_, world, world, Gdiplus::MatrixOrderAppend);
        if (clip_) {
            gp::GdipSetClipRect(g_, clip_->x, clip_->y, clip_->width, clip_->height,
                                Gdiplus::CombineModeReplace);
        }
        failed_ = false;
        dirty_ = true;
        return g_;
    }

    // What is already in the target stays under the drawing: each pixel becomes its k x k samples.
    void upsample() {
        const auto k = static_cast<std::size_t>(oversample_);
        const auto w = static_cast<std::size_t>(target_.width);
        const std::size_t sw = w * k;
        for (std::size_t y = 0; y < static_cast<std::size_t>(target_.height); ++y) {
            std::uint32_t* first = samples_.get() + y * k * sw;
            const std::uint32_t* src = target_.pixels.data() + y * w;
            for (std::size_t x = 0; x < w; ++x) {
                std::fill_n(first + x * k, k, src[x]);
            }
            for (std::size_t j = 1; j < k; ++j) {
                std::copy_n(first, sw, first + j * sw);
            }
        }
    }

    // Box filter over premultiplied samples: the mean of each k x k block, channel by channel,
    // rounded to the nearest level. Two channels are summed at once in each half of a word (k x k
    // samples of at most 255 stay below 2^16 for k up to 16).
    void downsample() {
        const auto k = static_cast<std::size_t>(oversample_);
        const std::size_t sw = static_cast<std::size_t>(target_.width) * k;
        const std::uint32_t n = static_cast<std::uint32_t>(k * k);
        for (std::size_t y = 0; y < static_cast<std::size_t>(target_.height); ++y) {
            const std::uint32_t* block = samples_.get() + y * k * sw;
            std::uint32_t* out = target_.pixels.data() + y * static_cast<std::size_t>(target_.width);
            for (std::size_t x = 0; x < static_cast<std::size_t>(target_.width); ++x, block += k) {
                std::uint32_t blue_red = 0;     // channels 0 and 2
                std::uint32_t green_alpha = 0;  // channels 1 and 3
                for (std::size_t j = 0; j < k; ++j) {
                    const std::uint32_t* row = block + j * sw;
                    for (std::size_t i = 0; i < k; ++i) {
                        blue_red += row[i] & 0x00FF00FFU;
                        green_alpha += (row[i] >> 8) & 0x00FF00FFU;
                    }
                }
                const auto mean = [n](std::uint32_t sum) { return (sum + n / 2) / n; };
                out[x] = mean(blue_red & 0xFFFFU) | (mean(green_alpha & 0xFFFFU) << 8) |
                         (mean(blue_red >> 16) << 16) | (mean(green_alpha >> 16) << 24);
            }
        }
    }

    Gdiplus::GpBitmap* bitmap_ = nullptr;
    Gdiplus::GpGraphics* g_ = nullptr;
    bool failed_ = false;  // GDI+ could not make the bitmap or the graphics
    bool dirty_ = false;   // the samples were drawn on since they were last averaged down
    float scale_;
    GdiplusCanvasFactory::Fonts& fonts_;
    Bitmap& target_;
    int oversample_;
    std::unique_ptr<std::uint32_t[]> samples_;  // oversampled drawing, made with the graphics
    std::optional<RectF> clip_;                 // layout units, applied to the graphics
    TextLanguage language_ = TextLanguage::English;
};

namespace {

// Whether this GDI+ anti-aliases path fills (Windows' does; Wine's fills through GDI and does not):
// a small filled circle must leave partly covered pixels on its edge.
bool fills_are_antialiased() {
    std::vector<std::uint32_t> px(16 * 16, 0U);
    Gdiplus::GpBitmap* bitmap = nullptr;
    if (gp::GdipCreateBitmapFromScan0(16, 16, 64, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(px.data()),
                                      &bitmap) != Ok) {
        return true;
    }
    Gdiplus::GpGraphics* g = nullptr;
    SolidBrush brush;
    if (gp::GdipGetImageGraphicsContext(bitmap, &g) == Ok &&
        gp::GdipCreateSolidFill(0xFFFFFFFF, brush.out()) == Ok) {
        gp::GdipSetSmoothingMode(g, Gdiplus::SmoothingModeAntiAlias);
        gp::GdipFillEllipse(g, brush.get(), 0.0F, 0.0F, 16.0F, 16.0F);
        gp::GdipFlush(g, Gdiplus::FlushIntentionSync);
    }
    if (g != nullptr) {
        gp::GdipDeleteGraphics(g);
    }
    gp::GdipDisposeImage(bitmap);
    for (std::uint32_t p : px) {
        if ((p >> 24) != 0 && (p >> 24) != 255) {
            return true;
        }
    }
    return false;
}

// Samples per pixel and direction where fills are not anti-aliased by the library.
constexpr int kOversample = 4;
static_assert(kOversample <= 16, "the box filter sums k x k samples in 16 bits");
constexpr std::size_t kMaxSamples = std::size_t{1} << 26;

}  // namespace

// Measures on a one-pixel bitmap whose graphics carries the canvas's text settings and world
// scale, so that grid fitting rounds the advances as the drawing does.
class GdiplusCanvasFactory::Measure final : public TextMeasure {
  public:
    explicit Measure(Fonts& fonts) : fonts_(fonts) {}

    float text_width(std::string_view utf8, float size, bool bold, TextLanguage language,
                     float scale) override {
        if (utf8.empty() || !(size > 0.0F) || !(scale > 0.0F)) {
            return 0.0F;
        }
        render::TextKey key;
        key.text.assign(utf8);
        key.size = size;
        key.width = -1.0F;
        key.scale = scale;
        key.bold = bold;
        key.language = language;
        if (const float* kept = widths_.find(key)) {
            return *kept;
        }
        const float width = measure(utf8, size, bold, language, scale);
        widths_.insert(std::move(key), width);
        return width;
    }

  private:
    float measure(std::string_view utf8, float size, bool bold, TextLanguage language, float scale) {
        Gdiplus::GpFontFamily* family = fonts_.get(language);
        if (family == nullptr) {
            return 0.0F;
        }
        std::uint32_t pixel = 0;
        Image bitmap;
        if (gp::GdipCreateBitmapFromScan0(1, 1, 4, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(&pixel),
                                          bitmap.out()) != Ok) {
            return 0.0F;
        }
        Gdiplus::GpGraphics* graphics = nullptr;
        if (gp::GdipGetImageGraphicsContext(bitmap.get(), &graphics) != Ok || graphics == nullptr) {
            return 0.0F;
        }
        gp::GdipSetTextRenderingHint(graphics, Gdiplus::TextRenderingHintAntiAliasGridFit);
        gp::GdipScaleWorldTransform(graphics, scale, scale, Gdiplus::MatrixOrderAppend);
        float width = 0.0F;
        Font font;
        Format format;
        if (gp::GdipCreateFont(family, size, bold ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular,
                               Gdiplus::UnitPixel, font.out()) == Ok &&
            gp::GdipCreateStringFormat(0, LANG_NEUTRAL, format.out()) == Ok) {
            gp::GdipSetStringFormatFlags(format.get(), Gdiplus::StringFormatFlagsNoWrap);
            gp::GdipSetStringFormatHotkeyPrefix(format.get(), Gdiplus::HotkeyPrefixNone);
            const std::wstring text = to_wide(utf8);
            const Gdiplus::RectF room(0.0F, 0.0F, 1.0e6F, size * 4.0F);
            Gdiplus::RectF box;
            if (gp::GdipMeasureString(graphics, text.c_str(), static_cast<INT>(text.size()), font.get(),
                                      &room, format.get(), &box, nullptr, nullptr) == Ok) {
                width = box.Width;
            }
        }
        gp::GdipDeleteGraphics(graphics);
        return width;
    }

    Fonts& fonts_;
    render::BoundedCache<render::TextKey, float, render::TextKeyHash> widths_{512};
};

GdiplusCanvasFactory::GdiplusCanvasFactory()
    : fonts_(std::make_unique<Fonts>()), measure_(std::make_unique<Measure>(*fonts_)) {}

GdiplusCanvasFactory::~GdiplusCanvasFactory() = default;

TextMeasure* GdiplusCanvasFactory::text_measure() noexcept {
    return measure_.get();
}

std::unique_ptr<GdiplusCanvasFactory::Direct> GdiplusCanvasFactory::open_direct(Bitmap& target,
                                                                                float scale) noexcept {
    if (target.empty() ||
        target.pixels.size() <
            static_cast<std::size_t>(target.width) * static_cast<std::size_t>(target.height) ||
        !(scale > 0.0F) || target.width > 0x07FFFFFF) {
        return nullptr;
    }
    if (oversample_ == 0) {
        oversample_ = fills_are_antialiased() ? 1 : kOversample;
    }
    const int k = oversample_ > 1 && static_cast<std::size_t>(target.width) *
                                             static_cast<std::size_t>(target.height) *
                                             static_cast<std::size_t>(oversample_ * oversample_) <=
                                         kMaxSamples
                      ? oversample_
                      : 1;
    return std::unique_ptr<Direct>(new (std::nothrow) Direct(scale, *fonts_, target, k));
}

std::unique_ptr<Canvas> GdiplusCanvasFactory::open_unlayered(Bitmap& target, float scale) noexcept {
    return open_direct(target, scale);
}

namespace {

// The GDI+ half of the layered canvas: the target drawn call by call, pictures drawn by canvases of
// the same factory and blended onto the target.
class GdiplusBackend final : public render::LayerBackend {
  public:
    GdiplusBackend(GdiplusCanvasFactory& factory, std::unique_ptr<GdiplusCanvasFactory::Direct> direct)
        : factory_(factory), direct_(std::move(direct)) {}

    Canvas& direct() override { return *direct_; }

    bool paint(const render::DrawList& calls, Bitmap& picture, const std::optional<RectF>& clip) override {
        auto canvas = factory_.open_direct(picture, calls.scale());
        if (canvas == nullptr) {
            return false;
        }
        if (clip) {
            canvas->set_clip(*clip);
        }
        calls.replay(*canvas);
        canvas->flush();
        return true;
    }

    void composite(const Bitmap& picture, int x, int y) override { direct_->composite(picture, x, y); }

  private:
    GdiplusCanvasFactory& factory_;
    std::unique_ptr<GdiplusCanvasFactory::Direct> direct_;
};

}  // namespace

std::unique_ptr<Canvas> GdiplusCanvasFactory::open(Bitmap& target, float scale) noexcept {
    layers_.next_frame();
    auto direct = open_direct(target, scale);
    if (direct == nullptr) {
        return nullptr;
    }
    try {
        return std::make_unique<render::LayeredCanvas>(
            std::make_unique<GdiplusBackend>(*this, std::move(direct)), &layers_, scale, target.width,
            target.height);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace velora::platform::win32
