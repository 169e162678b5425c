// Canvas over Cairo and Pango: the drawing backend of the Linux build and of the pixel tests. It
// draws straight into the Bitmap's pixels (Cairo's ARGB32 is premultiplied 0xAARRGGBB in native
// byte order, the Bitmap's own layout). Leaves out nothing of the Canvas seam.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/canvas.h"
#include "platform/text_measure.h"
#include "render/layers/layer_cache.h"

namespace velora::platform::cairo {

struct CanvasShared;
class CairoText;

// The texts shaped by Pango, kept for every canvas that shares them (see CairoText). A factory makes
// its own unless it is handed one: a second factory given the same keeps none of the first's frame
// pictures but draws the texts the first shaped without shaping them again, and shows the static
// layers (panel frames, page texts) the first kept.
std::shared_ptr<CairoText> make_cairo_text_cache();
// Layouts a text cache keeps.
std::size_t kept_text_layouts(const CairoText& texts);
// The pictures of static layers (panel frames, page texts) kept with them for the session.
std::size_t kept_static_pictures(const CairoText& texts);

using render::kMaxKeptLayerBytes;
using render::kMaxUnusedLayerFrames;

// Canvases of one factory share Pango's context and a bounded cache of layer pictures, so a layer
// drawn as before is composited instead of drawn again. Used from one thread at a time.
class CairoCanvasFactory final : public CanvasFactory {
  public:
    explicit CairoCanvasFactory(std::shared_ptr<CairoText> texts = nullptr);
    ~CairoCanvasFactory() override;
    std::unique_ptr<Canvas> open(Bitmap& target, float scale) noexcept override;
    // Measures from the factory's text cache: a text measured is drawn without shaping it again.
    TextMeasure* text_measure() noexcept override { return measure_.get(); }

    // Layer pictures kept and the bytes the cache holds.
    std::size_t kept_pictures() const;
    std::size_t kept_bytes() const;
    // Shaped texts kept.
    std::size_t kept_texts() const;

  private:
    std::shared_ptr<CanvasShared> shared_;
    std::unique_ptr<TextMeasure> measure_;
};

// Convenience for callers that hold no factory: every call is drawn as it comes, and texts are shaped
// afresh unless a text cache is given.
std::unique_ptr<Canvas> open_cairo_canvas(Bitmap& target, float scale,
                                          std::shared_ptr<CairoText> texts = nullptr) noexcept;

// Writes a premultiplied bitmap as a PNG file; false when the file cannot be written.
bool write_png(const Bitmap& image, const char* path) noexcept;

}  // namespace velora::platform::cairo
