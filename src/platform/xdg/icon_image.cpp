/*
 * Turns icon files into premultiplied bitmaps no larger than the icon limit on either side. The
 * loader is chosen by file extension; both loaders first check the file's size, and the PNG one
 * its header too, before a library decodes it. PNGs that already fit are copied, others are
 * redrawn through cairo, and SVGs are rendered directly at the final size. Bitmaps obtained
 * elsewhere go through the same shrinking step in fit_icon_size.
 */
#include "platform/xdg/icon_image.h"

#include <cairo.h>
#include <glib-object.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/xdg/svg_library.h"

namespace velora::platform::xdg {

namespace {

// An icon file far beyond these is no icon (or a decompression bomb): refuse it before decoding.
constexpr std::uintmax_t kMaxPngBytes = 16U << 20;
constexpr std::uintmax_t kMaxSvgBytes = 4U << 20;
// At 4 bytes per pixel, 4096 x 4096 is already 64 MiB once decoded, however small the file is.
constexpr std::uint32_t kMaxPngSide = 4096;

// Cairo reports a failed creation with an error object rather than null, so the code below checks
// the status and not the pointer.
struct SurfaceCloser {
    void operator()(cairo_surface_t* s) const noexcept { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceCloser>;
struct ContextCloser {
    void operator()(cairo_t* c) const noexcept { cairo_destroy(c); }
};
using Context = std::unique_ptr<cairo_t, ContextCloser>;

bool file_within(const std::string& path, std::uintmax_t max_bytes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return false;
    }
    auto size = std::filesystem::file_size(path, ec);
    return !ec && size > 0 && size <= max_bytes;
}

// Width and height from the PNG signature and IHDR chunk, so a huge image is refused unread.
bool png_header_plausible(const std::string& path) {
    // The 24 bytes are the 8 byte signature, the chunk's length and type at 8 and 12, and the
    // big-endian width and height at 16 and 20.
    std::array<unsigned char, 24> head{};
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    if (in.gcount() != static_cast<std::streamsize>(head.size())) {
        return false;
    }
    static constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(kSignature.begin(), kSignature.end(), head.begin()) ||
        std::memcmp(head.data() + 12, "IHDR", 4) != 0) {
        return false;
    }
    auto be32 = [&](std::size_t at) {
        return std::uint32_t{head[at]} << 24 | std::uint32_t{head[at + 1]} << 16 |
               std::uint32_t{head[at + 2]} << 8 | head[at + 3];
    };
    std::uint32_t w = be32(16);
    std::uint32_t h = be32(20);
    return w > 0 && h > 0 && w <= kMaxPngSide && h <= kMaxPngSide;
}

// Cairo's ARGB32 is premultiplied 0xAARRGGBB in native order: the bitmap's own format, row by row.
std::optional<Bitmap> bitmap_from_surface(cairo_surface_t* surface) {
    // Cairo may hold back drawing, so it has to be flushed before the pixels are read directly.
    // The surface must be ARGB32: other formats have no dependable alpha byte for the transparency
    // test below.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (data == nullptr || w <= 0 || h <= 0) {
        return std::nullopt;
    }
    Bitmap out;
    out.width = w;
    out.height = h;
    out.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    bool drawn = false;
    for (int y = 0; y < h; ++y) {
        // Cairo's rows may be padded to the stride, while the bitmap's are packed, so one copy of
        // the whole block would not do.
        const auto* row = data + static_cast<std::ptrdiff_t>(y) * stride;
        std::uint32_t* dst = out.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        std::memcpy(dst, row, static_cast<std::size_t>(w) * 4);
        drawn = drawn || std::any_of(dst, dst + w, [](std::uint32_t p) { return (p >> 24) != 0; });
    }
    // A fully transparent picture would leave the tile blank; the letter avatar reads better.
    if (!drawn) {
        return std::nullopt;
    }
    return out;
}

// Draws `source` (any image surface) onto a fresh ARGB32 surface of w x h, scaled to fill it.
std::optional<Bitmap> redraw(cairo_surface_t* source, int src_w, int src_h, int w, int h) {
    Surface target(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    if (cairo_surface_status(target.get()) != CAIRO_STATUS_SUCCESS) {
        return std::nullopt;
    }
    Context cr(cairo_create(target.get()));
    // Shrinking 1024 x 512 to 256 x 128 scales by 0.25 both ways. The scale comes before the
    // source is set, because cairo fixes the pattern to the transformation in force at that
    // moment.
    cairo_scale(cr.get(), static_cast<double>(w) / src_w, static_cast<double>(h) / src_h);
    cairo_set_source_surface(cr.get(), source, 0, 0);
    // The filter belongs to the current source pattern, so setting it before the source would have
    // no effect here.
    cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr.get());
    // A cairo context keeps its first error, so this one check covers the calls above.
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
        return std::nullopt;
    }
    cr.reset();
    return bitmap_from_surface(target.get());
}

