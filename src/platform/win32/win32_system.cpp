// platform::System over kernel32: GetEnvironmentVariableW, GetFileAttributesExW, GetModuleFileNameW,
// CreateFileW/ReadFile/WriteFile/FlushFileBuffers, CreateDirectoryW for each missing ancestor, and
// MoveFileExW for the atomic replace. Leaves out file locking and ACLs: files get the folder's
// default security and are shared for reading while open.
#include "platform/win32/win32_system.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <limits>

#include "platform/win32/win32_unique_handle.h"
#include "platform/win32/win32_wide.h"

namespace velora::platform::win32 {
namespace {

// Windows paths, even with the \\?\ prefix, are at most 32767 units; one more doubling covers it.
constexpr DWORD kLongestModulePath = 65536;

IoResult last_error() {
    const DWORD error = GetLastError();
    // A failed call that left no code would otherwise read as success.
    return IoResult{error == ERROR_SUCCESS ? static_cast<int>(ERROR_GEN_FAILURE) : static_cast<int>(error)};
}

constexpr IoResult kInvalidName{static_cast<int>(ERROR_INVALID_NAME)};

bool is_separator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// The folder above `path`, without trailing separators; empty when there is none to create.
std::wstring parent_folder(std::wstring_view path) {
    std::size_t end = path.size();
    while (end > 0 && is_separator(path[end - 1])) {
        --end;
    }
    while (end > 0 && !is_separator(path[end - 1])) {
        --end;
    }
    while (end > 0 && is_separator(path[end - 1])) {
        --end;
    }
    return std::wstring(path.substr(0, end));
}

bool is_folder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Creates `path` after its missing ancestors. The depth is bounded by the path's length, since
// each level is strictly shorter.
IoResult create_folder_and_ancestors(const std::wstring& path) {
    if (CreateDirectoryW(path.c_str(), nullptr)) {
        return {};
    }
    DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED) {
        // A drive root answers "access denied" rather than "exists"; both are fine if a folder is there.
        return is_folder(path) ? IoResult{} : IoResult{static_cast<int>(error)};
    }
    if (error != ERROR_PATH_NOT_FOUND) {
        return IoResult{static_cast<int>(error)};
    }
    const std::wstring parent = parent_folder(path);
    if (parent.empty() || parent.size() >= path.size()) {
        return IoResult{static_cast<int>(error)};
    }
    if (const IoResult r = create_folder_and_ancestors(parent); !r.ok()) {
        return r;
    }
    if (CreateDirectoryW(path.c_str(), nullptr)) {
        return {};
    }
    error = GetLastError();
    // Someone else may have created it in between.
    return error == ERROR_ALREADY_EXISTS && is_folder(path) ? IoResult{} : IoResult{static_cast<int>(error)};
}

}  // namespace

std::optional<std::wstring> module_file_name() {
    std::wstring buffer(MAX_PATH, L'\0');
    while (buffer.size() <= kLongestModulePath) {
        SetLastError(ERROR_SUCCESS);
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return std::nullopt;
        }
        // A full buffer means the path was cut (older systems do not set the error code then).
        if (length < buffer.size() && GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
    return std::nullopt;
}

std::optional<std::string> WindowsSystem::environment_variable(std::string_view name) const {
    const auto wide_name = to_wide_name(name);
    if (!wide_name || wide_name->empty()) {
        return std::nullopt;
    }
    std::wstring value(64, L'\0');
    // The variable may grow between the size query and the read; retry with the new size.
    for (int attempt = 0; attempt < 8; ++attempt) {
        SetLastError(ERROR_SUCCESS);
        const DWORD length =
            GetEnvironmentVariableW(wide_name->c_str(), value.data(), static_cast<DWORD>(value.size()));
        if (length == 0) {
            // Zero is both "not set" and "set to the empty text".
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
                return std::nullopt;
            }
            return GetLastError() == ERROR_SUCCESS ? std::optional<std::string>(std::string()) : std::nullopt;
        }
        if (length < value.size()) {
            value.resize(length);
            return from_wide(value);
        }
        value.resize(length);  // the size needed, terminating zero included
    }
    return std::nullopt;
}

