// Fonts: the two named families first, in the interface language's order, then well-known host
// families of that script, then fontconfig's sans-serif. In Chinese the CJK families come first
// (Noto Sans CJK SC or WenQuanYi on a stock Debian); in English a Latin family does, so that
// punctuation both scripts share is drawn in Latin forms, and Chinese characters fall through to
// the CJK families after it.
#include "platform/cairo/cairo_painter.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace velora::platform::cairo {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Columns of the ramp image repeated across a tall gradient figure, and the device rows from which
// a figure counts as tall (see fill_vertical_ramp).
constexpr int kRampColumns = 128;
constexpr int kTallRampRows = 256;

double deg_to_rad(double d) {
    return d * kPi / 180.0;
}

void set_source(cairo_t* cr, Color c) {
    cairo_set_source_rgba(cr, ((c >> 16) & 0xFFU) / 255.0, ((c >> 8) & 0xFFU) / 255.0, (c & 0xFFU) / 255.0,
                          ((c >> 24) & 0xFFU) / 255.0);
}

void add_stop(cairo_pattern_t* p, double offset, Color c) {
    cairo_pattern_add_color_stop_rgba(p, offset, ((c >> 16) & 0xFFU) / 255.0, ((c >> 8) & 0xFFU) / 255.0,
                                      (c & 0xFFU) / 255.0, ((c >> 24) & 0xFFU) / 255.0);
}

// Traces the figure with the arc order of the seam: top-left, top-right, bottom-right,
// bottom-left, closed.
bool trace_round_rect(cairo_t* cr, const RoundRect& shape) {
    const RectF& r = shape.rect;
    if (!(r.width > 0.0F) || !(r.height > 0.0F)) {
        return false;
    }
    cairo_new_path(cr);
    const double rad = shape.radius;
    if (!(rad > 0.0)) {
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        return true;
    }
    const double x = r.x;
    const double y = r.y;
    const double w = r.width;
    const double h = r.height;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + rad, y + rad, rad, deg_to_rad(180.0), deg_to_rad(270.0));
    cairo_arc(cr, x + w - rad, y + rad, rad, deg_to_rad(270.0), deg_to_rad(360.0));
    cairo_arc(cr, x + w - rad, y + h - rad, rad, 0.0, deg_to_rad(90.0));
    cairo_arc(cr, x + rad, y + h - rad, rad, deg_to_rad(90.0), deg_to_rad(180.0));
    cairo_close_path(cr);
    return true;
}

void set_pen(cairo_t* cr, float width, cairo_line_cap_t cap) {
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, cap);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

std::string family_list(TextLanguage language) {
    const FontFamilies named = font_families(language);
    std::string families(named.first);
    families += ",";
    families += named.second;
    families += language == TextLanguage::English
                    ? ",DejaVu Sans,Liberation Sans,Noto Sans CJK SC,WenQuanYi Micro Hei"
                    : ",Noto Sans CJK SC,WenQuanYi Micro Hei";
    families += ",sans-serif";
    return families;
}

const char* pango_language_tag(TextLanguage language) {
    return language == TextLanguage::English ? "en" : "zh-cn";
}

}  // namespace

void prepare_context(cairo_t* cr, float scale) {
    cairo_scale(cr, scale, scale);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_FAST);
}

CairoText::CairoText() {
    for (const TextLanguage language : {TextLanguage::English, TextLanguage::Chinese}) {
        PangoFontDescription*& fonts = fonts_[static_cast<int>(language)];
        fonts = pango_font_description_new();
        const std::string families = family_list(language);
        pango_font_description_set_family(fonts, families.c_str());
    }
}

CairoText::~CairoText() {
    layouts_.clear();
    contexts_.clear();
    for (PangoFontDescription* fonts : fonts_) {
        pango_font_description_free(fonts);
    }
}

