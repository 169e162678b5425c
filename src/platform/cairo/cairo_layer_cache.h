// Pictures of layers kept between frames. A layer whose calls match a kept picture's exactly (same
// calls in the same order, same scale, same target size, icons with the same pixels) is shown by
// compositing the picture; any other is drawn call by call. A picture is made only for calls seen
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

    // Kept pictures and the bytes held (pictures, calls and icon copies).
    std::size_t pictures() const;
    std::size_t bytes() const;

  private:
    struct SurfaceDeleter {
        void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
    };
    using Picture = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

    struct Entry {
        std::uint64_t digest = 0;
        float scale = 0.0F;
        int target_width = 0;
        int target_height = 0;
        std::optional<RectF> clip;
        std::unique_ptr<DrawList> calls;  // with the picture only
        Picture picture;                  // null: seen once, not drawn yet
        DeviceBox box;
        std::uint64_t last_use = 0;
    };

    bool matches(const Entry& e, std::uint64_t digest, const DrawList& layer, int width, int height,
                 const std::optional<RectF>& clip) const;
    Picture render(const DrawList& layer, const DeviceBox& box, const std::optional<RectF>& clip,
                   CairoText& text) const;
    static void composite(cairo_t* target, const Entry& e);
    std::shared_ptr<const Bitmap> share_image(const Bitmap& image);
    void evict(const Entry* keep);

    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<std::weak_ptr<const Bitmap>> images_;
    std::uint64_t clock_ = 0;
};

}  // namespace velora::platform::cairo
