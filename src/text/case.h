// Case mapping. Full Unicode mappings (multi-character results such as U+00DF -> "SS") for keys
// and matching; ASCII folding (A..Z only) where the behaviour compares ASCII case-insensitively.
#pragma once

#include <string>
#include <string_view>

namespace velora {

std::string to_lower(std::string_view utf8);
std::string to_upper(std::string_view utf8);

char ascii_lower(char c);
std::string ascii_lower(std::string_view s);
bool ascii_iequals(std::string_view a, std::string_view b);
bool ascii_istarts_with(std::string_view s, std::string_view prefix);
bool ascii_iends_with(std::string_view s, std::string_view suffix);

}  // namespace velora
