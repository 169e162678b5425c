// Paths under the user's configuration folders, built with the system's own separator.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/system.h"

namespace velora {

// `folder` and `name` with one separator between them.
std::string join_path(const platform::System& system, std::string folder, std::string_view name);

// The XDG base directory rules: XDG_CONFIG_HOME when it is absolute, else $HOME/.config; none
// without either.
std::optional<std::string> xdg_config_home(const platform::System& system);

}  // namespace velora
