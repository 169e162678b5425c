// Where the settings file lives and how it reaches the disk. Every file operation goes through
// platform::System, so this runs the same over the real system and the in-memory fake.
#include <string>
#include <utility>

#include "config/config_paths.h"
#include "config/settings.h"
#include "text/utf.h"

namespace velora {

namespace {

std::optional<std::string> non_empty_variable(const platform::System& system, std::string_view name) {
    auto value = system.environment_variable(name);
    if (value && value->empty()) {
        // An empty folder would turn the path relative to whatever the working folder is.
        return std::nullopt;
    }
    return value;
}

std::string settings_file_in(const platform::System& system, const std::string& base,
                             std::string_view folder_name, std::string_view file_name) {
    return join_path(system, join_path(system, base, folder_name), file_name);
}

// How many fresh names a save tries before it gives up: each is a 64-bit token, so a second
// attempt is only ever needed when someone made that very name.
constexpr int kNameAttempts = 4;

// The file as UTF-8 text; none when it is missing, unusable or not valid UTF-8.
std::optional<std::string> read_text(const platform::System& system, const std::string& path) {
    platform::FileRead read = system.read_regular_file(path, kMaxSettingsFileBytes);
    if (read.status != platform::ReadStatus::Read || !is_valid_utf8(read.bytes)) {
        return std::nullopt;
    }
    return std::move(read.bytes);
}

std::string hex16(std::uint64_t value) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = kDigits[value & 0xFU];
        value >>= 4;
    }
    return text;
}

// A config.ini that is there but that load_settings would not use (not a regular file, over the
// cap, not UTF-8) is the user's, written by hand or by another tool: it goes aside, whole, before
// the save takes its name. A file we can use is replaced as usual.
platform::IoResult keep_unusable_file(platform::System& system, const std::string& folder,
                                      const std::string& target) {
    const platform::FileRead read = system.read_regular_file(target, kMaxSettingsFileBytes);
    // A folder is left alone: the replace then fails and says so.
    if (read.status == platform::ReadStatus::Missing || read.status == platform::ReadStatus::Folder ||
        (read.status == platform::ReadStatus::Read && is_valid_utf8(read.bytes))) {
        return {};
    }
    platform::IoResult moved;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string kept =
            join_path(system, folder, std::string(kKeptSettingsPrefix) + hex16(system.unique_token()));
        moved = system.move_aside(target, kept);
        if (moved.ok()) {
            return moved;
        }
    }
    return moved;
}

// Temporary files a save that died left behind. Only names of ours that are old enough to belong
// to no save in progress (another instance may be saving right now) go; removing a name never
// touches what a link there points to.
void remove_stale_temporaries(platform::System& system, const std::string& folder) {
    for (const platform::FolderEntry& entry : system.list_folder(folder)) {
        if (is_settings_temporary_name(entry.name) && entry.age >= kStaleTemporaryAge) {
            system.remove_file(join_path(system, folder, entry.name));
        }
    }
}

}  // namespace

std::optional<std::string> settings_base_folder(const platform::System& system) {
    if (auto folder = non_empty_variable(system, "LOCALAPPDATA")) {
        return folder;
    }
    if (auto folder = non_empty_variable(system, "APPDATA")) {
        return folder;
    }
    if (system.path_separator() != '/') {
        return std::nullopt;
    }
    return xdg_config_home(system);
}

std::optional<std::string> config_path(const platform::System& system) {
    auto base = settings_base_folder(system);
    if (!base) {
        return std::nullopt;
    }
    return settings_file_in(system, *base, kSettingsFolderName, kSettingsFileName);
}

Settings load_settings(const platform::System& system) {
    auto base = settings_base_folder(system);
    if (!base) {
        return Settings{};
    }
    auto text = read_text(system, settings_file_in(system, *base, kSettingsFolderName, kSettingsFileName));
    if (!text) {
        text =
            read_text(system, settings_file_in(system, *base, kLegacySettingsFolderName, kSettingsFileName));
    }
    return text ? parse_settings(*text) : Settings{};
}

bool is_settings_temporary_name(std::string_view name) {
    if (name.size() != kSettingsTemporaryPrefix.size() + 16 + kSettingsTemporarySuffix.size() ||
        !name.starts_with(kSettingsTemporaryPrefix) || !name.ends_with(kSettingsTemporarySuffix)) {
        return false;
    }
    const std::string_view digits = name.substr(kSettingsTemporaryPrefix.size(), 16);
    return digits.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

platform::IoResult save_settings(platform::System& system, const Settings& settings) {
    auto base = settings_base_folder(system);
    if (!base) {
        return {};
    }
    const std::string folder = join_path(system, *base, kSettingsFolderName);
    if (auto made = system.create_directories(folder); !made.ok()) {
        return made;
    }
    const std::string target = join_path(system, folder, kSettingsFileName);
    if (auto kept = keep_unusable_file(system, folder, target); !kept.ok()) {
        return kept;
    }
    // The old file stays in place until the new one is whole on the disk; the replace is atomic,
    // so there is no moment without a complete config.ini.
    const std::string text = settings_text(settings);
    std::string temporary;
    platform::IoResult written;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        temporary = join_path(system, folder,
                              std::string(kSettingsTemporaryPrefix) + hex16(system.unique_token()) +
                                  std::string(kSettingsTemporarySuffix));
        // A failed create removes what it made itself; a name that was taken is not ours to remove.
        written = system.create_file_durably(temporary, text);
        if (written.ok()) {
            break;
        }
    }
    if (!written.ok()) {
        return written;
    }
    auto replaced = system.replace_file(temporary, target);
    if (!replaced.ok()) {
        system.remove_file(temporary);
        return replaced;
    }
    remove_stale_temporaries(system, folder);
    return replaced;
}

}  // namespace velora
