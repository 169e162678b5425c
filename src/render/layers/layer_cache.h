// Pictures of layers kept between frames, for every canvas backend. A layer whose calls match a
// kept picture's exactly (same calls in the same order, same scale, same clip, icons with the same
// pixels), wherever it lies on the target by whole layout units and pixels, is shown by compositing
// the picture there; any other is drawn call by call. A picture is made only for calls seen twice,
// so a dock animating through new sizes pays no more than recording its calls. Bounded in entries
// and bytes, least recently used first out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/bitmap.h"
#include "render/layers/draw_list.h"

namespace velora::render {

// The most a cache's kept layer pictures hold (pictures, their calls and icon copies).
inline constexpr std::size_t kMaxKeptLayerBytes = std::size_t{6} << 20;
// Frames (canvases opened) a kept picture survives without being shown.
inline constexpr std::uint64_t kMaxUnusedLayerFrames = 8;

// What a canvas backend does for the cache: draw kept calls into a picture and put a picture on
// its target. Pictures are premultiplied bitmaps, the target's own pixel format.
class LayerPainter {
  public:
    virtual ~LayerPainter() = default;
    // Draws `calls` (in their own place, at their scale) into `picture`, a transparent bitmap of
    // the place's size, clipped to `clip` (layout units of the place) when there is one; false when
    // the backend cannot draw there.
    virtual bool paint(const DrawList& calls, Bitmap& picture, const std::optional<RectF>& clip) = 0;
    // Composites `picture` over the target with its corner at device pixel (x, y), whatever clip the
    // target has: the picture is clipped already.
    virtual void composite(const Bitmap& picture, int x, int y) = 0;
};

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

    // `max_bytes` bounds what the cache holds, `max_picture_bytes` the largest picture it makes.
    explicit LayerCache(std::size_t max_bytes = kMaxBytes, std::size_t max_picture_bytes = kMaxPictureBytes)
        : max_bytes_(max_bytes), max_picture_bytes_(max_picture_bytes) {}
    LayerCache(const LayerCache&) = delete;
    LayerCache& operator=(const LayerCache&) = delete;

    // Shows `layer` on a width x height target: from a kept picture through `painter`, or call by
    // call on `direct`; `clip` is the target's clip (layout units) when it has one. Tells what it
    // put where: the same content value as in an earlier frame means the same calls drawn the same
    // way (from the picture, or call by call) at the same place; content 0 when the calls match no
    // kept entry; nullopt when the pixels touched are unknown (no place, the clip changed). An
    // empty layer touches nothing (an empty box).
    std::optional<platform::ShownLayer> draw(const DrawList& layer, LayerPainter& painter, Canvas& direct,
                                             int width, int height, const std::optional<RectF>& clip);

    // A canvas was opened: a new frame. A store that is never told keeps its pictures until the
    // bounds push them out.
    void next_frame();
    // Drops every kept picture and every call seen once: the next frames draw as after start-up.
    void clear();

    // Kept pictures and the bytes held (pictures, calls and icon copies).
    std::size_t pictures() const;
    std::size_t bytes() const;

  private:
    struct Entry {
        // All in the layer's own place: coordinates less the place's origin.
        std::uint64_t digest = 0;
        float scale = 0.0F;
        std::optional<RectF> clip;
        std::unique_ptr<DrawList> calls;
        std::optional<Bitmap> picture;  // none: seen once, not drawn yet
        std::uint64_t last_use = 0;
        std::uint64_t last_frame = 0;
        std::uint64_t serial = 0;  // never reused in the process, so that frames can name it
    };

    bool matches(const Entry& e, std::uint64_t digest, const DrawList& layer, PointF origin,
                 const std::optional<RectF>& clip) const;
    std::shared_ptr<const Bitmap> share_image(const Bitmap& image);
    void evict(const Entry* keep);

    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<std::weak_ptr<const Bitmap>> images_;
    std::size_t max_bytes_;
    std::size_t max_picture_bytes_;
    std::uint64_t clock_ = 0;
    std::uint64_t frame_ = 0;
};

}  // namespace velora::render
