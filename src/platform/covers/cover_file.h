// Reading a cover file that another program named. The name comes from outside, so the file is
// opened without following a final symbolic link and without blocking (a FIFO or a device would
// otherwise hold the monitor thread or feed it forever), and read only when it is a regular file
// no larger than kMaxCoverBytes.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velora::platform::covers {

// What names one revision of a file: a rewritten file (same path, new track) gets a new name.
// None when the path is not a regular file or is too large to read.
std::optional<std::string> file_revision(const std::string& path);

// The whole file; none when it is not a regular file, is larger than kMaxCoverBytes, or the read
// fails.
std::optional<std::vector<unsigned char>> read_cover_file(const std::string& path);

}  // namespace velora::platform::covers