// The size that fits `w` x `h` into kMaxIconSide on the longer side, keeping the proportions.
std::pair<int, int> fitted(double w, double h) {
    double longer = std::max(w, h);
    if (longer <= kMaxIconSide) {
        return {static_cast<int>(w), static_cast<int>(h)};
    }
    double f = kMaxIconSide / longer;
    // A thin picture must not round down to nothing: with a limit of 256, 1000 x 1 gives a height
    // of 0.256, which is raised to 1.
    return {std::max(1, static_cast<int>(std::lround(w * f))),
            std::max(1, static_cast<int>(std::lround(h * f)))};
}

}  // namespace

std::optional<Bitmap> load_icon_file(const std::string& path) {
    if (path.ends_with(".svg") || path.ends_with(".svgz")) {
        return load_svg_icon(path);
    }
    // Files with other extensions come here too; those that are not PNGs fail the signature check.
    return load_png_icon(path);
}

std::optional<Bitmap> load_png_icon(const std::string& path) {
    if (!file_within(path, kMaxPngBytes) || !png_header_plausible(path)) {
        return std::nullopt;
    }
    Surface png(cairo_image_surface_create_from_png(path.c_str()));
    if (cairo_surface_status(png.get()) != CAIRO_STATUS_SUCCESS) {
        return std::nullopt;
    }
    const int w = cairo_image_surface_get_width(png.get());
    const int h = cairo_image_surface_get_height(png.get());
    if (w <= 0 || h <= 0) {
        return std::nullopt;
    }
    auto [fw, fh] = fitted(w, h);
    if (fw == w && fh == h && cairo_image_surface_get_format(png.get()) == CAIRO_FORMAT_ARGB32) {
        return bitmap_from_surface(png.get());
    }
    // Opaque PNGs come as RGB24 (alpha byte undefined), large ones need shrinking: draw them anew.
    return redraw(png.get(), w, h, fw, fh);
}

std::optional<Bitmap> load_svg_icon(const std::string& path) {
    if (!file_within(path, kMaxSvgBytes)) {
        return std::nullopt;
    }
    const SvgLibrary* svg = svg_library();
    if (svg == nullptr) {
        return std::nullopt;
    }
    // GLib requires the error pointer to be null before a call that may set it, and the caller
    // frees what it receives.
    GError* error = nullptr;
    RsvgHandle* handle = svg->new_from_file(path.c_str(), &error);
    if (handle == nullptr) {
        if (error != nullptr) {
            g_error_free(error);
        }
        return std::nullopt;
    }
    // Square unless the document states both dimensions in absolute units with other proportions.
    double doc_w = 0;
    double doc_h = 0;
    int w = kMaxIconSide;
    int h = kMaxIconSide;
    if (svg->intrinsic_size_in_pixels(handle, &doc_w, &doc_h) && doc_w > 0 && doc_h > 0 &&
        std::isfinite(doc_w) && std::isfinite(doc_h)) {
        // Small documents are enlarged too, as vectors lose nothing by it: with a limit of 256,
        // 300 x 150 becomes 256 x 128 and 16 x 16 becomes 256 x 256.
        double f = kMaxIconSide / std::max(doc_w, doc_h);
        w = std::clamp(static_cast<int>(std::lround(doc_w * f)), 1, kMaxIconSide);
        h = std::clamp(static_cast<int>(std::lround(doc_h * f)), 1, kMaxIconSide);
    }
    std::optional<Bitmap> out;
    Surface target(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    if (cairo_surface_status(target.get()) == CAIRO_STATUS_SUCCESS) {
        Context cr(cairo_create(target.get()));
        RsvgRectangle viewport{0, 0, static_cast<double>(w), static_cast<double>(h)};
        bool drawn = svg->render_document(handle, cr.get(), &viewport, &error) != FALSE;
        cr.reset();
        if (drawn) {
            out = bitmap_from_surface(target.get());
        }
    }
    // Failed and successful renderings both pass through here, so the error and the handle are
    // released on either path.
    if (error != nullptr) {
        g_error_free(error);
    }
    g_object_unref(handle);
    return out;
}

Bitmap fit_icon_size(Bitmap bitmap) {
    auto [fw, fh] = fitted(bitmap.width, bitmap.height);
    if (bitmap.empty() || (fw == bitmap.width && fh == bitmap.height)) {
        return bitmap;
    }
    // This surface borrows the bitmap's pixels without copying them, so it has to be gone before
    // the bitmap is handed on.
    Surface source(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(bitmap.pixels.data()),
                                                       CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height,
                                                       bitmap.width * 4));
    if (cairo_surface_status(source.get()) != CAIRO_STATUS_SUCCESS) {
        return bitmap;
    }
    auto out = redraw(source.get(), bitmap.width, bitmap.height, fw, fh);
    source.reset();
    // If the redraw fails, or finds nothing visible, the bitmap is returned at its original size.
    return out ? std::move(*out) : bitmap;
}

}  // namespace velora::platform::xdg
