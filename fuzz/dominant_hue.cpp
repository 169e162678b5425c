// The dominant hue of any pixels at any size: a hue in 0..360 or the no-hue value, never NaN,
// never a read outside the image.
#include "icons/dominant_hue.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    velora::platform::Bitmap bitmap;
    // Sizes from none to beyond the sampling grid, and negative ones an unchecked source might report.
    bitmap.width = in.ConsumeIntegralInRange<int>(-4, 300);
    bitmap.height = in.ConsumeIntegralInRange<int>(-4, 300);
    if (!bitmap.empty()) {
        const std::size_t count =
            static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height);
        bitmap.pixels.resize(count);
        // The pixels repeat the remaining input, so a short input still paints a large icon.
        const std::vector<std::uint8_t> rest = in.ConsumeRemainingBytes<std::uint8_t>();
        if (!rest.empty()) {
            for (std::size_t i = 0; i < count; ++i) {
                std::uint32_t pixel = 0;
                for (std::size_t b = 0; b < 4; ++b) {
                    pixel = (pixel << 8) | rest[(i * 4 + b) % rest.size()];
                }
                bitmap.pixels[i] = pixel;
            }
        }
    }
    const float hue = velora::dominant_hue(bitmap);
    FUZZ_CHECK(!std::isnan(hue));
    FUZZ_CHECK(hue == velora::kNoHue || (hue >= 0.0F && hue < 360.0F));
    return 0;
}
