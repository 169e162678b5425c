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

#include <new>
#include <string>
#include <vector>

#include "platform/win32/win32_wide.h"

namespace velora::platform::win32 {

namespace gp = Gdiplus::DllExports;
using Gdiplus::GpStatus;
using Gdiplus::Ok;

struct GdiplusCanvasFactory::Fonts {
    Gdiplus::GpFontFamily* family = nullptr;
    bool resolved = false;

    Gdiplus::GpFontFamily* get() {
        if (!resolved) {
            resolved = true;
            family = resolve();
        }
        return family;
    }

    static Gdiplus::GpFontFamily* by_name(const wchar_t* name) {
        Gdiplus::GpFontFamily* f = nullptr;
        return gp::GdipCreateFontFamilyFromName(name, nullptr, &f) == Ok ? f : nullptr;
    }

    static Gdiplus::GpFontFamily* resolve() {
        for (const wchar_t* name : {L"Microsoft YaHei UI", L"Segoe UI"}) {
            if (auto* f = by_name(name)) {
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
        for (const wchar_t* name : {L"Noto Sans CJK SC", L"DejaVu Sans", L"Liberation Sans"}) {
            if (auto* f = by_name(name)) {
                return f;
            }
        }
        return nullptr;
    }

    ~Fonts() {
        if (family != nullptr) {
            gp::GdipDeleteFontFamily(family);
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

class GdiplusCanvas final : public Canvas {
  public:
    // With `oversample` above 1 the drawing goes into `samples`, `oversample` times larger each
    // way, and flush() averages it down into `target`.
    GdiplusCanvas(Gdiplus::GpBitmap* bitmap, Gdiplus::GpGraphics* graphics, float scale,
                  GdiplusCanvasFactory::Fonts& fonts, Bitmap& target, int oversample,
                  std::vector<std::uint32_t> samples)
        : bitmap_(bitmap),
          g_(graphics),
          scale_(scale),
          fonts_(fonts),
          target_(target),
          oversample_(oversample),
          samples_(std::move(samples)) {
        gp::GdipSetSmoothingMode(g_, Gdiplus::SmoothingModeAntiAlias);
        gp::GdipSetPixelOffsetMode(g_, Gdiplus::PixelOffsetModeHighQuality);
        gp::GdipSetInterpolationMode(g_, Gdiplus::InterpolationModeHighQualityBicubic);
        gp::GdipSetCompositingQuality(g_, Gdiplus::CompositingQualityHighQuality);
        gp::GdipSetTextRenderingHint(g_, Gdiplus::TextRenderingHintAntiAliasGridFit);
        const float world = scale * static_cast<float>(oversample);
        gp::GdipScaleWorldTransform(g_, world, world, Gdiplus::MatrixOrderAppend);
    }

    ~GdiplusCanvas() override {
        flush();
        gp::GdipDeleteGraphics(g_);
        gp::GdipDisposeImage(bitmap_);
    }

    GdiplusCanvas(const GdiplusCanvas&) = delete;
    GdiplusCanvas& operator=(const GdiplusCanvas&) = delete;

    float scale() const override { return scale_; }

    void fill_round_rect(const RoundRect& shape, Color color) override {
        Path path;
        SolidBrush brush;
        if (trace_round_rect(path, shape) && gp::GdipCreateSolidFill(argb(color), brush.out()) == Ok) {
            gp::GdipFillPath(g_, brush.get(), path.get());
        }
    }

    void fill_round_rect_vgradient(const RoundRect& shape, float y0, float y1, Color top,
                                   Color bottom) override {
        Path path;
        if (!trace_round_rect(path, shape)) {
            return;
        }
        if (!(y1 != y0)) {
            SolidBrush brush;
            if (gp::GdipCreateSolidFill(argb(top), brush.out()) == Ok) {
                gp::GdipFillPath(g_, brush.get(), path.get());
            }
            return;
        }
        const Gdiplus::PointF a(shape.rect.x, y0);
        const Gdiplus::PointF b(shape.rect.x, y1);
        LineBrush brush;
        // Tile wrap: beyond the two ends the ramp starts again.
        if (gp::GdipCreateLineBrush(&a, &b, argb(top), argb(bottom), Gdiplus::WrapModeTile, brush.out()) ==
            Ok) {
            gp::GdipFillPath(g_, brush.get(), path.get());
        }
    }

    void stroke_round_rect(const RoundRect& shape, Color color, float width) override {
        Path path;
        Pen pen;
        if (trace_round_rect(path, shape) && make_pen(pen, color, width, Gdiplus::LineCapRound)) {
            gp::GdipDrawPath(g_, pen.get(), path.get());
        }
    }

    void fill_polygon(std::span<const PointF> points, Color color) override {
        if (points.size() < 3) {
            return;
        }
        const auto pts = to_points(points);
        SolidBrush brush;
        if (gp::GdipCreateSolidFill(argb(color), brush.out()) == Ok) {
            gp::GdipFillPolygon(g_, brush.get(), pts.data(), static_cast<INT>(pts.size()),
                                Gdiplus::FillModeWinding);
        }
    }

    void fill_ellipse(const RectF& b, Color color) override {
        if (!(b.width > 0.0F) || !(b.height > 0.0F)) {
            return;
        }
        SolidBrush brush;
        if (gp::GdipCreateSolidFill(argb(color), brush.out()) == Ok) {
            gp::GdipFillEllipse(g_, brush.get(), b.x, b.y, b.width, b.height);
        }
    }

    void stroke_arc(PointF c, float radius, float start_deg, float sweep_deg, Color color,
                    float width) override {
        if (!(radius > 0.0F) || sweep_deg == 0.0F) {
            return;
        }
        Pen pen;
        if (make_pen(pen, color, width, Gdiplus::LineCapRound)) {
            gp::GdipDrawArc(g_, pen.get(), c.x - radius, c.y - radius, radius * 2.0F, radius * 2.0F,
                            start_deg, sweep_deg);
        }
    }

    void stroke_line(PointF a, PointF b, Color color, float width, LineCap cap) override {
        Pen pen;
        if (make_pen(pen, color, width,
                     cap == LineCap::Round ? Gdiplus::LineCapRound : Gdiplus::LineCapFlat)) {
            gp::GdipDrawLine(g_, pen.get(), a.x, a.y, b.x, b.y);
        }
    }

    void stroke_polyline(std::span<const PointF> points, Color color, float width) override {
        if (points.size() < 2) {
            return;
        }
        const auto pts = to_points(points);
        Pen pen;
        if (make_pen(pen, color, width, Gdiplus::LineCapRound)) {
            gp::GdipDrawLines(g_, pen.get(), pts.data(), static_cast<INT>(pts.size()));
        }
    }

    void draw_image(const Bitmap& image, const RectF& dest) override {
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
        gp::GdipDrawImageRectRect(g_, source.get(), dest.x, dest.y, dest.width, dest.height, 0.0F, 0.0F,
                                  static_cast<float>(image.width), static_cast<float>(image.height),
                                  Gdiplus::UnitPixel, attributes.get(), nullptr, nullptr);
    }

    void draw_text(std::string_view utf8, const RectF& bounds, const TextStyle& style) override {
        if (utf8.empty() || !(bounds.width > 0.0F) || !(bounds.height > 0.0F) || !(style.size > 0.0F)) {
            return;
        }
        Gdiplus::GpFontFamily* family = fonts_.get();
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
        gp::GdipDrawString(g_, text.c_str(), static_cast<INT>(text.size()), font.get(), &rect, format.get(),
                           brush.get());
    }

    void set_clip(const RectF& rect) override {
        gp::GdipSetClipRect(g_, rect.x, rect.y, rect.width > 0.0F ? rect.width : 0.0F,
                            rect.height > 0.0F ? rect.height : 0.0F, Gdiplus::CombineModeReplace);
    }

    void reset_clip() override { gp::GdipResetClip(g_); }

    void flush() override {
        gp::GdipFlush(g_, Gdiplus::FlushIntentionSync);
        if (oversample_ > 1) {
            downsample();
        }
    }

  private:
    // Box filter over premultiplied samples: the mean of each k x k block, channel by channel.
    void downsample() {
        const int k = oversample_;
        const auto sw = static_cast<std::size_t>(target_.width) * static_cast<std::size_t>(k);
        const std::uint32_t n = static_cast<std::uint32_t>(k * k);
        for (int y = 0; y < target_.height; ++y) {
            for (int x = 0; x < target_.width; ++x) {
                std::uint32_t sum[4] = {0, 0, 0, 0};
                for (int j = 0; j < k; ++j) {
                    const std::uint32_t* row = samples_.data() + (static_cast<std::size_t>(y) * k + j) * sw +
                                               static_cast<std::size_t>(x) * k;
                    for (int i = 0; i < k; ++i) {
                        const std::uint32_t p = row[i];
                        sum[0] += p & 0xFFU;
                        sum[1] += (p >> 8) & 0xFFU;
                        sum[2] += (p >> 16) & 0xFFU;
                        sum[3] += p >> 24;
                    }
                }
                const auto mean = [&](int c) { return (sum[c] + n / 2) / n; };
                target_.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(target_.width) +
                               static_cast<std::size_t>(x)] =
                    mean(0) | (mean(1) << 8) | (mean(2) << 16) | (mean(3) << 24);
            }
        }
    }

    Gdiplus::GpBitmap* bitmap_;
    Gdiplus::GpGraphics* g_;
    float scale_;
    GdiplusCanvasFactory::Fonts& fonts_;
    Bitmap& target_;
    int oversample_;
    std::vector<std::uint32_t> samples_;
};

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
constexpr std::size_t kMaxSamples = std::size_t{1} << 26;

}  // namespace

GdiplusCanvasFactory::GdiplusCanvasFactory() : fonts_(std::make_unique<Fonts>()) {}

GdiplusCanvasFactory::~GdiplusCanvasFactory() = default;

std::unique_ptr<Canvas> GdiplusCanvasFactory::open(Bitmap& target, float scale) noexcept {
    if (target.empty() ||
        target.pixels.size() <
            static_cast<std::size_t>(target.width) * static_cast<std::size_t>(target.height) ||
        !(scale > 0.0F) || target.width > 0x07FFFFFF) {
        return nullptr;
    }
    if (oversample_ == 0) {
        oversample_ = fills_are_antialiased() ? 1 : kOversample;
    }
    int k = oversample_;
    std::vector<std::uint32_t> samples;
    if (k > 1 && static_cast<std::size_t>(target.width) * static_cast<std::size_t>(target.height) * k * k <=
                     kMaxSamples) {
        try {
            samples.assign(target.pixels.size() * static_cast<std::size_t>(k * k), 0U);
        } catch (const std::bad_alloc&) {
            k = 1;
        }
    } else {
        k = 1;
    }
    if (k > 1) {
        // What is already in the target stays under the drawing.
        const auto sw = static_cast<std::size_t>(target.width) * static_cast<std::size_t>(k);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const std::size_t sx = i % sw;
            const std::size_t sy = i / sw;
            samples[i] =
                target.pixels[(sy / static_cast<std::size_t>(k)) * static_cast<std::size_t>(target.width) +
                              sx / static_cast<std::size_t>(k)];
        }
    }
    const int w = target.width * k;
    const int h = target.height * k;
    BYTE* bits = reinterpret_cast<BYTE*>(k > 1 ? samples.data() : target.pixels.data());
    Gdiplus::GpBitmap* bitmap = nullptr;
    if (gp::GdipCreateBitmapFromScan0(w, h, w * 4, PixelFormat32bppPARGB, bits, &bitmap) != Ok ||
        bitmap == nullptr) {
        return nullptr;
    }
    Gdiplus::GpGraphics* graphics = nullptr;
    if (gp::GdipGetImageGraphicsContext(bitmap, &graphics) != Ok || graphics == nullptr) {
        gp::GdipDisposeImage(bitmap);
        return nullptr;
    }
    // The vector's buffer moves with it, so the GDI+ bitmap keeps pointing at live memory.
    auto* canvas =
        new (std::nothrow) GdiplusCanvas(bitmap, graphics, scale, *fonts_, target, k, std::move(samples));
    if (canvas == nullptr) {
        gp::GdipDeleteGraphics(graphics);
        gp::GdipDisposeImage(bitmap);
        return nullptr;
    }
    return std::unique_ptr<Canvas>(canvas);
}

}  // namespace velora::platform::win32
