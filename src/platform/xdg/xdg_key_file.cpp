/*
 * Reads key files, the "[group]" and "key=value" text of desktop entries, theme indexes and
 * settings. Both readers share one line walker and differ in what their callbacks keep: a single
 * group, or a map of them. Where a group or key is repeated, the first one counts. Values are
 * unescaped as they are stored, and lists are split afterwards by the caller.
 */
#include "platform/xdg/xdg_key_file.h"

namespace velora::platform::xdg {

namespace {

// A '\r' is dropped only at the end, where a file with CRLF line ends leaves one on each line.
std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// Calls on_header(name) for each "[name]" line and on_key(key, value) for each plain key after it.
template <typename OnHeader, typename OnKey>
void for_each_line(std::string_view text, OnHeader on_header, OnKey on_key) {
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = trim_blanks(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            // A header without its closing ']' is reported with an empty name, so the keys below
            // it are not credited to the group before it. The subtraction cannot wrap: a line that
            // starts with '[' and ends with ']' has at least two characters.
            if (!on_header(line.back() == ']' ? line.substr(1, line.size() - 2) : std::string_view{})) {
                return;
            }
            continue;
        }
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            continue;
        }
        std::string_view key = trim_blanks(line.substr(0, eq));
        // Skips translated keys such as "Name[de]", leaving the plain "Name".
        if (key.empty() || key.find('[') != std::string_view::npos) {
            continue;
        }
        // Trimmed while still escaped, so a value written as "\sfoo" keeps its leading space once
        // the callback unescapes it.
        on_key(key, trim_blanks(line.substr(eq + 1)));
    }
}

}  // namespace

KeyFileGroup read_key_file_group(std::string_view text, std::string_view group) {
    KeyFileGroup out;
    bool inside = false;
    for_each_line(
        text,
        [&](std::string_view name) {
            // Returning false stops the walk, so the rest of the file is not parsed.
            if (inside) {
                return false;  // the wanted group is over; a later group of the same name does not count
            }
            inside = name == group;
            return true;
        },
        [&](std::string_view key, std::string_view value) {
            if (inside) {
                // emplace leaves an existing key alone, so the first value of a repeated key
                // stays.
                out.emplace(std::string(key), unescape_key_file_value(value));
            }
        });
    return out;
}

std::unordered_map<std::string, KeyFileGroup> read_key_file_groups(std::string_view text) {
    std::unordered_map<std::string, KeyFileGroup> out;
    KeyFileGroup* current = nullptr;
    for_each_line(
        text,
        [&](std::string_view name) {
            auto [it, fresh] = out.try_emplace(std::string(name));
            // A repeated or unnamed group sets no target, and its keys are dropped. The pointer
            // stays good while more groups are added, because an unordered_map does not move its
            // elements when it rehashes.
            current = fresh && !name.empty() ? &it->second : nullptr;
            return true;
        },
        [&](std::string_view key, std::string_view value) {
            if (current != nullptr) {
                current->emplace(std::string(key), unescape_key_file_value(value));
            }
        });
    // Malformed headers and "[]" left an entry under the empty name.
    out.erase(std::string{});
    return out;
}

// Works in one pass, so an escaped backslash cannot start another escape: the characters a\\nb
// become a\nb with a real backslash and the letter n, not a line break. A lone backslash at the
// very end is kept.
std::string unescape_key_file_value(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        if (c != '\\' || i + 1 == value.size()) {
            out.push_back(c);
            continue;
        }
        switch (value[i + 1]) {
            case 's':
                out.push_back(' ');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case '\\':
                out.push_back('\\');
                break;
            default:
                // Not a value escape: an Exec line's own quoting rules still need the backslash.
                out.push_back('\\');
                out.push_back(value[i + 1]);
                break;
        }
        // Steps over the second character of the pair; the loop itself steps over the backslash.
        ++i;
    }
    return out;
}

// Blank items vanish: "a, ,b," split at ',' gives "a" and "b". An empty value gives an empty list.
std::vector<std::string> split_key_file_list(std::string_view value, char separator) {
    std::vector<std::string> out;
    while (true) {
        std::size_t at = value.find(separator);
        std::string_view item = trim_blanks(value.substr(0, at));
        if (!item.empty()) {
            out.emplace_back(item);
        }
        if (at == std::string_view::npos) {
            break;
        }
        value.remove_prefix(at + 1);
    }
    return out;
}

// The match is exact, so "True" or "yes" is false, as is a missing key.
bool key_file_true(const KeyFileGroup& group, const std::string& key) {
    auto it = group.find(key);
    return it != group.end() && (it->second == "true" || it->second == "1");
}

}  // namespace velora::platform::xdg
