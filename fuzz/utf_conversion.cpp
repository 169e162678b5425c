// UTF-8 and UTF-16 conversion over any bytes: nothing crashes, every output is well formed,
// valid input round-trips exactly, and the replacement of invalid input is the same whichever
// way the text goes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "text/utf.h"

namespace {

bool is_well_formed_utf16(std::u16string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char16_t unit = s[i];
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 >= s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF) {
                return false;
            }
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

void check_bytes_as_utf8(std::string_view bytes) {
    const bool valid = velora::is_valid_utf8(bytes);
    const std::u16string wide = velora::utf8_to_utf16(bytes);
    FUZZ_CHECK(is_well_formed_utf16(wide));
    const std::string back = velora::utf16_to_utf8(wide);
    FUZZ_CHECK(velora::is_valid_utf8(back));

    const std::string clean = velora::sanitize_utf8(bytes);
    FUZZ_CHECK(velora::is_valid_utf8(clean));
    // Conversion replaces exactly what sanitising replaces.
    FUZZ_CHECK(back == clean);
    if (valid) {
        FUZZ_CHECK(back == bytes);
        FUZZ_CHECK(clean == bytes);
    }

    // Decoding one code point at a time always moves forward and re-encodes to the clean text.
    std::string reencoded;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t before = pos;
        const char32_t cp = velora::decode_utf8(bytes, pos);
        FUZZ_CHECK(pos > before && pos <= bytes.size());
        FUZZ_CHECK(cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF));
        velora::append_utf8(reencoded, cp);
    }
    FUZZ_CHECK(reencoded == clean);
}

void check_units_as_utf16(std::u16string_view units) {
    const std::string narrow = velora::utf16_to_utf8(units);
    FUZZ_CHECK(velora::is_valid_utf8(narrow));
    const std::u16string back = velora::utf8_to_utf16(narrow);
    FUZZ_CHECK(is_well_formed_utf16(back));
    if (is_well_formed_utf16(units)) {
        FUZZ_CHECK(back == units);
    } else {
        // Every lone surrogate became one U+FFFD; the count of units can only stay or shrink.
        FUZZ_CHECK(back.size() <= units.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    check_bytes_as_utf8(std::string_view(reinterpret_cast<const char*>(data), size));
    std::u16string units(size / 2, u'\0');
    if (!units.empty()) {
        std::memcpy(units.data(), data, units.size() * sizeof(char16_t));
    }
    check_units_as_utf16(units);
    return 0;
}
