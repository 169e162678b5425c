#include "platform/posix/process_path.h"

#include <unistd.h>

namespace velora::platform::posix {

std::optional<std::string> link_target(const std::string& link) {
    std::string buffer(256, '\0');
    while (true) {
        const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
        if (length <= 0) {
            return std::nullopt;
        }
        if (static_cast<std::size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(length));
            return buffer;
        }
        // The target may have been cut at the buffer's end: try again with more room.
        buffer.resize(buffer.size() * 2);
    }
}

std::optional<std::string> process_executable_path(std::uint32_t pid) {
    if (pid == 0) {
        return std::nullopt;
    }
    return link_target("/proc/" + std::to_string(pid) + "/exe");
}

std::string executable_stem(std::string_view path) {
    auto slash = path.find_last_of('/');
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // A running binary replaced on disk shows as "name (deleted)".
    constexpr std::string_view kDeleted = " (deleted)";
    if (file.ends_with(kDeleted)) {
        file.remove_suffix(kDeleted.size());
    }
    return std::string(file);
}

}  // namespace velora::platform::posix
