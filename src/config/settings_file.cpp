// Where the settings file lives and how it reaches the disk. Every file operation goes through
// platform::System, so this runs the same over the real system and the in-memory fake.
#include <string>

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

// The file as UTF-8 text; none when it cannot be read or is not valid UTF-8.
std::optional<std::string> read_text(const platform::System& system, const std::string& path) {
    auto bytes = system.read_file(path);
    if (!bytes || !is_valid_utf8(*bytes)) {
        return std::nullopt;
    }
    return bytes;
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

platform::IoResult save_settings(platform::System& system, const Settings& settings) {
    auto base = settings_base_folder(system);
    if (!base) {
        return {};
    }
    const std::string folder = join_path(system, *base, kSettingsFolderName);
    if (auto made = system.create_directories(folder); !made.ok()) {
        return made;
    }
    const std::string temporary = join_path(system, folder, kSettingsTemporaryFileName);
    const std::string target = join_path(system, folder, kSettingsFileName);
    // The old file stays in place until the new one is whole on the disk; the replace is atomic,
    // so there is no moment without a complete config.ini.
    if (auto written = system.write_file_durably(temporary, settings_text(settings)); !written.ok()) {
        system.remove_file(temporary);
        return written;
    }
    auto replaced = system.replace_file(temporary, target);
    if (!replaced.ok()) {
        system.remove_file(temporary);
    }
    return replaced;
}

}  // namespace velora