// One context per scale and language: a context's glyph positions follow its matrix and its fonts
// its language, and a context changed in either would lay out again every layout made on it.
PangoContext* CairoText::context_for(cairo_t* cr, float scale, TextLanguage language) {
    const auto found = std::find_if(contexts_.begin(), contexts_.end(), [&](const ScaleContext& c) {
        return c.scale == scale && c.language == language;
    });
    if (found != contexts_.end()) {
        // Not updated from `cr`: every update marks the context changed, even to the same matrix,
        // and a changed context lays out again every layout made on it. Every cairo_t drawn on is an
        // image surface under the same scale, so the context made for the first fits them all.
        std::rotate(found, found + 1, contexts_.end());
        return contexts_.back().context.get();
    }
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> scratch(nullptr,
                                                                               &cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> scratch_cr(nullptr, &cairo_destroy);
    if (cr == nullptr) {
        // The same surface kind and scale as every target, so that measuring and drawing shape alike.
        scratch.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
        scratch_cr.reset(cairo_create(scratch.get()));
        if (cairo_status(scratch_cr.get()) != CAIRO_STATUS_SUCCESS) {
            return nullptr;
        }
        prepare_context(scratch_cr.get(), scale);
        cr = scratch_cr.get();
    }
    std::unique_ptr<PangoContext, Unref> context(pango_cairo_create_context(cr));
    if (context == nullptr) {
        return nullptr;
    }
    // Metrics independent of the device grid keep line breaks and ellipses the same at every scale.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context.get(), options);
    cairo_font_options_destroy(options);
    pango_context_set_language(context.get(), pango_language_from_string(pango_language_tag(language)));
    pango_cairo_update_context(cr, context.get());
    if (contexts_.size() >= kMaxContexts) {
        const float gone_scale = contexts_.front().scale;
        const TextLanguage gone_language = contexts_.front().language;
        layouts_.erase_if(
            [&](const render::TextKey& k) { return k.scale == gone_scale && k.language == gone_language; });
        contexts_.erase(contexts_.begin());
    }
    contexts_.push_back(ScaleContext{scale, language, std::move(context)});
    return contexts_.back().context.get();
}

CairoText::Shaped CairoText::shape(PangoContext* context, const render::TextKey& key, std::string_view utf8,
                                   const TextStyle& style) {
    Shaped shaped;
    shaped.layout.reset(pango_layout_new(context));
    PangoLayout* layout = shaped.layout.get();
    if (layout == nullptr) {
        return shaped;
    }
    PangoFontDescription* fonts = fonts_[static_cast<int>(key.language)];
    pango_font_description_set_absolute_size(fonts, static_cast<double>(key.size) / key.scale * PANGO_SCALE);
    pango_font_description_set_weight(fonts, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, fonts);
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
    // A negative width (measuring) leaves the line as long as its text.
    if (key.width >= 0.0F) {
        pango_layout_set_width(layout, static_cast<int>(key.width * PANGO_SCALE));
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    }
    switch (style.align) {
        case TextAlign::Near:
            pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
            break;
        case TextAlign::Center:
            pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
            break;
        case TextAlign::Far:
            pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
            break;
    }
    if (style.wrap) {
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        // A positive height keeps only the lines that fit and ellipsizes the last one kept.
        pango_layout_set_height(layout, static_cast<int>(key.height * PANGO_SCALE));
        PangoLayoutLine* first = pango_layout_get_line_readonly(layout, 0);
        if (first != nullptr) {
            PangoRectangle ink;
            PangoRectangle logical;
            pango_layout_line_get_extents(first, &ink, &logical);
            // Whole lines only: Pango would still show one line that does not fit.
            if (static_cast<double>(logical.height) / PANGO_SCALE > key.height + 0.01) {
                shaped.layout.reset();
                return shaped;
            }
        }
    } else {
        pango_layout_set_height(layout, -1);
        pango_layout_set_single_paragraph_mode(layout, TRUE);
    }
    int text_w = 0;
    int text_h = 0;
    pango_layout_get_size(layout, &text_w, &text_h);
    shaped.height = static_cast<double>(text_h) / PANGO_SCALE;
    shaped.width = static_cast<double>(text_w) / PANGO_SCALE;
    return shaped;
}

namespace {

// Pango sorts every installed font anew for each text size it has not seen (milliseconds a size),
// and a shrinking dock draws a new size every frame: sizes are held to quarter device pixels, a
// step no eye sees in a moving text, which leaves a handful of sorts.
float device_text_size(float size, float scale) {
    return static_cast<float>(std::max(0.25, std::round(static_cast<double>(size) * scale * 4.0) / 4.0));
}

}  // namespace

const CairoText::Shaped* CairoText::shaped(cairo_t* cr, render::TextKey key, std::string_view utf8,
                                           const TextStyle& style) {
    if (const Shaped* kept = layouts_.find(key)) {
        return kept;
    }
    PangoContext* context = context_for(cr, key.scale, key.language);
    if (context == nullptr) {
        return nullptr;
    }
    Shaped made = shape(context, key, utf8, style);
    return &layouts_.insert(std::move(key), std::move(made));
}

float CairoText::width(std::string_view utf8, float size, bool bold, TextLanguage language, float scale) {
    if (utf8.empty() || !(size > 0.0F) || !(scale > 0.0F)) {
        return 0.0F;
    }
    render::TextKey key;
    key.text.assign(utf8);
    key.size = device_text_size(size, scale);
    key.width = -1.0F;
    key.scale = scale;
    key.bold = bold;
    key.language = language;
    const TextStyle style{size, bold, 0xFFFFFFFF, TextAlign::Near, false};
    const Shaped* s = shaped(nullptr, std::move(key), utf8, style);
    return s != nullptr && s->layout != nullptr ? static_cast<float>(s->width) : 0.0F;
}

void CairoText::draw(cairo_t* cr, float scale, TextLanguage language, std::string_view utf8,
                     const RectF& bounds, const TextStyle& style) {
    if (utf8.empty() || !(bounds.width > 0.0F) || !(bounds.height > 0.0F) || !(style.size > 0.0F)) {
        return;
    }
    render::TextKey key;
    key.text.assign(utf8);
    key.size = device_text_size(style.size, scale);
    key.width = bounds.width;
    // The height only decides which lines a wrapped text keeps; a single line is centred at draw.
    key.height = style.wrap ? bounds.height : 0.0F;
    key.scale = scale;
    key.bold = style.bold;
    key.wrap = style.wrap;
    key.align = style.align;
    key.language = language;
    const Shaped* kept = shaped(cr, std::move(key), utf8, style);
    if (kept == nullptr || kept->layout == nullptr) {
        return;
    }
    const double top = bounds.y + (bounds.height - kept->height) / 2.0;

    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, bounds.x, bounds.y, bounds.width, bounds.height);
    cairo_clip(cr);
    set_source(cr, style.color);
    cairo_move_to(cr, bounds.x, top);
    pango_cairo_show_layout(cr, kept->layout.get());
    cairo_restore(cr);
}

