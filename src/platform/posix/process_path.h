// The executable image of a process, from the kernel's /proc links (Linux).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velora::platform::posix {

// The target of a symbolic link, however long; none when it cannot be read.
std::optional<std::string> link_target(const std::string& link);

// Full path of the executable of process `pid` (/proc/<pid>/exe); none for pid 0, for a process
// that is gone or that we may not look into.
std::optional<std::string> process_executable_path(std::uint32_t pid);

// The file stem of an executable path: "/usr/lib/firefox-esr/firefox-esr" -> "firefox-esr".
std::string executable_stem(std::string_view path);

}  // namespace velora::platform::posix
