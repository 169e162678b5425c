/*
 * Converts between UTF-8, UTF-16 and code points, turning malformed input into U+FFFD instead of
 * failing. The UTF-8 readers all loop over decode_utf8, which moves the position forward on every
 * call, so they end on any input. Whatever it returns is a valid code point, never a surrogate or
 * a value above U+10FFFF.
 */
#include "text/utf.h"

namespace velora {
namespace {

constexpr bool is_continuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}
constexpr bool is_high_surrogate(char32_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
constexpr bool is_low_surrogate(char32_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

}  // namespace

// `pos` must be below s.size(), as the first byte is read unchecked. On return it stands after the
// sequence, or after the part of it that was accepted before an error.
char32_t decode_utf8(std::string_view s, std::size_t& pos) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int length = 0;
    char32_t cp = 0;
    // The permitted range of the second byte excludes overlong forms (E0, F0), UTF-16 surrogates
    // (ED) and values above U+10FFFF (F4); C0, C1 and F5..FF never start a sequence.
    unsigned char second_lo = 0x80;
    unsigned char second_hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) {
            second_lo = 0xA0;
        } else if (b0 == 0xED) {
            second_hi = 0x9F;
        }
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        cp = b0 & 0x07;
        if (b0 == 0xF0) {
            second_lo = 0x90;
        } else if (b0 == 0xF4) {
            second_hi = 0x8F;
        }
    } else {
        ++pos;
        return kReplacementChar;
    }
    std::size_t i = pos + 1;
    for (int k = 1; k < length; ++k, ++i) {
        if (i >= s.size()) {
            pos = i;
            return kReplacementChar;
        }
        const auto b = static_cast<unsigned char>(s[i]);
        const bool ok = k == 1 ? (b >= second_lo && b <= second_hi) : is_continuation(b);
        if (!ok) {
            // The offending byte is not consumed, because it may start the next character: E2 82
            // 41 gives one U+FFFD and then "A".
            pos = i;
            return kReplacementChar;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    pos = i;
    return cp;
}

// Surrogates and values past U+10FFFF are replaced before the length is chosen, so the output is
// always well-formed.
void append_utf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        cp = kReplacementChar;
    }
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool is_valid_utf8(std::string_view bytes) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t start = pos;
        // A genuine U+FFFD in the input is three bytes; a replacement for an error is shorter
        // or starts with a different byte, so comparing against the encoding tells them apart.
        if (decode_utf8(bytes, pos) == kReplacementChar &&
            bytes.substr(start, pos - start) != std::string_view("\xEF\xBF\xBD")) {
            return false;
        }
    }
    return true;
}

std::string sanitize_utf8(std::string_view bytes) {
    std::string out;
    // Only a starting size: a single bad byte grows to the three bytes of U+FFFD.
    out.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        append_utf8(out, decode_utf8(bytes, pos));
    }
    return out;
}

std::u16string utf8_to_utf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input, since no sequence yields more UTF-16 units than it has bytes; four
    // bytes become two units.
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t cp = decode_utf8(utf8, pos);
        if (cp < 0x10000) {
            out.push_back(static_cast<char16_t>(cp));
        } else {
            // The 20 bits left after the subtraction are split into two halves of ten: U+1F600
            // gives 0xF600, hence D83D and DE00.
            const char32_t v = cp - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        }
    }
    return out;
}

std::string utf16_to_utf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char32_t u = utf16[i];
        // The bounds check comes before the look at the next unit, so a high surrogate at the very
        // end counts as unpaired and becomes U+FFFD below.
        if (is_high_surrogate(u) && i + 1 < utf16.size() && is_low_surrogate(utf16[i + 1])) {
            append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            // Skips the low surrogate just used, which would otherwise be read again as an
            // unpaired one.
            ++i;
        } else if (is_high_surrogate(u) || is_low_surrogate(u)) {
            append_utf8(out, kReplacementChar);
        } else {
            append_utf8(out, u);
        }
    }
    return out;
}

}  // namespace velora