void CairoPainter::fill_round_rect(const RoundRect& shape, Color color) {
    if (!trace_round_rect(cr_, shape)) {
        return;
    }
    set_source(cr_, color);
    cairo_fill(cr_);
}

void CairoPainter::fill_round_rect_vgradient(const RoundRect& shape, float y0, float y1, Color top,
                                             Color bottom) {
    if (!trace_round_rect(cr_, shape)) {
        return;
    }
    if (!(y1 != y0)) {
        set_source(cr_, top);
        cairo_fill(cr_);
        return;
    }
    if (fill_vertical_ramp(shape, y0, y1, top, bottom)) {
        return;
    }
    cairo_pattern_t* pattern = cairo_pattern_create_linear(shape.rect.x, y0, shape.rect.x, y1);
    if (cairo_pattern_status(pattern) != CAIRO_STATUS_SUCCESS) {
        cairo_pattern_destroy(pattern);
        cairo_new_path(cr_);
        return;
    }
    add_stop(pattern, 0.0, top);
    add_stop(pattern, 1.0, bottom);
    // Tile wrap: beyond the two ends the ramp starts again.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_set_source(cr_, pattern);
    cairo_fill(cr_);
    cairo_pattern_destroy(pattern);
}

void CairoPainter::stroke_round_rect(const RoundRect& shape, Color color, float width) {
    if (!trace_round_rect(cr_, shape)) {
        return;
    }
    set_source(cr_, color);
    set_pen(cr_, width, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr_);
}

