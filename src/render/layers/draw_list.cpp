/*
 * Turns canvas calls into plain command values that can be replayed, measured, hashed and
 * compared. The drawing methods append a command and put points, text bytes and images in side
 * arrays, which the command refers to by index, so the arrays have to be emptied and copied
 * together. `place` derives a layer's pixel box and its origin; `kept_copy` and `same_calls`
 * subtract such an origin, so a layer is recognised after it has moved. `digest` is a cheap filter
 * that leaves out positions, and `same_calls` gives the real answer.
 */
#include "render/layers/draw_list.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace velora::render {
namespace {

// The largest whole number of layout units looked for that spans whole pixels (96 covers every
// scale of a whole DPI).
constexpr int kMaxUnitStep = 96;

// The 64-bit FNV-1a start value and prime. Whole 32-bit words are mixed in here rather than bytes,
// so the results differ from those of a byte-wise FNV-1a.
constexpr std::uint64_t kFnvOffset = 0xCBF29CE484222325ULL;
constexpr std::uint64_t kFnvPrime = 0x100000001B3ULL;

struct Digest {
    std::uint64_t h = kFnvOffset;
    void add(std::uint32_t v) { h = (h ^ v) * kFnvPrime; }
    // Hashes the exact bits, without tolerance, so a value that `near` would accept a little way
    // off must not be fed in.
    void add(float v) { add(std::bit_cast<std::uint32_t>(v)); }
};

// Accumulates the user-space rectangle the calls can touch.
struct Extent {
    // Starts inside out, so the first rectangle added sets all four sides; if none is added, x1
    // stays below x0 and `place` can tell that nothing is drawn.
    double x0 = std::numeric_limits<double>::infinity();
    double y0 = std::numeric_limits<double>::infinity();
    double x1 = -std::numeric_limits<double>::infinity();
    double y1 = -std::numeric_limits<double>::infinity();
    bool unbounded = false;

    void add(double left, double top, double right, double bottom) {
        // Checked before the min and max below, because those would quietly drop a NaN and leave
        // an extent that looks valid.
        if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom)) {
            unbounded = true;
            return;
        }
        x0 = std::min(x0, left);
        y0 = std::min(y0, top);
        x1 = std::max(x1, right);
        y1 = std::max(y1, bottom);
    }
    void add(const RectF& r, double grow) {
        // The position is widened to double before the size is added, so the far edge is not
        // rounded to float first.
        add(r.x - grow, r.y - grow, static_cast<double>(r.x) + r.width + grow,
            static_cast<double>(r.y) + r.height + grow);
    }
    void add(PointF p, double grow) { add(p.x - grow, p.y - grow, p.x + grow, p.y + grow); }
};

bool same_pixels(const Bitmap& x, const Bitmap& y) {
    // The sizes are compared too, since a 2 by 8 and a 4 by 4 bitmap can hold the same run of
    // pixels.
    return x.width == y.width && x.height == y.height && x.pixels == y.pixels;
}

// The command with its coordinates (not its sizes, angles or text size) less `o`.
DrawCommand moved(DrawCommand c, PointF o) {
    switch (c.kind) {
        case DrawKind::FillGradient:
            // A gradient's a and b are y coordinates and have to move with its shape; in an arc
            // they are angles and in a text a is the size, so the other kinds leave them alone.
            c.a -= o.y;
            c.b -= o.y;
            [[fallthrough]];
        case DrawKind::FillRoundRect:
        case DrawKind::StrokeRoundRect:
        case DrawKind::FillEllipse:
        case DrawKind::StrokeArc:
        case DrawKind::Image:
        case DrawKind::Text:
        case DrawKind::SetClip:
            c.shape.rect.x -= o.x;
            c.shape.rect.y -= o.y;
            break;
        // The coordinates of these figures lie in the point array, which callers move separately
        // with the overload below.
        case DrawKind::FillPolygon:
        case DrawKind::StrokeLine:
        case DrawKind::StrokePolyline:
        case DrawKind::ResetClip:
            break;
    }
    return c;
}

PointF moved(PointF p, PointF o) {
    return PointF{p.x - o.x, p.y - o.y};
}

