// Hostile cover bytes: whatever a player's artUrl names or carries inline, the URI reading and the
// decoders return a picture within the edge asked for or nothing, never read outside the input
// and never hold more memory than their caps.
#include "platform/covers/cover_decode.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "platform/covers/cover_uri.h"

namespace {

void check_picture(const std::optional<velora::platform::Bitmap>& picture, int edge) {
    if (!picture) {
        return;
    }
    FUZZ_CHECK(picture->width > 0 && picture->width <= edge);
    FUZZ_CHECK(picture->height == picture->width);
    FUZZ_CHECK(picture->pixels.size() ==
               static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height));
    for (const std::uint32_t p : picture->pixels) {
        const std::uint32_t a = p >> 24;
        // Premultiplied: no channel above its alpha.
        FUZZ_CHECK(((p >> 16) & 0xFF) <= a && ((p >> 8) & 0xFF) <= a && (p & 0xFF) <= a);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const int edge = in.ConsumeIntegralInRange<int>(1, 160);
    const int mode = in.ConsumeIntegralInRange<int>(0, 2);
    const std::vector<std::uint8_t> rest = in.ConsumeRemainingBytes<std::uint8_t>();
    if (mode == 0) {
        // The bytes as a picture file, most often with a real signature in front so the decoders
        // get past sniffing.
        check_picture(velora::platform::covers::decode_cover(rest, edge), edge);
        return 0;
    }
    std::vector<std::uint8_t> picture =
        mode == 1 ? std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF}
                  : std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    picture.insert(picture.end(), rest.begin(), rest.end());
    check_picture(velora::platform::covers::decode_cover(picture, edge), edge);
    // And as the text of an artUrl.
    const std::string text(rest.begin(), rest.end());
    if (auto uri = velora::platform::covers::parse_cover_uri(text)) {
        FUZZ_CHECK(uri->data.size() <= velora::platform::covers::kMaxCoverBytes);
        if (uri->kind == velora::platform::covers::CoverUri::Kind::Data) {
            check_picture(velora::platform::covers::decode_cover(uri->data, edge), edge);
        } else {
            FUZZ_CHECK(!uri->path.empty() && uri->path.front() == '/');
            FUZZ_CHECK(uri->path.find('\0') == std::string::npos);
        }
    }
    return 0;
}
