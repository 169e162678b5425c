// Process-wide facts and file operations the core needs: environment, paths, files.
// Every call reports failure as a value; nothing throws across this seam.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velora::platform {

// 0 is success; anything else is the system's error code.
struct IoResult {
    int error = 0;
    bool ok() const { return error == 0; }
    friend bool operator==(const IoResult&, const IoResult&) = default;
};

class System {
  public:
    virtual ~System() = default;

    virtual std::optional<std::string> environment_variable(std::string_view name) const = 0;
    // The folder separator of this platform's paths ('\\' on Windows, '/' elsewhere).
    virtual char path_separator() const = 0;
    // True when the path's file-system metadata can be queried.
    virtual bool path_exists(std::string_view path) const = 0;
    // Full path of the running executable, when the platform can tell.
    virtual std::optional<std::string> executable_path() const = 0;

    // Whole file as bytes; none when it cannot be read (missing, a folder, an I/O error).
    virtual std::optional<std::string> read_file(std::string_view path) const = 0;
    // Creates the folder and every missing ancestor.
    virtual IoResult create_directories(std::string_view path) = 0;
    // Creates or truncates, writes all bytes, and flushes them to the disk before returning.
    virtual IoResult write_file_durably(std::string_view path, std::string_view bytes) = 0;
    // Atomically puts `from` in place of `to` (replacing it) and makes the rename durable.
    virtual IoResult replace_file(std::string_view from, std::string_view to) = 0;
    virtual IoResult remove_file(std::string_view path) = 0;
};

}  // namespace velora::platform
