/*
 * Builds a list of installed applications from their desktop files and answers lookups in it. A
 * scan walks the folders in order of precedence, gives each file an id from its path, and parses
 * the first file seen for an id into an entry. The lookups then go over the list in several
 * passes, from the strongest kind of match to the weakest, and within a pass the earlier entry
 * tends to win. They return pointers into the index's own list, so the index must outlive their
 * use.
 */
#include "platform/xdg/desktop_entry_index.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unordered_set>

#include "platform/posix/process_path.h"
#include "platform/xdg/xdg_key_file.h"
#include "text/case.h"

namespace velora::platform::xdg {

namespace {

// The first word of an Exec= value (already free of the key-file escapes): double quotes group,
// and inside them a backslash keeps the next character literally.
std::vector<std::string> exec_words(std::string_view exec, std::size_t wanted) {
    // Returns up to `wanted` words, not just the first. For "/opt/My App/run" %U, with the quotes
    // as written, the words are /opt/My App/run and %U.
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    bool in_word = false;
    for (std::size_t i = 0; i < exec.size() && words.size() < wanted; ++i) {
        char c = exec[i];
        if (c == '"') {
            quoted = !quoted;
            // An opening quote already starts a word, so a pair of quotes with nothing between
            // them yields an empty word instead of vanishing.
            in_word = true;
        } else if (c == '\\' && quoted && i + 1 < exec.size()) {
            word.push_back(exec[++i]);
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (in_word) {
                words.push_back(std::move(word));
                // A moved-from string has an unspecified value, so it is cleared before the next
                // word is collected.
                word.clear();
                in_word = false;
            }
        } else {
            word.push_back(c);
            in_word = true;
        }
    }
    // The last word has no blank after it to end it. An unclosed quote ends here too, with what
    // was collected.
    if (in_word && words.size() < wanted) {
        words.push_back(std::move(word));
    }
    return words;
}

std::string file_name(std::string_view path) {
    auto slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// "org.gnome.Totem" -> "Totem"; an id without dots is its own last part.
std::string_view last_id_part(std::string_view id) {
    auto dot = id.find_last_of('.');
    return dot == std::string_view::npos ? id : id.substr(dot + 1);
}

std::string read_head(const std::filesystem::path& path, std::size_t max_bytes) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    std::string text(static_cast<std::size_t>(std::min<std::uintmax_t>(size, max_bytes)), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // The file may have shrunk since its size was taken, or failed to open; the text is cut to the
    // bytes that were really read.
    text.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return text;
}

// Carries the state of one scan across folders and recursion. The seen ids and the file count are
// shared by all folders, which is what makes precedence and the file limit work over the whole
// scan. It holds references to the limits and to the index's list, so it must not outlive the call
// that made it.
struct Scanner {
    const DesktopScanLimits& limits;
    std::vector<DesktopEntry>& entries;
    std::unordered_set<std::string> seen_ids;  // lower-cased, hidden entries included
    std::size_t files = 0;

    void folder(const std::filesystem::path& dir, const std::string& id_prefix, int depth) {
        std::error_code ec;
        std::vector<std::filesystem::directory_entry> children;
        for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            // Listing is cheap next to parsing: list generously, so that the sorted head of a
            // big folder, not an arbitrary part of it, is what gets read.
            children.push_back(*it);
            if (children.size() > 4 * limits.max_files) {
                break;
            }
        }
        // The listing order of a folder is arbitrary; sorting keeps ties between entries stable.
        std::sort(children.begin(), children.end(),
                  [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
        for (const auto& child : children) {
            if (files >= limits.max_files) {
                return;
            }
            std::string name = child.path().filename().string();
            std::error_code type_ec;
            if (child.is_directory(type_ec)) {
                // A file foo.desktop in the subfolder kde4 gets the id kde4-foo. The depth limit
                // also ends the descent through a symbolic link that points back up the tree.
                if (depth < limits.max_depth && !name.starts_with('.')) {
                    folder(child.path(), id_prefix + name + "-", depth + 1);
                }
                continue;
            }
            if (!name.ends_with(".desktop") || !child.is_regular_file(type_ec)) {
                continue;
            }
            // Counted before the duplicate test and the parsing, because the limit is on files
            // looked at, not on entries gained.
            ++files;
            std::string id = id_prefix + name.substr(0, name.size() - 8);
            // The id is claimed before the file is parsed, so a Hidden entry in the user's folder,
            // which yields no entry itself, still masks the system's entry of that id.
            if (!seen_ids.insert(ascii_lower(id)).second) {
                continue;  // a folder of higher precedence already has this id
            }
            if (auto entry = parse_desktop_entry(read_head(child.path(), limits.max_file_bytes), id)) {
                entries.push_back(std::move(*entry));
            }
        }
    }
};

}  // namespace

std::optional<DesktopEntry> parse_desktop_entry(std::string_view text, std::string id) {
    KeyFileGroup group = read_key_file_group(text, "Desktop Entry");
    if (group.empty() || key_file_true(group, "Hidden")) {
        return std::nullopt;
    }
    // A missing Type is accepted; just a different one rules the entry out.
    if (auto type = group.find("Type"); type != group.end() && type->second != "Application") {
        return std::nullopt;
    }
    auto icon = group.find("Icon");
    if (icon == group.end() || icon->second.empty()) {
        return std::nullopt;
    }
    DesktopEntry entry;
    entry.id = std::move(id);
    entry.icon = icon->second;
    if (auto exec = group.find("Exec"); exec != group.end()) {
        // Reduced to a bare file name, which is the form the lookups compare with.
        entry.exec_program = desktop_exec_program(exec->second);
    }
    if (auto try_exec = group.find("TryExec"); try_exec != group.end()) {
        entry.try_exec_program = desktop_exec_program(try_exec->second);
    }
    if (auto wm_class = group.find("StartupWMClass"); wm_class != group.end()) {
        entry.wm_class = wm_class->second;
    }
    return entry;
}

std::string desktop_exec_program(std::string_view exec) {
    // "env A=1 B=2 program args": the program is the first word that is no assignment or option.
    std::vector<std::string> words = exec_words(exec, 16);
    std::size_t at = 0;
    if (!words.empty() && file_name(words[0]) == "env") {
        at = 1;
        // With "env -u FOO LANG=C mpv %U" the position goes from 1 to 3 past -u and its argument,
        // then to 4 past the assignment, and stops at mpv.
        while (at < words.size() &&
               (words[at].find('=') != std::string::npos || words[at].starts_with('-'))) {
            // The options that take a separate argument: -u NAME, -C DIR.
            bool takes_argument =
                words[at] == "-u" || words[at] == "--unset" || words[at] == "-C" || words[at] == "--chdir";
            at += takes_argument ? 2 : 1;
        }
    }
    // Skipping an option with its argument can step past the end, hence the comparison with >=. A
    // field code such as %U in the program's place names no program.
    if (at >= words.size() || words[at].starts_with('%')) {
        return {};
    }
    return file_name(words[at]);
}

DesktopEntryIndex DesktopEntryIndex::scan(const std::vector<std::string>& application_dirs,
                                          const DesktopScanLimits& limits) {
    DesktopEntryIndex index;
    // The scanner appends straight into the index's list, so entries end up in the order of the
    // folders given.
    Scanner scanner{limits, index.entries_, {}, 0};
    for (const auto& dir : application_dirs) {
        if (!dir.empty()) {
            scanner.folder(dir, "", 0);
        }
    }
    return index;
}

const DesktopEntry* DesktopEntryIndex::for_executable(std::string_view path) const {
    std::string name = posix::executable_stem(path);
    if (name.empty()) {
        return nullptr;
    }
    const DesktopEntry* by_program = nullptr;
    for (const auto& e : entries_) {
        // Matches by program come first. An entry whose id also carries the name wins at once;
        // otherwise the first match is kept until the whole list has been searched.
        if (e.exec_program == name || e.try_exec_program == name) {
            // Several entries may run one program (a player and its "open in new window" entry):
            // the one named after it is the application's own.
            if (ascii_iequals(e.id, name) || ascii_iequals(last_id_part(e.id), name)) {
                return &e;
            }
            if (by_program == nullptr) {
                by_program = &e;
            }
        }
    }
    if (by_program != nullptr) {
        return by_program;
    }
    for (const auto& e : entries_) {
        if (!e.wm_class.empty() && ascii_iequals(e.wm_class, name)) {
            return &e;
        }
    }
    std::string stem = name;
    // Turns player.bin into player. A leading dot does not count as the start of an extension, so
    // a name like .player stays whole.
    if (auto dot = stem.find_last_of('.'); dot != std::string::npos && dot > 0) {
        stem.resize(dot);
    }
    // The full name is tried on the whole list before the shortened one, so an exact id beats one
    // that fits just without the extension.
    for (const std::string& wanted : {name, stem}) {
        for (const auto& e : entries_) {
            if (ascii_iequals(e.id, wanted)) {
                return &e;
            }
        }
    }
    return nullptr;
}

const DesktopEntry* DesktopEntryIndex::for_app_id(std::string_view app_id) const {
    while (!app_id.empty() && (app_id.front() == ' ' || app_id.front() == '\t')) {
        app_id.remove_prefix(1);
    }
    while (!app_id.empty() && (app_id.back() == ' ' || app_id.back() == '\t')) {
        app_id.remove_suffix(1);
    }
    if (ascii_iends_with(app_id, ".desktop")) {
        app_id.remove_suffix(8);
    }
    if (app_id.empty()) {
        return nullptr;
    }
    // Each kind of match gets its own pass over the list, so a weak match in an early entry cannot
    // beat a strong one further down.
    for (const auto& e : entries_) {
        if (ascii_iequals(e.id, app_id)) {
            return &e;
        }
    }
    for (const auto& e : entries_) {
        if (!e.wm_class.empty() && ascii_iequals(e.wm_class, app_id)) {
            return &e;
        }
    }
    // Reverse-DNS ids both ways: "org.example.Player" finds "player.desktop", and "player" finds
    // "org.example.Player.desktop".
    std::string_view last = last_id_part(app_id);
    for (const auto& e : entries_) {
        // The size test is true when the id has a dot in it; without one the last part is the
        // whole id, which the first pass has already tried.
        if ((last.size() != app_id.size() && ascii_iequals(e.id, last)) ||
            (e.id.find('.') != std::string::npos && ascii_iequals(last_id_part(e.id), app_id))) {
            return &e;
        }
    }
    for (const auto& e : entries_) {
        if (e.exec_program == app_id || e.try_exec_program == app_id) {
            return &e;
        }
    }
    return nullptr;
}

}  // namespace velora::platform::xdg
