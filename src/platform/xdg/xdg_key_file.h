// The "key file" text format shared by desktop entries, icon theme indexes and the GTK and KDE
// settings files: "[Group]" headers, "Key=Value" lines, '#' comments. Only what the icon lookup
// needs: one group's plain (unlocalised) keys, string escapes undone, list values split on ';' or ','.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velora::platform::xdg {

using KeyFileGroup = std::unordered_map<std::string, std::string>;

// The keys of the first group named `group`. Localised keys ("Name[de]") are left out; a key given
// twice keeps its first value. Lines that are neither a header, a comment nor "key=value" are
// skipped, so a damaged file still yields what it has.
KeyFileGroup read_key_file_group(std::string_view text, std::string_view group);
// Every group at once, by name (the first group of a name wins), for files with many groups such
// as an icon theme's index.
std::unordered_map<std::string, KeyFileGroup> read_key_file_groups(std::string_view text);

// Undoes the value escapes "\s", "\n", "\t", "\r" and "\\"; any other backslash stays as it is.
std::string unescape_key_file_value(std::string_view value);

// Splits a list value on `separator`, trims blanks around each item and drops empty items.
std::vector<std::string> split_key_file_list(std::string_view value, char separator);

// A boolean value: "true" (the Desktop Entry Specification's form) or "1" (the older one) is true,
// anything else false.
bool key_file_true(const KeyFileGroup& group, const std::string& key);

}  // namespace velora::platform::xdg
