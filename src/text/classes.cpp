/*
 * Answers ASCII code points with direct comparisons and looks up the rest in the Unicode tables.
 */
#include "text/classes.h"

#include "text/unicode_tables.h"
#include "text/utf.h"

namespace velora {

bool is_white_space(char32_t cp) {
    if (cp < 0x80) {
        return cp == ' ' || (cp >= 0x09 && cp <= 0x0D);
    }
    return ucd::white_space(cp);
}

bool is_alphabetic(char32_t cp) {
    if (cp < 0x80) {
        return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
    }
    return ucd::alphabetic(cp);
}

bool is_numeric(char32_t cp) {
    if (cp < 0x80) {
        return cp >= '0' && cp <= '9';
    }
    return ucd::numeric(cp);
}

// Scans forwards only, since decode_utf8 cannot step back: `begin` is set once, `end` moves past
// every non-blank code point. If all is blank, `begin` stays at the size and the result is empty.
std::string_view trim(std::string_view s) {
    std::size_t begin = s.size();
    std::size_t end = 0;
    std::size_t pos = 0;
    while (pos < s.size()) {
        const std::size_t start = pos;
        if (!is_white_space(decode_utf8(s, pos))) {
            if (begin == s.size()) {
                begin = start;
            }
            end = pos;
        }
    }
    return begin < end ? s.substr(begin, end - begin) : s.substr(0, 0);
}

}  // namespace velora
