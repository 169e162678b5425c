// An in-memory System for tests: environment variables, an executable path, and a file system of
// folders and files addressed by exact path strings. Each operation can be made to fail with a
// chosen error code, and a crash can be simulated right after a given file has been written.
// Error codes follow POSIX numbering so that tests read the same on every host.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system.h"

namespace velora::platform::fake {

inline constexpr int kNoEntry = 2;        // ENOENT
inline constexpr int kIoError = 5;        // EIO
inline constexpr int kAccessDenied = 13;  // EACCES
inline constexpr int kNotFolder = 20;     // ENOTDIR
inline constexpr int kExists = 17;        // EEXIST
inline constexpr int kIsFolder = 21;      // EISDIR
// What every operation reports once the simulated process has crashed.
inline constexpr int kCrashed = 1000;

// WriteFile covers both ways of writing a file (write_file_durably, create_file_durably).
enum class FileOperation { CreateDirectories, WriteFile, ReplaceFile, RemoveFile, MoveAside };

class FakeSystem final : public System {
  public:
    // `separator` '\\' gives Windows-shaped paths, '/' POSIX ones.
    explicit FakeSystem(char separator = '\\') : separator_(separator) {}

    // --- set-up ---
    void set_environment_variable(std::string name, std::string value);
    void unset_environment_variable(std::string_view name);
    void set_executable_path(std::optional<std::string> path) { executable_path_ = std::move(path); }
    // Creates the file and every missing folder above it.
    void put_file(std::string_view path, std::string bytes);
    void put_folder(std::string_view path);
    // Something that has the name but is no regular file (a FIFO, a device): reads are Unusable.
    void put_special(std::string_view path);
    bool has_special(std::string_view path) const { return specials_.contains(path); }
    // How long ago an entry was last modified, as list_folder reports it (0 unless set).
    void set_age(std::string_view path, std::chrono::seconds age) { ages_[std::string(path)] = age; }
    // The tokens unique_token hands out in turn; after them it counts up from 1.
    void queue_tokens(std::vector<std::uint64_t> tokens) { tokens_ = std::move(tokens); }
    // Makes every later call of `operation` (optionally only on `path`) fail with `error` and
    // change nothing. Reads fail through `fail_reads`.
    void fail(FileOperation operation, int error, std::optional<std::string> path = std::nullopt);
    void fail_reads(std::optional<std::string> path = std::nullopt) {
        failing_reads_.push_back(std::move(path));
    }
    void clear_failures();
    // After `path` has been written in full, the process "dies": every later mutating operation
    // fails with kCrashed and changes nothing. `restart` brings the process back, disk as it is.
    void crash_after_writing(std::string path) { crash_after_ = std::move(path); }
    void restart() {
        crashed_ = false;
        crash_after_.reset();
    }
    bool crashed() const { return crashed_; }

    // --- inspection ---
    std::optional<std::string> file(std::string_view path) const;
    bool has_folder(std::string_view path) const { return folders_.contains(std::string(path)); }
    const std::map<std::string, std::string, std::less<>>& files() const { return files_; }
    // Every mutating call that changed the disk, as "operation path" lines, in order.
    const std::vector<std::string>& journal() const { return journal_; }

    // --- System ---
    std::optional<std::string> environment_variable(std::string_view name) const override;
    char path_separator() const override { return separator_; }
    bool path_exists(std::string_view path) const override;
    std::optional<std::string> executable_path() const override { return executable_path_; }
    std::optional<std::string> read_file(std::string_view path) const override;
    IoResult create_directories(std::string_view path) override;
    IoResult write_file_durably(std::string_view path, std::string_view bytes) override;
    IoResult replace_file(std::string_view from, std::string_view to) override;
    IoResult remove_file(std::string_view path) override;
    FileRead read_regular_file(std::string_view path, std::size_t max_bytes) const override;
    IoResult create_file_durably(std::string_view path, std::string_view bytes) override;
    IoResult move_aside(std::string_view from, std::string_view to) override;
    std::vector<FolderEntry> list_folder(std::string_view path) const override;
    std::uint64_t unique_token() override;

  private:
    struct Failure {
        FileOperation operation;
        int error;
        std::optional<std::string> path;
    };

    std::optional<int> injected(FileOperation operation, std::string_view path) const;
    std::string parent_of(std::string_view path) const;
    bool parent_exists(std::string_view path) const;
    void make_folders(std::string_view path);

    char separator_;
    std::map<std::string, std::string, std::less<>> environment_;
    std::optional<std::string> executable_path_;
    std::map<std::string, std::string, std::less<>> files_;
    std::set<std::string, std::less<>> folders_;
    std::set<std::string, std::less<>> specials_;
    std::map<std::string, std::chrono::seconds, std::less<>> ages_;
    std::vector<std::uint64_t> tokens_;
    std::size_t next_token_ = 0;
    std::uint64_t counted_token_ = 0;
    std::vector<Failure> failures_;
    std::vector<std::optional<std::string>> failing_reads_;
    std::optional<std::string> crash_after_;
    bool crashed_ = false;
    std::vector<std::string> journal_;
};

}  // namespace velora::platform::fake
