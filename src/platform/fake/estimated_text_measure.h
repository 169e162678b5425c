// A text measure without a font: the per-character estimate layout used before texts were measured
// (1.08 of the size for characters above U+10FF, 0.64 for A-Z and 0-9, 0.56 for the rest), so a
// test that measures keeps the widths it had unless it is about measuring.
#pragma once

#include "platform/text_measure.h"

namespace velora::platform::fake {

class EstimatedTextMeasure final : public TextMeasure {
  public:
    float text_width(std::string_view utf8, float size, bool bold, TextLanguage language,
                     float scale) override;
    int calls = 0;
};

}  // namespace velora::platform::fake
