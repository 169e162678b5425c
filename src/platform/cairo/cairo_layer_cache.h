// Pictures of layers kept between frames. A layer whose calls match a kept picture's exactly (same
// calls in the same order, same scale, same clip, icons with the same pixels), wherever it lies on
// the target by whole layout units and pixels, is shown by compositing the picture there; any other
// is drawn call by call. A picture is made only for calls seen
// twice, so a dock animating through new sizes pays no more than recording its calls. Bounded in
// entries and bytes, least recently used first out.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/cairo/cairo_canvas.h"
#include "platform/cairo/cairo_draw_list.h"
#include "platform/cairo/cairo_painter.h"

namespace velora::platform::cairo {

class LayerCache {
  public:
    static constexpr std::size_t kMaxEntries = 64;
    // A picture not shown in this many frames (canvases opened) is dropped: a dock that rests needs
    // none, and a dock animating through sizes it shows twice would fill the cache with pictures
    // nobody shows again.
    static constexpr std::uint64_t kMaxUnusedFrames = kMaxUnusedLayerFrames;
    static constexpr std::size_t kMaxBytes = kMaxKeptLayerBytes;
    // A layer larger than this is always drawn call by call.
    static constexpr std::size_t kMaxPictureBytes = std::size_t{3} << 20;

    LayerCache() = default;
    LayerCache(const LayerCache&) = delete;
    LayerCache& operator=(const LayerCache&) = delete;

    // Shows `layer` on `target`, a width x height surface drawn through `direct`, under the clip
    // `clip` (layout units) when the target has one.
    void draw(const DrawList& layer, cairo_t* target, Canvas& direct, CairoText& text, int width, int height,
              const std::optional<RectF>& clip);

    // A canvas was opened: a new frame.
    void next_frame();

    // Kept pictures and the bytes held (pictures, calls and icon copies).
    std::size_t pictures() const;
    std::size_t bytes() const;

  private:
    struct SurfaceDeleter {
        void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
    };
    using Picture = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

    struct Entry {
        // All in the layer's own place: coordinates less the place's origin.
        std::uint64_t digest = 0;
        float scale = 0.0F;
        std::optional<RectF> clip;
        std::unique_ptr<DrawList> calls;
        Picture picture;  // null: seen once, not drawn yet
        int width = 0;    // of the picture
        int height = 0;
        std::uint64_t last_use = 0;
        std::uint64_t last_frame = 0;
    };

    bool matches(const Entry& e, std::uint64_t digest, const DrawList& layer, PointF origin,
                 const std::optional<RectF>& clip) const;
    // Draws kept calls (in their own place) into a picture of width x height pixels.
    Picture render(const DrawList& calls, int width, int height, const std::optional<RectF>& clip,
                   CairoText& text) const;
    static void composite(cairo_t* target, const Entry& e, int x, int y);
    std::shared_ptr<const Bitmap> share_image(const Bitmap& image);
    void evict(const Entry* keep);

    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<std::weak_ptr<const Bitmap>> images_;
    std::uint64_t clock_ = 0;
    std::uint64_t frame_ = 0;
};

}  // namespace velora::platform::cairo
