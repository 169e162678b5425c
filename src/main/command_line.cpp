#include "main/command_line.h"

namespace velora {

CommandLine parse_command_line(const std::vector<std::string>& args) {
    CommandLine result;
    for (std::size_t i = 1; i < args.size(); ++i) {
        // Byte for byte and whole: "--DEMO" or "--demo=1" are not the switch.
        if (args[i] == kDemoSwitch) {
            result.demo = true;
        }
    }
    return result;
}

CommandLine parse_command_line(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 0; argv != nullptr && i < argc; ++i) {
        args.emplace_back(argv[i] != nullptr ? argv[i] : "");
    }
    return parse_command_line(args);
}

}  // namespace velora
