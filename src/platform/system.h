// Process-wide facts and file operations the core needs: environment, paths, files.
// Every call reports failure as a value; nothing throws across this seam.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velora::platform {

// 0 is success; anything else is the system's error code.
struct IoResult {
    int error = 0;
    bool ok() const { return error == 0; }
    friend bool operator==(const IoResult&, const IoResult&) = default;
};

enum class ReadStatus : std::uint8_t {
    Read = 0,
    Missing = 1,   // nothing has the name
    Unusable = 2,  // something has it, but not a readable regular file within the size cap
    Folder = 3,
};

struct FileRead {
    ReadStatus status = ReadStatus::Missing;
    std::string bytes;  // when Read
};

struct FolderEntry {
    std::string name;
    std::chrono::seconds age{0};  // since its last modification, of the entry itself (not a link's target)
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

    // The whole file when it is a regular file (a link is followed) of at most `max_bytes`. Nothing
    // that could block is done: a FIFO or a device is Unusable without being read.
    virtual FileRead read_regular_file(std::string_view path, std::size_t max_bytes) const = 0;
    // Creates a new file, writes all bytes and flushes them to the disk. Fails when anything has the
    // name already, a link included, so nothing is ever written through a name someone else made.
    // A file it created and could not finish is removed again.
    virtual IoResult create_file_durably(std::string_view path, std::string_view bytes) = 0;
    // Renames `from` (itself, when it is a link) to `to`, failing when `to` exists.
    virtual IoResult move_aside(std::string_view from, std::string_view to) = 0;
    // The entries of a folder, "." and ".." left out; empty when it cannot be read.
    virtual std::vector<FolderEntry> list_folder(std::string_view path) const = 0;
    // A number unlikely to repeat, within this process or across processes, for new file names.
    virtual std::uint64_t unique_token() = 0;
};

}  // namespace velora::platform
