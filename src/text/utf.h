// UTF-8 <-> UTF-16 conversion and code point iteration. Invalid sequences become U+FFFD, so
// every input converts; valid input round-trips exactly.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velora {

inline constexpr char32_t kReplacementChar = 0xFFFD;

std::u16string utf8_to_utf16(std::string_view utf8);
std::string utf16_to_utf8(std::u16string_view utf16);
bool is_valid_utf8(std::string_view bytes);
std::string sanitize_utf8(std::string_view bytes);  // invalid sequences replaced by U+FFFD
void append_utf8(std::string& out, char32_t cp);

constexpr bool is_ascii(char c) {
    return static_cast<unsigned char>(c) < 0x80;
}
constexpr bool is_ascii(std::string_view s) {
    for (const char c : s) {
        if (!is_ascii(c)) {
            return false;
        }
    }
    return true;
}

// Decodes one code point at `pos` and advances `pos` past it. An invalid sequence gives U+FFFD and
// advances past its maximal valid prefix (at least one byte), the replacement practice Unicode
// recommends: "\xE2\x82A" gives U+FFFD then 'A'. `pos` must be below s.size().
char32_t decode_utf8(std::string_view s, std::size_t& pos);

}  // namespace velora