bool WindowsSystem::path_exists(std::string_view path) const {
    const auto wide = to_wide_name(path);
    if (!wide || wide->empty()) {
        return false;
    }
    WIN32_FILE_ATTRIBUTE_DATA data;
    return GetFileAttributesExW(wide->c_str(), GetFileExInfoStandard, &data) != 0;
}

std::optional<std::string> WindowsSystem::executable_path() const {
    const auto path = module_file_name();
    if (!path) {
        return std::nullopt;
    }
    return from_wide(*path);
}

std::optional<std::string> WindowsSystem::read_file(std::string_view path) const {
    const auto wide = to_wide_name(path);
    if (!wide) {
        return std::nullopt;
    }
    // A folder cannot be opened without FILE_FLAG_BACKUP_SEMANTICS, so it fails here as it should.
    UniqueHandle file(CreateFileW(wide->c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return std::nullopt;
    }
    std::string bytes;
    LARGE_INTEGER size;
    if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0 &&
        static_cast<unsigned long long>(size.QuadPart) < std::numeric_limits<std::size_t>::max() / 2) {
        bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    }
    char chunk[64 * 1024];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), chunk, sizeof chunk, &got, nullptr)) {
            return std::nullopt;
        }
        if (got == 0) {
            return bytes;
        }
        bytes.append(chunk, got);
    }
}

IoResult WindowsSystem::create_directories(std::string_view path) {
    const auto wide = to_wide_name(path);
    if (!wide || wide->empty()) {
        return kInvalidName;
    }
    std::wstring folder = *wide;
    // "C:\a\b\" names the same folder as "C:\a\b"; keep a root ("C:\", "\") as it is.
    while (folder.size() > 1 && is_separator(folder.back()) && folder[folder.size() - 2] != L':') {
        folder.pop_back();
    }
    return create_folder_and_ancestors(folder);
}

IoResult WindowsSystem::write_file_durably(std::string_view path, std::string_view bytes) {
    const auto wide = to_wide_name(path);
    if (!wide || wide->empty()) {
        return kInvalidName;
    }
    UniqueHandle file(CreateFileW(wide->c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return last_error();
    }
    while (!bytes.empty()) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD wrote = 0;
        if (!WriteFile(file.get(), bytes.data(), want, &wrote, nullptr)) {
            return last_error();
        }
        if (wrote == 0) {
            return IoResult{static_cast<int>(ERROR_WRITE_FAULT)};
        }
        bytes.remove_prefix(wrote);
    }
    if (!FlushFileBuffers(file.get())) {
        return last_error();
    }
    if (!file.close()) {
        return last_error();
    }
    return {};
}

IoResult WindowsSystem::replace_file(std::string_view from, std::string_view to) {
    const auto wide_from = to_wide_name(from);
    const auto wide_to = to_wide_name(to);
    if (!wide_from || !wide_to || wide_from->empty() || wide_to->empty()) {
        return kInvalidName;
    }
    // Write-through returns only once the rename is on the disk.
    if (!MoveFileExW(wide_from->c_str(), wide_to->c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return last_error();
    }
    return {};
}

IoResult WindowsSystem::remove_file(std::string_view path) {
    const auto wide = to_wide_name(path);
    if (!wide || wide->empty()) {
        return kInvalidName;
    }
    if (!DeleteFileW(wide->c_str())) {
        return last_error();
    }
    return {};
}

namespace {

// Closes a FindFirstFileW search.
class FindHandle {
  public:
    explicit FindHandle(HANDLE h) : h_(h) {}
    ~FindHandle() {
        if (h_ != INVALID_HANDLE_VALUE) {
            FindClose(h_);
        }
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    HANDLE get() const { return h_; }
    bool valid() const { return h_ != INVALID_HANDLE_VALUE; }

  private:
    HANDLE h_;
};

std::uint64_t file_time_units(const FILETIME& t) {
    return (std::uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime;
}

std::uint64_t mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

}  // namespace

FileRead WindowsSystem::read_regular_file(std::string_view path, std::size_t max_bytes) const {
    const auto wide = to_wide_name(path);
    if (!wide || wide->empty()) {
        return {ReadStatus::Missing, {}};
    }
    // Opening never waits (a pipe's server busy fails at once); the type is checked before any
    // read, which on a pipe or a console would wait for the other side.
    UniqueHandle file(CreateFileW(wide->c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            return {ReadStatus::Missing, {}};
        }
        // A folder cannot be opened without FILE_FLAG_BACKUP_SEMANTICS.
        return {is_folder(*wide) ? ReadStatus::Folder : ReadStatus::Unusable, {}};
    }
    BY_HANDLE_FILE_INFORMATION info;
    LARGE_INTEGER size;
    if (GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.get(), &info)) {
        return {ReadStatus::Unusable, {}};
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return {ReadStatus::Folder, {}};
    }
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 ||
        static_cast<unsigned long long>(size.QuadPart) > max_bytes) {
        return {ReadStatus::Unusable, {}};
    }
    FileRead result{ReadStatus::Read, {}};
    result.bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    char chunk[64 * 1024];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), chunk, sizeof chunk, &got, nullptr)) {
            return {ReadStatus::Unusable, {}};
        }
        if (got == 0) {
            return result;
        }
        if (result.bytes.size() + got > max_bytes) {
            return {ReadStatus::Unusable, {}};
        }
        result.bytes.append(chunk, got);
    }
}