// A coordinate computed at another place of the window comes out a few float steps apart (21.8
// less 20 is not 383.8 less 380 in float): coordinates within 1/1024 unit are the same, a shift that
// changes no pixel by half a level of 255.
bool near(float a, float b) {
    // Near 383.8 neighbouring floats are about 0.00003 apart, well inside the 0.00098 allowed. A
    // NaN is near nothing, as the comparison is then false.
    return std::abs(a - b) <= 1.0F / 1024.0F;
}

bool near(PointF a, PointF b) {
    return near(a.x, b.x) && near(a.y, b.y);
}

// `c` moved by -o is `kept`: coordinates near, everything else equal.
bool same_command(const DrawCommand& c, PointF o, const DrawCommand& kept) {
    DrawCommand m = moved(c, o);
    if (!near(m.shape.rect.x, kept.shape.rect.x) || !near(m.shape.rect.y, kept.shape.rect.y)) {
        return false;
    }
    // Coordinates found near are overwritten with the kept ones, so that the exact comparison at
    // the end judges just the remaining fields.
    m.shape.rect.x = kept.shape.rect.x;
    m.shape.rect.y = kept.shape.rect.y;
    if (m.kind == DrawKind::FillGradient) {
        if (!near(m.a, kept.a) || !near(m.b, kept.b)) {
            return false;
        }
        m.a = kept.a;
        m.b = kept.b;
    }
    return m == kept;
}

}  // namespace

void DrawList::reset(float scale) {
    scale_ = scale;
    changes_clip_ = false;
    commands_.clear();
    // Commands hold indices into the arrays below, so none of them may outlive the others.
    points_.clear();
    text_.clear();
    images_.clear();
}

// The reference is good until the next push, which may move the commands in memory. Appending
// points, text or images does not disturb it.
DrawCommand& DrawList::push(DrawKind kind) {
    DrawCommand& c = commands_.emplace_back();
    c.kind = kind;
    return c;
}

void DrawList::push_points(DrawCommand& c, std::span<const PointF> points) {
    // Taken before the points are appended: with 4 points stored, a line gets first 4 and count 2.
    // The span must not look into points_ itself, as the insertion may reallocate it.
    c.first = static_cast<std::uint32_t>(points_.size());
    c.count = static_cast<std::uint32_t>(points.size());
    points_.insert(points_.end(), points.begin(), points.end());
}

void DrawList::fill_round_rect(const RoundRect& shape, Color color) {
    DrawCommand& c = push(DrawKind::FillRoundRect);
    c.shape = shape;
    c.color = color;
}

void DrawList::fill_round_rect_vgradient(const RoundRect& shape, float y0, float y1, Color top,
                                         Color bottom) {
    DrawCommand& c = push(DrawKind::FillGradient);
    c.shape = shape;
    c.a = y0;
    c.b = y1;
    c.color = top;
    c.color2 = bottom;
}

void DrawList::stroke_round_rect(const RoundRect& shape, Color color, float width) {
    DrawCommand& c = push(DrawKind::StrokeRoundRect);
    c.shape = shape;
    c.color = color;
    c.width = width;
}

void DrawList::fill_polygon(std::span<const PointF> points, Color color) {
    DrawCommand& c = push(DrawKind::FillPolygon);
    c.color = color;
    push_points(c, points);
}

void DrawList::fill_ellipse(const RectF& bounds, Color color) {
    DrawCommand& c = push(DrawKind::FillEllipse);
    c.shape.rect = bounds;
    c.color = color;
}

void DrawList::stroke_arc(PointF centre, float radius, float start_deg, float sweep_deg, Color color,
                          float width) {
    DrawCommand& c = push(DrawKind::StrokeArc);
    // The rectangle holds the arc's centre, not a corner, and has no size; this way `moved` shifts
    // an arc like any other shape.
    c.shape.rect = RectF{centre.x, centre.y, 0.0F, 0.0F};
    c.shape.radius = radius;
    c.a = start_deg;
    c.b = sweep_deg;
    c.color = color;
    c.width = width;
}

void DrawList::stroke_line(PointF a, PointF b, Color color, float width, LineCap cap) {
    DrawCommand& c = push(DrawKind::StrokeLine);
    c.color = color;
    c.width = width;
    c.cap = cap;
    const PointF ends[] = {a, b};
    push_points(c, ends);
}

void DrawList::stroke_polyline(std::span<const PointF> points, Color color, float width) {
    DrawCommand& c = push(DrawKind::StrokePolyline);
    c.color = color;
    c.width = width;
    push_points(c, points);
}

