/*
 * Turns an executable path or an application id into a name for display. Paths enter at
 * app_display_name, which answers from the cache or lets find_display_name try the table, the
 * shell and the file stem in turn, then stores the outcome. Ids enter at aumid_display_name, which
 * tries its own table and then cuts a fragment out of the id. Both routes tidy raw fragments with
 * pretty_app_name.
 */
#include "media/app_names.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "media/title_matching.h"
#include "text/case.h"
#include "text/classes.h"
#include "text/utf.h"

namespace velora {
namespace {

std::string_view after_last_dot(std::string_view s) {
    const std::size_t dot = s.rfind('.');
    return dot == std::string_view::npos ? s : s.substr(dot + 1);
}

// The file name without its extension: the last "." and what follows go, unless the dot is the
// name's first character (".profile" stays whole); ".." has no stem.
std::optional<std::string_view> file_stem(std::string_view path) {
    const std::string_view name = path_file_name(path);
    if (name == "..") {
        return std::nullopt;
    }
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        return name;
    }
    return name.substr(0, dot);
}

bool is_generic_entry_point(std::string_view text) {
    const std::string folded = ascii_lower(trim(text));
    return std::find(generic_entry_points.begin(), generic_entry_points.end(), folded) !=
           generic_entry_points.end();
}

std::optional<std::string> known_executable_name(std::string_view path) {
    const std::string file = lowercase_path_file_name(path);
    for (const auto& [file_name, name] : known_executables) {
        if (file == file_name) {
            return std::string(name);
        }
    }
    return std::nullopt;
}

std::optional<std::string> shell_name(std::string_view path, platform::WindowSource& shell) {
    const std::optional<std::string> reported = shell.shell_display_name(path);
    if (!reported) {
        return std::nullopt;
    }
    const std::string_view name = trim(*reported);
    // With file extensions shown, the shell answers "player.exe", which is no better than the path.
    if (name.empty() || to_lower(name).ends_with(".exe")) {
        return std::nullopt;
    }
    // The trimmed view points into `reported`, so the name is copied out before that string goes.
    return std::string(name);
}

std::optional<std::string> stem_name(std::string_view path) {
    const std::optional<std::string_view> stem = file_stem(path);
    if (!stem) {
        return std::nullopt;
    }
    std::string name = pretty_app_name(sanitize_utf8(*stem));
    // pretty_app_name answers with the media fallback when only separators were left. That counts
    // as no name here, so a stem like "__" ends at find_display_name's unknown-application name
    // instead.
    if (name.empty() || name == fallback_media_app_name) {
        return std::nullopt;
    }
    return name;
}

std::string find_display_name(std::string_view path, platform::WindowSource& shell) {
    if (auto name = known_executable_name(path)) {
        return *name;
    }
    if (auto name = shell_name(path, shell)) {
        return *name;
    }
    if (auto name = stem_name(path)) {
        return *name;
    }
    return std::string(fallback_unknown_app_name);
}

}  // namespace

// For example, "my_cool--app" first becomes "my cool  app"; its pieces are then joined by single
// spaces, and raising the first letter gives "My cool app".
std::string pretty_app_name(std::string_view fragment) {
    std::string spaced(fragment);
    std::replace(spaced.begin(), spaced.end(), '_', ' ');
    std::replace(spaced.begin(), spaced.end(), '-', ' ');

    std::string joined;
    std::size_t piece_start = std::string::npos;
    const auto end_piece = [&](std::size_t piece_end) {
        if (piece_start == std::string::npos) {
            return;
        }
        if (!joined.empty()) {
            joined += ' ';
        }
        joined.append(spaced, piece_start, piece_end - piece_start);
        piece_start = std::string::npos;
    };
    for (std::size_t pos = 0; pos < spaced.size();) {
        const std::size_t at = pos;
        // decode_utf8 moves pos past the whole character while `at` keeps its first byte, so a
        // piece ends just before a multi-byte space and not inside or after it.
        if (is_white_space(decode_utf8(spaced, pos))) {
            end_piece(at);
        } else if (piece_start == std::string::npos) {
            piece_start = at;
        }
    }
    // Closes a piece that runs to the end of the text; after trailing white space none is open and
    // the call does nothing.
    end_piece(spaced.size());
    if (joined.empty()) {
        return std::string(fallback_media_app_name);
    }
    // decode_utf8 leaves first_end at the byte length of the first character, so a two-byte "é" is
    // upper-cased as a whole.
    std::size_t first_end = 0;
    decode_utf8(joined, first_end);
    return to_upper(std::string_view(joined).substr(0, first_end)) + joined.substr(first_end);
}

std::string app_display_name(std::string_view path, NameCache& name_cache, platform::WindowSource& shell) {
    // Paths that differ only in case share one entry. The fallback name is stored like any other,
    // so an executable without a name is not looked up again.
    std::string key = to_lower(path);
    if (auto it = name_cache.find(key); it != name_cache.end()) {
        return it->second;
    }
    std::string name = find_display_name(path, shell);
    name_cache.insert_or_assign(std::move(key), name);
    return name;
}

std::string aumid_display_name(std::string_view id) {
    const std::string lowered = to_lower(id);
    for (const auto& [fragment, name] : known_app_ids) {
        if (lowered.find(fragment) != std::string::npos) {
            return std::string(name);
        }
    }
    const std::size_t bang = id.find('!');
    if (bang != std::string_view::npos) {
        // "Publisher.Product_hash!EntryPoint": the entry point names the app unless it is generic.
        const std::string_view after = id.substr(bang + 1);
        if (!is_generic_entry_point(after)) {
            // A dotted entry point such as "Acme.Player" gives "Player"; one that ends in a dot
            // gives nothing, and the family is tried next.
            const std::string_view entry = after_last_dot(after);
            if (!entry.empty()) {
                return pretty_app_name(entry);
            }
        }
        // With "Acme.Sound-Box_1x2y!App" the entry point is generic, so the family
        // "Acme.Sound-Box_1x2y" is cut to "Acme.Sound-Box", then to "Sound-Box", and is shown as
        // "Sound Box".
        std::string_view family = id.substr(0, bang);
        family = family.substr(0, family.find('_'));  // the publisher hash goes
        const std::string_view product = after_last_dot(family);
        if (!product.empty()) {
            return pretty_app_name(product);
        }
    }
    std::string_view component = path_file_name(id);
    if (component.size() > 3 && component.ends_with(".exe")) {
        component.remove_suffix(4);
    }
    return pretty_app_name(component);
}

}  // namespace velora