void CairoPainter::fill_polygon(std::span<const PointF> points, Color color) {
    if (points.size() < 3) {
        return;
    }
    cairo_new_path(cr_);
    cairo_move_to(cr_, points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i) {
        cairo_line_to(cr_, points[i].x, points[i].y);
    }
    cairo_close_path(cr_);
    set_source(cr_, color);
    cairo_fill(cr_);
}

void CairoPainter::fill_ellipse(const RectF& b, Color color) {
    if (!(b.width > 0.0F) || !(b.height > 0.0F)) {
        return;
    }
    cairo_new_path(cr_);
    cairo_save(cr_);
    cairo_translate(cr_, b.x + b.width / 2.0, b.y + b.height / 2.0);
    cairo_scale(cr_, b.width / 2.0, b.height / 2.0);
    cairo_arc(cr_, 0.0, 0.0, 1.0, 0.0, 2.0 * kPi);
    cairo_restore(cr_);
    set_source(cr_, color);
    cairo_fill(cr_);
}

void CairoPainter::stroke_arc(PointF c, float radius, float start_deg, float sweep_deg, Color color,
                              float width) {
    if (!(radius > 0.0F) || sweep_deg == 0.0F) {
        return;
    }
    cairo_new_path(cr_);
    const double a0 = deg_to_rad(start_deg);
    const double a1 = deg_to_rad(static_cast<double>(start_deg) + sweep_deg);
    if (sweep_deg > 0.0F) {
        cairo_arc(cr_, c.x, c.y, radius, a0, a1);
    } else {
        cairo_arc_negative(cr_, c.x, c.y, radius, a0, a1);
    }
    set_source(cr_, color);
    set_pen(cr_, width, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr_);
}

void CairoPainter::stroke_line(PointF a, PointF b, Color color, float width, LineCap cap) {
    cairo_new_path(cr_);
    cairo_move_to(cr_, a.x, a.y);
    cairo_line_to(cr_, b.x, b.y);
    set_source(cr_, color);
    set_pen(cr_, width, cap == LineCap::Round ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_stroke(cr_);
}

void CairoPainter::stroke_polyline(std::span<const PointF> points, Color color, float width) {
    if (points.size() < 2) {
        return;
    }
    cairo_new_path(cr_);
    cairo_move_to(cr_, points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i) {
        cairo_line_to(cr_, points[i].x, points[i].y);
    }
    set_source(cr_, color);
    set_pen(cr_, width, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr_);
}

void CairoPainter::draw_image(const Bitmap& image, const RectF& dest) {
    if (image.empty() || !(dest.width > 0.0F) || !(dest.height > 0.0F) ||
        image.pixels.size() <
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
        return;
    }
    // Cairo only reads a source surface; the cast serves its C signature.
    auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.pixels.data()));
    cairo_surface_t* src = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, image.width,
                                                               image.height, image.width * 4);
    if (cairo_surface_status(src) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(src);
        return;
    }
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(src);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, image.width / static_cast<double>(dest.width),
                            image.height / static_cast<double>(dest.height));
    cairo_matrix_translate(&m, -dest.x, -dest.y);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, dest.x, dest.y, dest.width, dest.height);
    cairo_set_source(cr_, pattern);
    cairo_fill(cr_);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(src);
}