void DrawList::draw_image(const Bitmap& image, const RectF& dest) {
    DrawCommand& c = push(DrawKind::Image);
    c.shape.rect = dest;
    c.first = static_cast<std::uint32_t>(images_.size());
    // The bitmap is borrowed, so it must stay alive and in place for as long as this list reads
    // it. The same address is stored again as the source, which still identifies the image in a
    // copy that has no pixels.
    images_.push_back(Image{&image, nullptr, &image, image.width, image.height});
}

void DrawList::draw_text(std::string_view utf8, const RectF& bounds, const TextStyle& style) {
    DrawCommand& c = push(DrawKind::Text);
    c.shape.rect = bounds;
    c.a = style.size;
    c.bold = style.bold;
    c.color = style.color;
    c.align = style.align;
    c.wrap = style.wrap;
    // Stored with the text, so replay does not depend on the target's language, and the same words
    // in another language do not match.
    c.language = language_;
    c.first = static_cast<std::uint32_t>(text_.size());
    c.count = static_cast<std::uint32_t>(utf8.size());
    text_.append(utf8);
}

void DrawList::set_clip(const RectF& rect) {
    DrawCommand& c = push(DrawKind::SetClip);
    c.shape.rect = rect;
    changes_clip_ = true;
}

void DrawList::reset_clip() {
    push(DrawKind::ResetClip);
    changes_clip_ = true;
}

void DrawList::replay(Canvas& onto) const {
    for (const DrawCommand& c : commands_) {
        // Built on demand, because first and count index text bytes or images in other kinds and
        // could lie outside the points.
        const auto points = [&] { return std::span<const PointF>(points_).subspan(c.first, c.count); };
        switch (c.kind) {
            case DrawKind::FillRoundRect:
                onto.fill_round_rect(c.shape, c.color);
                break;
            case DrawKind::FillGradient:
                onto.fill_round_rect_vgradient(c.shape, c.a, c.b, c.color, c.color2);
                break;
            case DrawKind::StrokeRoundRect:
                onto.stroke_round_rect(c.shape, c.color, c.width);
                break;
            case DrawKind::FillPolygon:
                onto.fill_polygon(points(), c.color);
                break;
            case DrawKind::FillEllipse:
                onto.fill_ellipse(c.shape.rect, c.color);
                break;
            case DrawKind::StrokeArc:
                onto.stroke_arc(PointF{c.shape.rect.x, c.shape.rect.y}, c.shape.radius, c.a, c.b, c.color,
                                c.width);
                break;
            case DrawKind::StrokeLine:
                // Indexing is in range because `stroke_line` records exactly two points.
                onto.stroke_line(points()[0], points()[1], c.color, c.width, c.cap);
                break;
            case DrawKind::StrokePolyline:
                onto.stroke_polyline(points(), c.color, c.width);
                break;
            case DrawKind::Image:
                // Needs a readable image: a copy made without a sharer holds neither a live nor a
                // kept bitmap, and must not be replayed if it has images.
                onto.draw_image(images_[c.first].get(), c.shape.rect);
                break;
            case DrawKind::Text:
                // Set before each text, since the target may have another language; it is left at
                // that of the last text replayed.
                onto.set_text_language(c.language);
                onto.draw_text(std::string_view(text_).substr(c.first, c.count), c.shape.rect,
                               TextStyle{c.a, c.bold, c.color, c.align, c.wrap});
                break;
            case DrawKind::SetClip:
                onto.set_clip(c.shape.rect);
                break;
            case DrawKind::ResetClip:
                onto.reset_clip();
                break;
        }
    }
}

