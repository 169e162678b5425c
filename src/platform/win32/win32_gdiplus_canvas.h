// The Canvas over the GDI+ flat API: paths of arcs, solid and tiled linear-gradient brushes, pens
// with round caps and joins, images drawn with high-quality bicubic filtering, and GdipDrawString
// with ellipsis trimming, vertical centring and the three alignments. It draws into the Bitmap's
// own memory as PixelFormat32bppPARGB, the Bitmap's layout. Fonts: "Microsoft YaHei UI", then
// "Segoe UI", then the generic sans-serif family, so text still appears where neither is
// installed, then well-known host families for Wine. GDI+ must be started (GdiplusStartup) for as long as
// canvases are open. Layers are recorded and shown through the core's layer cache, as on Linux: a
// layer drawn as in an earlier frame is composited from the picture kept of it.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/canvas.h"
#include "platform/text_measure.h"
#include "render/layers/layer_cache.h"

namespace velora::platform::win32 {

class GdiplusCanvasFactory final : public CanvasFactory {
  public:
    GdiplusCanvasFactory();
    ~GdiplusCanvasFactory() override;
    GdiplusCanvasFactory(const GdiplusCanvasFactory&) = delete;
    GdiplusCanvasFactory& operator=(const GdiplusCanvasFactory&) = delete;

    std::unique_ptr<Canvas> open(Bitmap& target, float scale) noexcept override;
    // Widths as GdipDrawString lays texts out under the canvas's settings, kept per text.
    TextMeasure* text_measure() noexcept override;

    // Layer pictures kept and the bytes the cache holds.
    std::size_t kept_pictures() const { return layers_.pictures(); }
    std::size_t kept_bytes() const { return layers_.bytes(); }
    // Forgets every layer picture; fonts and measured widths stay (a frame with nothing kept).
    void drop_kept_layers() { layers_.clear(); }
    // A canvas without layer pictures: every call drawn onto `target` as it comes.
    std::unique_ptr<Canvas> open_unlayered(Bitmap& target, float scale) noexcept;

    struct Fonts;
    class Direct;
    class Measure;

    // A canvas that draws every call onto `target` as it comes (what layers are drawn with).
    std::unique_ptr<Direct> open_direct(Bitmap& target, float scale) noexcept;

  private:
    std::unique_ptr<Fonts> fonts_;
    std::unique_ptr<Measure> measure_;
    int oversample_ = 0;  // 0 until the first canvas finds out whether fills are anti-aliased
    render::LayerCache layers_;
};

}  // namespace velora::platform::win32
