// Character classes from the Unicode Character Database, and trimming of Unicode white space.
#pragma once

#include <string_view>

namespace velora {

bool is_white_space(char32_t cp);  // White_Space property
bool is_alphabetic(char32_t cp);   // Alphabetic property
bool is_numeric(char32_t cp);      // General category Nd, Nl or No

// Removes White_Space code points at both ends; the result views into `s`.
std::string_view trim(std::string_view s);

}  // namespace velora
