// What the process arguments ask for. The only option is the demo switch.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velora {

inline constexpr std::string_view kDemoSwitch = "--demo";

struct CommandLine {
    bool demo = false;
    friend bool operator==(const CommandLine&, const CommandLine&) = default;
};

// `args` are the process arguments as UTF-8, the program path first. The program path is never
// compared: a program file named like the switch does not start demo mode.
CommandLine parse_command_line(const std::vector<std::string>& args);
CommandLine parse_command_line(int argc, const char* const* argv);

}  // namespace velora
