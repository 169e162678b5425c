/*
 * Sums a fixed share of the font size per decoded character and counts the calls; weight, language
 * and scale do not change the width.
 */
#include "platform/fake/estimated_text_measure.h"

#include "text/utf.h"

namespace velora::platform::fake {

float EstimatedTextMeasure::text_width(std::string_view utf8, float size, bool bold, TextLanguage language,
                                       float scale) {
    (void)bold;
    (void)language;
    (void)scale;
    ++calls;
    float total = 0.0F;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t cp = decode_utf8(utf8, pos);
        if (cp > 0x10FF) {
            total += 1.08F;
        } else if ((cp >= U'A' && cp <= U'Z') || (cp >= U'0' && cp <= U'9')) {
            total += 0.64F;
        } else {
            total += 0.56F;
        }
    }
    // "Ab" at size 10 gives (0.64 + 0.56) * 10 = 12.
    return total * size;
}

}  // namespace velora::platform::fake