void CairoPainter::draw_text(std::string_view utf8, const RectF& bounds, const TextStyle& style) {
    text_.draw(cr_, scale_, language_, utf8, bounds, style);
}

void CairoPainter::set_clip(const RectF& rect) {
    cairo_reset_clip(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, rect.x, rect.y, rect.width > 0.0F ? rect.width : 0.0F,
                    rect.height > 0.0F ? rect.height : 0.0F);
    cairo_clip(cr_);
}

void CairoPainter::reset_clip() {
    cairo_reset_clip(cr_);
}

void CairoPainter::flush() {
    cairo_surface_flush(cairo_get_target(cr_));
}

// A vertical ramp is constant along x, so it is evaluated once per device row (at the row's
// centre, as a linear gradient is) and written across an image placed on the figure's device
// pixels: the same picture for a fraction of the per-pixel gradient cost. pixman composites it
// through its plain image-over-mask path; a one-pixel column repeated across made it fetch every
// pixel through its general repeat path, a third of a settings panel's first drawing. For a tall
// figure (a panel's or a page's body) the image is a few columns wide and repeated across, which
// pixman composites tile by tile through the same plain path: an image as wide as such a figure
// cost more to make and fill than the composite itself (a page's body at scale 2: about 0.3 of its
// 0.95 ms). Fills the traced path; false leaves the path for the general gradient.
bool CairoPainter::fill_vertical_ramp(const RoundRect& shape, float y0, float y1, Color top, Color bottom) {
    const double s = scale_;
    const double row0 = std::floor(shape.rect.y * s);
    const double row1 = std::ceil((static_cast<double>(shape.rect.y) + shape.rect.height) * s);
    const double col0 = std::floor(shape.rect.x * s);
    const double col1 = std::ceil((static_cast<double>(shape.rect.x) + shape.rect.width) * s);
    const double rows = row1 - row0;
    const double cols = col1 - col0;
    if (!(rows >= 1.0) || rows > 4096.0 || !(cols >= 1.0) || cols > 4096.0) {
        return false;
    }
    const int n = static_cast<int>(rows);
    const int width =
        n >= kTallRampRows ? std::min(static_cast<int>(cols), kRampColumns) : static_cast<int>(cols);
    cairo_surface_t* ramp = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, n);
    if (cairo_surface_status(ramp) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(ramp);
        return false;
    }
    cairo_surface_flush(ramp);
    unsigned char* data = cairo_image_surface_get_data(ramp);
    const int stride = cairo_image_surface_get_stride(ramp);
    const double span = static_cast<double>(y1) - y0;
    auto channel = [](Color c, int shift) { return static_cast<double>((c >> shift) & 0xFFU); };
    for (int j = 0; j < n; ++j) {
        double t = ((row0 + j + 0.5) / s - y0) / span;
        t -= std::floor(t);  // tile wrap
        auto mix = [&](int shift) {
            return channel(top, shift) + (channel(bottom, shift) - channel(top, shift)) * t;
        };
        const double a = mix(24);
        const auto premul = [&](int shift) {
            return static_cast<std::uint32_t>(std::lround(mix(shift) * a / 255.0));
        };
        const auto alpha = static_cast<std::uint32_t>(std::lround(a));
        const std::uint32_t px = (alpha << 24) | (premul(16) << 16) | (premul(8) << 8) | premul(0);
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(j) * stride);
        std::fill(row, row + width, px);
    }
    cairo_surface_mark_dirty(ramp);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(ramp);
    cairo_matrix_t m;
    cairo_matrix_init(&m, s, 0.0, 0.0, s, -col0, -row0);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_set_source(cr_, pattern);
    cairo_fill(cr_);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(ramp);
    return true;
}

}  // namespace velora::platform::cairo