std::uint64_t DrawList::digest() const {
    Digest d;
    d.add(scale_);
    for (const DrawCommand& c : commands_) {
        // Packs the small fields into one word: the kind from bit 0, cap from 8, align from 16,
        // bold at 24, wrap at 25 and language from 26. A bold text, kind 9, thus has 9 in the low
        // byte and bit 24 set.
        d.add(static_cast<std::uint32_t>(c.kind) | (static_cast<std::uint32_t>(c.cap) << 8) |
              (static_cast<std::uint32_t>(c.align) << 16) | (c.bold ? 1U << 24 : 0U) |
              (c.wrap ? 1U << 25 : 0U) | (static_cast<std::uint32_t>(c.language) << 26));
        // The rectangle's x and y are left out, as they change with the layer's place. The points
        // are missing for the same reason; just their count goes in.
        d.add(c.shape.rect.width);
        d.add(c.shape.rect.height);
        d.add(c.shape.radius);
        d.add(c.color);
        d.add(c.color2);
        // The a and b of a gradient are positions, so they are skipped like x and y.
        if (c.kind != DrawKind::FillGradient) {
            d.add(c.a);
            d.add(c.b);
        }
        d.add(c.width);
        d.add(c.first);
        d.add(c.count);
    }
    for (const char ch : text_) {
        // Goes through unsigned char so that a byte above 127 hashes alike whether char is signed
        // or not.
        d.add(static_cast<std::uint32_t>(static_cast<unsigned char>(ch)));
    }
    // An icon's size and a few of its pixels: equal lists still compare every pixel.
    for (const Image& image : images_) {
        // Images without pixels add nothing, so a copy that merely names its images can digest
        // differently from the list it was made from. `LayerCache` stores the digest of the live
        // layer.
        if (!image.readable()) {
            continue;
        }
        const Bitmap& bmp = image.get();
        d.add(static_cast<std::uint32_t>(bmp.width));
        d.add(static_cast<std::uint32_t>(bmp.height));
        const std::size_t n = bmp.pixels.size();
        for (std::size_t i = 0; n > 0 && i < 16; ++i) {
            // Takes 16 pixels spread from the first to the last: with 256 pixels the indices are
            // 0, 17, 34 and so on to 255. A single pixel is read 16 times, and an empty bitmap
            // skips the loop.
            d.add(bmp.pixels[i * (n - 1) / 15]);
        }
    }
    return d.h;
}

std::optional<LayerPlace> DrawList::place() const {
    Extent e;
    for (const DrawCommand& c : commands_) {
        const double half_pen = std::abs(static_cast<double>(c.width)) / 2.0;
        switch (c.kind) {
            case DrawKind::FillRoundRect:
            case DrawKind::FillGradient:
            case DrawKind::FillEllipse:
            case DrawKind::Image:
            case DrawKind::Text:
                e.add(c.shape.rect, 0.0);
                break;
            case DrawKind::StrokeRoundRect:
                e.add(c.shape.rect, half_pen);
                break;
            case DrawKind::StrokeArc:
                // Takes the box of the full circle whatever the sweep, which may be larger than
                // the arc needs.
                e.add(PointF{c.shape.rect.x, c.shape.rect.y}, std::abs(c.shape.radius) + half_pen);
                break;
            case DrawKind::FillPolygon:
            case DrawKind::StrokeLine:
            case DrawKind::StrokePolyline:
                for (std::uint32_t i = 0; i < c.count; ++i) {
                    e.add(points_[c.first + i], half_pen);
                }
                break;
            // Clips add no area, so a list of nothing but clips ends without a place.
            case DrawKind::SetClip:
            case DrawKind::ResetClip:
                break;
        }
    }
    if (e.unbounded || !(e.x1 >= e.x0 && e.y1 >= e.y0)) {
        return std::nullopt;
    }
    const double s = scale_;
    int units = 0;
    double step = 0.0;
    // Finds the smallest whole number of units that spans whole pixels: at scale 1.5, 1 unit gives
    // 1.5 pixels and fails, 2 units give 3, so units is 2 and step 3. The tolerance absorbs the
    // rounding of a float scale such as 1.1.
    for (int u = 1; u <= kMaxUnitStep; ++u) {
        const double pixels = u * s;
        if (std::abs(pixels - std::round(pixels)) < 1e-4) {
            units = u;
            step = std::round(pixels);
            break;
        }
    }
    if (units == 0) {
        return std::nullopt;
    }
    // One pixel more on every side for the antialiased edge.
    const double left = std::floor((std::floor(e.x0 * s) - 1.0) / step);
    // Rounds down to a whole number of steps. At scale 1.5 a top of 10 units is pixel 15, less the
    // margin 14, and 14 / 3 floors to 4: pixel 12, or unit 8.
    const double top = std::floor((std::floor(e.y0 * s) - 1.0) / step);
    const double right = std::ceil(e.x1 * s) + 1.0;
    const double bottom = std::ceil(e.y1 * s) + 1.0;
    constexpr double kLimit = 1 << 20;
    // Has to come before the casts, as converting an out-of-range double to int is undefined.
    // Written as "not less than" so that a NaN fails too, which is what a scale of 0 leads to
    // through its step of 0.
    if (!(std::abs(left * step) < kLimit) || !(std::abs(top * step) < kLimit) ||
        !(right - left * step < kLimit) || !(bottom - top * step < kLimit)) {
        return std::nullopt;
    }
    LayerPlace place;
    // The size runs from the rounded corner: with the top at pixel 12 and a lowest edge of 20
    // units, the bottom is 30 + 1 and the height 19.
    place.box = DeviceBox{static_cast<int>(left * step), static_cast<int>(top * step),
                          static_cast<int>(right - left * step), static_cast<int>(bottom - top * step)};
    place.origin = PointF{static_cast<float>(left * units), static_cast<float>(top * units)};
    // Without margin or step rounding, the same figures give 15 to 30, a height of 15.
    // `LayerCache` tests this box against the target and the clip, so the margin alone does not
    // rule out a picture.
    const double ink_left = std::floor(e.x0 * s);
    const double ink_top = std::floor(e.y0 * s);
    place.ink = DeviceBox{static_cast<int>(ink_left), static_cast<int>(ink_top),
                          static_cast<int>(std::ceil(e.x1 * s) - ink_left),
                          static_cast<int>(std::ceil(e.y1 * s) - ink_top)};
    return place;
}

