/*
 * Builds the text that answers --help or --version and leaves printing and exiting to the caller.
 * informational_output looks for each option with given and returns the text of the first one
 * found, or no value when neither is there.
 */
#include "main/informational_options.h"

#include <algorithm>

#ifndef VELORA_VERSION
#error "the build defines VELORA_VERSION from the project version"
#endif

namespace velora {
namespace {

constexpr std::string_view kProgramName = "velora-media-control";

// The size is tested first because begin() + 1 is not valid on an empty vector. The search starts
// after the program path, so a list with only that path gives false.
bool given(const std::vector<std::string>& args, std::string_view option) {
    return args.size() > 1 && std::find(args.begin() + 1, args.end(), option) != args.end();
}

std::string usage() {
    std::string text;
    text += "Usage: ";
    text += kProgramName;
    // The seven spaces match the length of "Usage: ", so the second form lines up under the first.
    text += " [--demo]\n       ";
    text += kProgramName;
    text += " --help | --version\n\n";
    text +=
        "Keeps a small, always-on-top dock on every display with one tile per application that plays\n"
        "media (an MPRIS player) or sustained sound (a PulseAudio stream). A click on a tile plays or\n"
        "pauses it; a right click opens its card with volume, mute and a button that brings its window\n"
        "to the front.\n\n"
        "Options:\n"
        "  --demo      show three fixed demonstration entries instead of the applications that play\n"
        "              (they control no real application)\n"
        "  --help      print this help and exit\n"
        "  --version   print the version and exit\n\n"
        "Every other argument is ignored. Settings: $XDG_CONFIG_HOME/VeloraMediaControl/config.ini\n"
        "(~/.config without XDG_CONFIG_HOME). See velora-media-control(1).\n";
    return text;
}

}  // namespace

std::string_view program_version() {
    return VELORA_VERSION;
}

std::optional<std::string> informational_output(const std::vector<std::string>& args) {
    if (given(args, kHelpOption)) {
        return usage();
    }
    if (given(args, kVersionOption)) {
        return std::string(kProgramName) + " " + std::string(program_version()) + "\n";
    }
    return std::nullopt;
}

}  // namespace velora
