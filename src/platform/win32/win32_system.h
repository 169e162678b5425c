// platform::System on Windows: environment, paths and durable file writes through the W calls.
#pragma once

#include "platform/system.h"

namespace velora::platform::win32 {

class WindowsSystem final : public System {
  public:
    std::optional<std::string> environment_variable(std::string_view name) const override;
    char path_separator() const override { return '\\'; }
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

// The running executable's full path, from GetModuleFileNameW with a buffer that grows until the
// whole path fits (long paths exceed MAX_PATH). None when the system cannot tell.
std::optional<std::wstring> module_file_name();

}  // namespace velora::platform::win32
