/*
 * Keeps one desktop entry in the user's autostart folder and translates between a bare program
 * path and the text of its Exec line. Writing quotes the path and then escapes it as a string;
 * reading undoes the two layers in the opposite order. read_value works out the folder for itself,
 * while write_value and both deletions use the folder_ that open_for_change stored and return
 * kNoFolder without it. So open_for_change has to come before a change, and close ends the series
 * by clearing folder_.
 */
#include "config/xdg_autostart_store.h"

#include "config/config_paths.h"
#include "text/utf.h"

namespace velora {

namespace {

constexpr std::string_view kEntryFile = "VeloraMediaControl.desktop";
constexpr std::string_view kLegacyEntryFile = "Sonaret.desktop";
// Added after the full file name, so the temporary does not end in .desktop and is not itself an
// autostart entry.
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr int kNoFolder = 2;  // ENOENT: there is no configuration home to put the entry in

// Desktop-entry string escapes: \s \n \t \r \\ (other pairs are kept as they stand).
std::string unescape_string(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has no partner and is copied as it is; the test also keeps
        // the ++i below inside the text.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
            case 's':
                out += ' ';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                out += '\\';
                out += value[i];
        }
    }
    return out;
}

// Works through the input once, so a backslash it adds is not escaped again. Spaces stay plain
// rather than becoming \s, which unescape_string accepts just as well.
std::string escape_string(std::string_view value) {
    std::string out;
    for (const char c : value) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

bool is_exec_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// The value of `key` in the [Desktop Entry] group, as it stands (not yet unescaped).
std::optional<std::string_view> entry_value(std::string_view file, std::string_view key) {
    // Keys count only while this is set, so an Exec line in another group, or ahead of the first
    // header, is passed over. The first matching key wins. The returned view points into `file`,
    // which has to outlive it.
    bool in_entry_group = false;
    std::size_t start = 0;
    while (start < file.size()) {
        std::size_t end = file.find('\n', start);
        if (end == std::string_view::npos) {
            end = file.size();
        }
        std::string_view line = file.substr(start, end - start);
        // For a last line without a newline this lands past the end of the text, which finishes
        // the loop.
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            in_entry_group = line == "[Desktop Entry]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!in_entry_group || equals == std::string_view::npos) {
            continue;
        }
        std::string_view name = line.substr(0, equals);
        // Spaces around the equals sign do not count: "Exec = /bin/x" gives the name "Exec" and
        // the value "/bin/x". Tabs are not stripped.
        while (!name.empty() && name.back() == ' ') {
            name.remove_suffix(1);
        }
        if (name == key) {
            std::string_view value = line.substr(equals + 1);
            while (!value.empty() && value.front() == ' ') {
                value.remove_prefix(1);
            }
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace

// Two layers of escaping, innermost first. The path /a$b%c becomes "/a\$b%%c" with its quotes, and
// escape_string then doubles the backslash: "/a\\$b%%c". A single backslash in the path therefore
// ends up as four in the file.
std::string desktop_exec_value(std::string_view program) {
    std::string quoted = "\"";
    for (const char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
        if (c == '%') {
            quoted += '%';
        }
    }
    quoted += '"';
    return escape_string(quoted);
}

// Takes off the string escapes first, since the quoting beneath them can only be read afterwards.
// The value "/a\\$b%%c" -x turns into "/a\$b%%c" -x, which gives the program /a$b%c and the
// arguments -x. An empty value yields an empty program, not nullopt.
std::optional<ExecCommand> parse_desktop_exec(std::string_view exec_value) {
    const std::string command = unescape_string(exec_value);
    std::size_t i = 0;
    while (i < command.size() && is_exec_blank(command[i])) {
        ++i;
    }
    ExecCommand result;
    if (i < command.size() && command[i] == '"') {
        bool closed = false;
        for (++i; i < command.size(); ++i) {
            // The character after a backslash is taken literally whatever it is, so an escaped
            // quote does not end the program.
            if (command[i] == '\\' && i + 1 < command.size()) {
                result.program += command[++i];
            } else if (command[i] == '"') {
                closed = true;
                ++i;
                break;
            } else {
                result.program += command[i];
            }
        }
        if (!closed) {
            return std::nullopt;
        }
    } else {
        // An unquoted program runs to the first blank, and quotes or backslashes inside it are
        // ordinary characters.
        while (i < command.size() && !is_exec_blank(command[i])) {
            result.program += command[i++];
        }
    }
    // "%%" is a literal percent sign in every argument.
    std::string program;
    // Pairs are joined from the left, so "%%%" becomes "%%", and a single percent sign stays as it
    // is.
    for (std::size_t k = 0; k < result.program.size(); ++k) {
        program += result.program[k];
        if (result.program[k] == '%' && k + 1 < result.program.size() && result.program[k + 1] == '%') {
            ++k;
        }
    }
    result.program = std::move(program);
    while (i < command.size() && is_exec_blank(command[i])) {
        ++i;
    }
    // The arguments stay one piece of text with their quotes and doubled percent signs. If nothing
    // is left, i equals the size and substr returns an empty string.
    result.arguments = command.substr(i);
    return result;
}

std::optional<std::string> XdgAutostartStore::autostart_folder() const {
    const std::optional<std::string> home = xdg_config_home(system_);
    if (!home) {
        return std::nullopt;
    }
    return join_path(system_, *home, "autostart");
}

// The result separates two cases: `opened` is set once the folder is known, `present` only after a
// program has been parsed. A file that is missing, not UTF-8, hidden, without Exec or with an open
// quote returns between the two.
platform::LaunchValue XdgAutostartStore::read_value() const {
    platform::LaunchValue result;
    const auto folder = autostart_folder();
    if (!folder) {
        return result;
    }
    result.opened = true;
    const auto file = system_.read_file(join_path(system_, *folder, kEntryFile));
    if (!file || !is_valid_utf8(*file)) {
        return result;
    }
    // A hidden entry is how desktops record "deleted": it does not start anything.
    if (auto hidden = entry_value(*file, "Hidden"); hidden && *hidden == "true") {
        return result;
    }
    const auto exec = entry_value(*file, "Exec");
    if (!exec) {
        return result;
    }
    const auto command = parse_desktop_exec(*exec);
    if (!command) {
        return result;
    }
    // The program is quoted again but without any escapes, so /opt/a b/x with the argument -m
    // reads back as "/opt/a b/x" -m.
    std::string text = "\"" + command->program + "\"";
    if (!command->arguments.empty()) {
        text += " " + command->arguments;
    }
    result.present = true;
    result.data = utf8_to_utf16(text);
    return result;
}

int XdgAutostartStore::open_for_change() {
    // Assigned even when there is no folder, so a failed call also drops the one left by an
    // earlier call.
    folder_ = autostart_folder();
    return folder_ ? 0 : kNoFolder;
}

int XdgAutostartStore::write_value(std::string_view text) {
    if (!folder_) {
        return kNoFolder;
    }
    // The value is the quoted path; the entry stores the path as one Exec argument.
    std::string_view program = text;
    // The length test matters for a text that is one lone quote: it would match as both front and
    // back, and size() - 2 would wrap round.
    if (program.size() >= 2 && program.front() == '"' && program.back() == '"') {
        program = program.substr(1, program.size() - 2);
    }
    const std::string content =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Velora Media Control\n"
        "Comment=Shows and controls the applications playing media\n"
        "Exec=" +
        desktop_exec_value(program) +
        "\n"
        "Terminal=false\n"
        "X-GNOME-Autostart-enabled=true\n";
    // The folder has to exist before the temporary file can be written into it.
    if (auto made = system_.create_directories(*folder_); !made.ok()) {
        return made.error;
    }
    const std::string target = join_path(system_, *folder_, kEntryFile);
    const std::string temporary = target + std::string(kTemporarySuffix);
    // The content goes to a second file first, so a write that fails halfway leaves the present
    // entry untouched. The result of the clean-up is ignored, and the caller gets the error of the
    // write.
    if (auto written = system_.write_file_durably(temporary, content); !written.ok()) {
        system_.remove_file(temporary);
        return written.error;
    }
    auto replaced = system_.replace_file(temporary, target);
    // A failed replacement must not leave the temporary behind in the autostart folder.
    if (!replaced.ok()) {
        system_.remove_file(temporary);
    }
    return replaced.error;
}

int XdgAutostartStore::remove_entry(std::string_view name) {
    if (!folder_) {
        return kNoFolder;
    }
    // A missing file reports ENOENT, which is kNotFound.
    return system_.remove_file(join_path(system_, *folder_, name)).error;
}

int XdgAutostartStore::delete_value() {
    return remove_entry(kEntryFile);
}

// read_value and write_value work on kEntryFile alone, so an entry under this other name is
// neither reported nor overwritten by them; this is the one call that touches it.
int XdgAutostartStore::delete_legacy_value() {
    return remove_entry(kLegacyEntryFile);
}

}  // namespace velora
