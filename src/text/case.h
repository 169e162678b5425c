// Case mapping. Full Unicode mappings (multi-character results such as U+00DF -> "SS") for keys
// and matching; ASCII folding (A..Z only) where the behaviour compares ASCII case-insensitively.
//
// to_lower and to_upper are the language-independent full mappings: UnicodeData's simple mappings
// with SpecialCasing's unconditional entries ("ß" -> "SS", "İ" -> "i̇", "ﬁ" -> "FI"). Of the
// conditional entries only Final_Sigma is language-independent, and to_lower applies it: a capital
// sigma that ends a word (a cased letter before it, none after it, case-ignorable code points such
// as apostrophes skipped) becomes "ς", any other "σ". So "ΟΔΟΣ" gives "οδος" the way a Greek
// reader writes it, and a key built from an upper-case name equals the one from the mixed-case
// name. Turkish and Lithuanian rules need a language and are not applied. Invalid UTF-8 comes out
// as U+FFFD. Results do not depend on the C library's locale.
#pragma once

#include <string>
#include <string_view>

namespace velora {

std::string to_lower(std::string_view utf8);
std::string to_upper(std::string_view utf8);

constexpr char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string ascii_lower(std::string_view s);
bool ascii_iequals(std::string_view a, std::string_view b);
bool ascii_istarts_with(std::string_view s, std::string_view prefix);
bool ascii_iends_with(std::string_view s, std::string_view suffix);

// The value of one hexadecimal digit (either case), or -1 for any other character.
constexpr int ascii_hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace velora
