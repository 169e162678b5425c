// The options that answer a question and end the program before it opens a window: --help and
// --version. The Linux program honours them (a command-line tool there is expected to); the Windows
// program reads only the demo switch, so there these are ignored like every other argument.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velora {

inline constexpr std::string_view kHelpOption = "--help";
inline constexpr std::string_view kVersionOption = "--version";

// The program's version as the build names it ("1.1.1").
std::string_view program_version();

// What to print on standard output for `args` (the program path first, never compared), or none
// when no informational option is given. Matched like the demo switch: whole arguments, byte for
// byte. --help wins over --version wherever each stands, and either wins over --demo.
std::optional<std::string> informational_output(const std::vector<std::string>& args);

}  // namespace velora
