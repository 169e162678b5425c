#include "config/config_paths.h"

namespace velora {

std::string join_path(const platform::System& system, std::string folder, std::string_view name) {
    const char separator = system.path_separator();
    if (folder.empty() || folder.back() != separator) {
        folder += separator;
    }
    folder += name;
    return folder;
}

std::optional<std::string> xdg_config_home(const platform::System& system) {
    if (auto xdg = system.environment_variable("XDG_CONFIG_HOME");
        xdg && !xdg->empty() && xdg->front() == '/') {
        return xdg;
    }
    // An empty HOME would turn the path relative to whatever the working folder is.
    if (auto home = system.environment_variable("HOME"); home && !home->empty()) {
        return join_path(system, *home, ".config");
    }
    return std::nullopt;
}

}  // namespace velora
