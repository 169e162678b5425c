// The full executable path of a process, shared by the audio sessions and the window survey.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velora::platform::win32 {

// OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION) and QueryFullProcessImageNameW in the Win32 path
// format, letter case kept; none when the process cannot be opened or named.
std::optional<std::string> process_image_path(std::uint32_t pid);

}  // namespace velora::platform::win32
