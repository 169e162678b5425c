// The real System on Linux and other POSIX hosts: process environment, stat(2), /proc/self/exe,
// and file operations that reach the disk (fsync of the file, rename(2), fsync of the folder).
// Files it creates are readable by their owner only (mode 0600); folders get mode 0700.
#pragma once

#include "platform/system.h"

namespace velora::platform::posix {

class PosixSystem final : public System {
  public:
    std::optional<std::string> environment_variable(std::string_view name) const override;
    char path_separator() const override { return '/'; }
    bool path_exists(std::string_view path) const override;
    std::optional<std::string> executable_path() const override;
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
};

}  // namespace velora::platform::posix