std::size_t DrawList::bytes() const {
    // Counts capacity rather than size, since storage stays allocated after a reset.
    return sizeof(DrawList) + commands_.capacity() * sizeof(DrawCommand) +
           points_.capacity() * sizeof(PointF) + text_.capacity() + images_.capacity() * sizeof(Image);
}

DrawList DrawList::kept_copy(PointF origin, const ImageSharer& share) const {
    DrawList copy(scale_);
    copy.changes_clip_ = changes_clip_;
    copy.commands_.reserve(commands_.size());
    for (const DrawCommand& c : commands_) {
        // Commands and side arrays are copied in the same order, so the indices in first stay
        // valid unchanged.
        copy.commands_.push_back(moved(c, origin));
    }
    copy.points_.reserve(points_.size());
    for (const PointF& p : points_) {
        copy.points_.push_back(moved(p, origin));
    }
    copy.text_ = text_;
    copy.images_.reserve(images_.size());
    for (const Image& image : images_) {
        // The live pointer is dropped, so the copy does not depend on the caller's bitmap staying
        // alive.
        Image named{nullptr, nullptr, image.source, image.width, image.height};
        if (share) {
            // An image already kept is shared without asking again; otherwise its pixels are read,
            // so the list being copied must still have them.
            named.kept = image.kept ? image.kept : share(image.get());
        }
        copy.images_.push_back(std::move(named));
    }
    return copy;
}

bool DrawList::same_calls(PointF origin, const DrawList& kept) const {
    // The cheap checks come first, and the equal counts keep the loops below in range for both
    // lists.
    if (scale_ != kept.scale_ || commands_.size() != kept.commands_.size() ||
        points_.size() != kept.points_.size() || text_ != kept.text_ ||
        images_.size() != kept.images_.size()) {
        return false;
    }
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        // The origin is taken off this list alone, as `kept` was moved when it was copied: x 383.8
        // with origin 380 matches a kept 3.8.
        if (!same_command(commands_[i], origin, kept.commands_[i])) {
            return false;
        }
    }
    for (std::size_t i = 0; i < points_.size(); ++i) {
        if (!near(moved(points_[i], origin), kept.points_[i])) {
            return false;
        }
    }
    for (std::size_t i = 0; i < images_.size(); ++i) {
        const Image& mine = images_[i];
        const Image& theirs = kept.images_[i];
        if (mine.width != theirs.width || mine.height != theirs.height) {
            return false;
        }
        if (!theirs.readable() || !mine.readable()) {
            // With pixels missing on either side, the address the image came from has to stand in
            // for them.
            if (mine.source != theirs.source) {
                return false;
            }
            continue;
        }
        const Bitmap& a = mine.get();
        const Bitmap& b = theirs.get();
        // Lists sharing one bitmap skip the pixel comparison.
        if (&a != &b && !same_pixels(a, b)) {
            return false;
        }
    }
    return true;
}

}  // namespace velora::render