IoResult WindowsSystem::create_file_durably(std::string_view path, std::string_view bytes) {
    const auto wide = to_wide_name(path);
    if (!wide || wide->empty()) {
        return kInvalidName;
    }
    // CREATE_NEW fails on any existing name, a link included; the reparse flag keeps a link made
    // in between from being followed.
    UniqueHandle file(CreateFileW(wide->c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file) {
        return last_error();
    }
    IoResult result;
    while (result.ok() && !bytes.empty()) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD wrote = 0;
        if (!WriteFile(file.get(), bytes.data(), want, &wrote, nullptr)) {
            result = last_error();
        } else if (wrote == 0) {
            result = IoResult{static_cast<int>(ERROR_WRITE_FAULT)};
        } else {
            bytes.remove_prefix(wrote);
        }
    }
    if (result.ok() && !FlushFileBuffers(file.get())) {
        result = last_error();
    }
    if (result.ok() && !file.close()) {
        result = last_error();
    }
    if (!result.ok()) {
        file.close();
        DeleteFileW(wide->c_str());  // ours: made by this call
    }
    return result;
}

IoResult WindowsSystem::move_aside(std::string_view from, std::string_view to) {
    const auto wide_from = to_wide_name(from);
    const auto wide_to = to_wide_name(to);
    if (!wide_from || !wide_to || wide_from->empty() || wide_to->empty()) {
        return kInvalidName;
    }
    // Without MOVEFILE_REPLACE_EXISTING an existing target fails the call; a link is moved itself.
    if (!MoveFileExW(wide_from->c_str(), wide_to->c_str(), MOVEFILE_WRITE_THROUGH)) {
        return last_error();
    }
    return {};
}

std::vector<FolderEntry> WindowsSystem::list_folder(std::string_view path) const {
    std::vector<FolderEntry> entries;
    auto wide = to_wide_name(path);
    if (!wide || wide->empty()) {
        return entries;
    }
    if (!is_separator(wide->back())) {
        wide->push_back(L'\\');
    }
    wide->push_back(L'*');
    WIN32_FIND_DATAW data;
    FindHandle find(
        FindFirstFileExW(wide->c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0));
    if (!find.valid()) {
        return entries;
    }
    FILETIME now_time;
    GetSystemTimeAsFileTime(&now_time);
    const std::uint64_t now = file_time_units(now_time);
    do {
        const std::wstring_view name = data.cFileName;
        if (name == L"." || name == L"..") {
            continue;
        }
        const std::uint64_t written = file_time_units(data.ftLastWriteTime);
        const std::uint64_t age = now > written ? (now - written) / 10'000'000ULL : 0;  // 100 ns units
        entries.push_back({from_wide(name), std::chrono::seconds(static_cast<std::int64_t>(age))});
    } while (FindNextFileW(find.get(), &data));
    return entries;
}

std::uint64_t WindowsSystem::unique_token() {
    // Uniqueness, not secrecy: the exclusive create rejects any name that exists.
    static std::atomic<std::uint64_t> counter{0};
    LARGE_INTEGER ticks;
    QueryPerformanceCounter(&ticks);
    return mix(static_cast<std::uint64_t>(ticks.QuadPart) ^ (std::uint64_t{GetCurrentProcessId()} << 32) ^
               mix(counter.fetch_add(1)));
}

}  // namespace velora::platform::win32
