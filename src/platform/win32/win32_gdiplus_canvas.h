// The Canvas over the GDI+ flat API: paths of arcs, solid and tiled linear-gradient brushes, pens
// with round caps and joins, images drawn with high-quality bicubic filtering, and GdipDrawString
// with ellipsis trimming, vertical centring and the three alignments. It draws into the Bitmap's
// own memory as PixelFormat32bppPARGB, the Bitmap's layout. Fonts: "Microsoft YaHei UI", then
// "Segoe UI", then the generic sans-serif family, so text still appears where neither is
// installed, then well-known host families for Wine. GDI+ must be started (GdiplusStartup) for as long as
// canvases are open.
#pragma once

#include <memory>

#include "platform/canvas.h"

namespace velora::platform::win32 {

class GdiplusCanvasFactory final : public CanvasFactory {
  public:
    GdiplusCanvasFactory();
    ~GdiplusCanvasFactory() override;
    GdiplusCanvasFactory(const GdiplusCanvasFactory&) = delete;
    GdiplusCanvasFactory& operator=(const GdiplusCanvasFactory&) = delete;

    std::unique_ptr<Canvas> open(Bitmap& target, float scale) noexcept override;

    struct Fonts;

  private:
    std::unique_ptr<Fonts> fonts_;
    int oversample_ = 0;  // 0 until the first canvas finds out whether fills are anti-aliased
};

}  // namespace velora::platform::win32
