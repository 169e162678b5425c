// How wide a text is drawn: the seam through which pure layout asks the canvas backend for the
// width of one line of text as the canvas would shape it, so that a card can grow to fit its title
// instead of trusting a per-character estimate. Backends answer from the same shaping (and the same
// caches) their canvases draw with.
#pragma once

#include <string_view>

#include "platform/canvas.h"

namespace velora::platform {

class TextMeasure {
  public:
    virtual ~TextMeasure() = default;
    // The width, in layout units, of `utf8` on one line at `size` layout units (bold or not) in
    // `language`, drawn at `scale` device pixels per unit; 0 for an empty text.
    virtual float text_width(std::string_view utf8, float size, bool bold, TextLanguage language,
                             float scale) = 0;
};

}  // namespace velora::platform
