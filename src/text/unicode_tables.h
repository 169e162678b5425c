// Lookups into the tables generated from the Unicode Character Database (unicode_tables.inc).
#pragma once

#include <cstdint>

namespace velora::ucd {

// A full case mapping: one to three code points.
struct CaseMapping {
    std::uint8_t length;
    char32_t cps[3];
};

bool white_space(char32_t cp);
bool alphabetic(char32_t cp);
bool numeric(char32_t cp);  // general category Nd, Nl or No
bool cased(char32_t cp);
bool case_ignorable(char32_t cp);

// Unconditional full mappings (UnicodeData simple mappings overridden by SpecialCasing entries
// without conditions). A code point without a mapping maps to itself.
CaseMapping lower_mapping(char32_t cp);
CaseMapping upper_mapping(char32_t cp);

// Version of the database the tables were generated from, such as "15.0.0".
const char* version();

}  // namespace velora::ucd
