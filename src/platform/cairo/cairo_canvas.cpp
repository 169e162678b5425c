// The Cairo half of the layered canvas: the target surface drawn call by call through a painter,
// and layer pictures drawn and composited with Cairo.
#include "platform/cairo/cairo_canvas.h"

#include <cairo.h>

#include <new>
#include <optional>

#include "platform/cairo/cairo_painter.h"
#include "render/layers/layered_canvas.h"

namespace velora::platform::cairo {

// State shared by a factory's canvases and its text measure. `text` refers into `text_owner`, so
// the owner must stay declared first: members are initialised in declaration order. A null `texts`
// gets a new cache, which leaves `text` bound to an object in either case.
struct CanvasShared {
    explicit CanvasShared(std::shared_ptr<CairoText> texts)
        : text_owner(texts ? std::move(texts) : std::make_shared<CairoText>()), text(*text_owner) {}
    std::shared_ptr<CairoText> text_owner;
    CairoText& text;
    render::LayerCache layers;
};

namespace {

// Drops one reference. A context holds its own reference to the surface it draws on, so the two
// owners may be released in either order.
struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

// A Cairo surface over a bitmap's own pixels (Cairo's ARGB32 is the bitmap's layout) and a context
// drawing on it; both null when Cairo cannot make them.
struct BitmapSurface {
    Surface surface;
    Context cr;

    // Borrows the pixels without copying them: the bitmap must outlive this object and its pixel
    // vector must not be reallocated meanwhile. The stride is width * 4 because a pixel takes four
    // bytes and rows have no padding.
    explicit BitmapSurface(const Bitmap& bmp) {
        // Cairo reads a source surface and writes only a target it is asked to draw on; the cast
        // serves its C signature.
        auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(bmp.pixels.data()));
        surface.reset(cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, bmp.width, bmp.height,
                                                          bmp.width * 4));
        // Cairo reports failure through an object in an error state, not through null, so the
        // status has to be read. Such an object is dropped here to make null mean failure.
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
            surface.reset();
            return;
        }
        cr.reset(cairo_create(surface.get()));
        // Both go together, so that ok() needs to test the context alone.
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
            cr.reset();
            surface.reset();
        }
    }
    bool ok() const { return cr != nullptr; }
};

// Serves a layered canvas in three ways: direct() hands out the painter on the target, paint()
// replays recorded calls into a separate picture, and composite() lays such a picture on the
// target. Both painters use the same text cache, so text shaped for one can serve the other.
class CairoBackend final : public render::LayerBackend {
  public:
    CairoBackend(BitmapSurface target, float scale, std::shared_ptr<CanvasShared> shared)
        : target_(std::move(target)),
          shared_(std::move(shared)),
          painter_(target_.cr.get(), scale, shared_->text) {
        prepare_context(target_.cr.get(), scale);
    }

    // Cairo may hold back drawing, so it is flushed before the bitmap's pixels are read directly.
    // The members are still alive while this body runs.
    ~CairoBackend() override { cairo_surface_flush(target_.surface.get()); }

    CairoBackend(const CairoBackend&) = delete;
    CairoBackend& operator=(const CairoBackend&) = delete;

    Canvas& direct() override { return painter_; }

    // False means no surface could be made over the picture and none of the calls were drawn.
    bool paint(const render::DrawList& calls, Bitmap& picture, const std::optional<RectF>& clip) override {
        BitmapSurface into(picture);
        if (!into.ok()) {
            return false;
        }
        prepare_context(into.cr.get(), calls.scale());
        CairoPainter painter(into.cr.get(), calls.scale(), shared_->text);
        // Clipped here as it would be on the target: Cairo rasterises a shape cut by a clip edge
        // otherwise than it masks a picture there.
        if (clip) {
            painter.set_clip(*clip);
        }
        calls.replay(painter);
        // Completes the pixels before the caller reads them from the bitmap.
        cairo_surface_flush(into.surface.get());
        return true;
    }

    void composite(const Bitmap& picture, int x, int y) override {
        BitmapSurface from(picture);
        if (!from.ok()) {
            return;
        }
        cairo_t* cr = target_.cr.get();
        // The picture is clipped already; the target's clip would cut its edge pixels a second time.
        cairo_save(cr);
        cairo_reset_clip(cr);
        // With the identity matrix x and y are target pixels; under a scale of 1.5, x = 10 would
        // land on pixel 15. The restore below brings back matrix, clip and source for the calls
        // the painter draws next.
        cairo_identity_matrix(cr);
        cairo_set_source_surface(cr, from.surface.get(), x, y);
        // The current path is not part of the state cairo_save keeps, so a leftover one would be
        // filled along with the rectangle.
        cairo_new_path(cr);
        cairo_rectangle(cr, x, y, picture.width, picture.height);
        cairo_fill(cr);
        cairo_restore(cr);
    }

  private:
    // The order of these members matters: painter_ is built from target_'s context and shared_'s
    // text cache, and is destroyed before both.
    BitmapSurface target_;
    std::shared_ptr<CanvasShared> shared_;
    CairoPainter painter_;
};

std::unique_ptr<Canvas> open_canvas(Bitmap& target, float scale, std::shared_ptr<CanvasShared> shared,
                                    bool keep_layers) noexcept {
    // The pixel count is checked because Cairo is given a bare pointer: a 100 x 50 target needs at
    // least 5000 entries. Widening before the multiplication avoids int overflow, and the negated
    // comparison also turns away a NaN scale.
    if (shared == nullptr || target.empty() ||
        target.pixels.size() <
            static_cast<std::size_t>(target.width) * static_cast<std::size_t>(target.height) ||
        !(scale > 0.0F)) {
        return nullptr;
    }
    BitmapSurface surface(target);
    if (!surface.ok()) {
        return nullptr;
    }
    // Both pointers are taken before `shared` is moved into the backend. They stay valid because
    // the backend, owned by the canvas, keeps the shared state alive. Without keep_layers both are
    // null.
    render::LayerCache* cache = keep_layers ? &shared->layers : nullptr;
    render::LayerCache* statics = keep_layers ? &shared->text.static_layers() : nullptr;
    // The function is noexcept, so running out of memory must become a null result here; an
    // exception of another type would end the program.
    try {
        auto backend = std::make_unique<CairoBackend>(std::move(surface), scale, std::move(shared));
        return std::make_unique<render::LayeredCanvas>(std::move(backend), cache, scale, target.width,
                                                       target.height, statics);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

std::shared_ptr<CairoText> make_cairo_text_cache() {
    return std::make_shared<CairoText>();
}

std::size_t kept_text_layouts(const CairoText& texts) {
    return texts.kept_layouts();
}

std::size_t kept_static_pictures(const CairoText& texts) {
    return texts.kept_static_pictures();
}

namespace {

class CairoTextMeasure final : public TextMeasure {
  public:
    explicit CairoTextMeasure(CairoText& text) : text_(text) {}
    float text_width(std::string_view utf8, float size, bool bold, TextLanguage language,
                     float scale) override {
        return text_.width(utf8, size, bold, language, scale);
    }

  private:
    CairoText& text_;
};

}  // namespace

// shared_ is declared before measure_, so the text cache exists when the measure takes its
// reference, and it outlives the measure on destruction.
CairoCanvasFactory::CairoCanvasFactory(std::shared_ptr<CairoText> texts)
    : shared_(std::make_shared<CanvasShared>(std::move(texts))),
      measure_(std::make_unique<CairoTextMeasure>(shared_->text)) {}

CairoCanvasFactory::~CairoCanvasFactory() = default;

std::unique_ptr<Canvas> CairoCanvasFactory::open(Bitmap& target, float scale) noexcept {
    // Each open counts as a frame for the layer cache, even when no canvas can then be made.
    shared_->layers.next_frame();
    return open_canvas(target, scale, shared_, true);
}

std::size_t CairoCanvasFactory::kept_pictures() const {
    return shared_->layers.pictures();
}

std::size_t CairoCanvasFactory::kept_bytes() const {
    return shared_->layers.bytes();
}

std::size_t CairoCanvasFactory::kept_texts() const {
    return shared_->text.kept_layouts();
}

std::unique_ptr<Canvas> open_cairo_canvas(Bitmap& target, float scale,
                                          std::shared_ptr<CairoText> texts) noexcept {
    // The canvas's backend takes over this state, so it lasts as long as the canvas, and a text
    // cache passed in is kept alive with it.
    std::shared_ptr<CanvasShared> shared;
    try {
        shared = std::make_shared<CanvasShared>(std::move(texts));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return open_canvas(target, scale, std::move(shared), false);
}

// `image.pixels` must hold width * height entries; only the dimensions and the path are tested
// here.
bool write_png(const Bitmap& image, const char* path) noexcept {
    if (image.empty() || path == nullptr) {
        return false;
    }
    auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.pixels.data()));
    cairo_surface_t* surface = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, image.width,
                                                                   image.height, image.width * 4);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
                    cairo_surface_write_to_png(surface, path) == CAIRO_STATUS_SUCCESS;
    // Reached on failure too: Cairo returns a surface object even in error, and destroying it is
    // allowed.
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace velora::platform::cairo
