// POSIX System: everything here is a thin translation of one system call and its errno. Paths
// with an embedded NUL cannot name a file and fail with EINVAL instead of being cut short.
#include "platform/posix/posix_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "platform/posix/process_path.h"

namespace velora::platform::posix {

namespace {

constexpr mode_t kFileMode = 0600;
constexpr mode_t kFolderMode = 0700;

bool has_nul(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

// Closes the descriptor at scope end, retrying nothing: close(2) must not be retried on Linux.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now and reports the result; a late write error can surface here.
    int close_now() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

  private:
    int fd_;
};

int open_retrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

std::string parent_folder(const std::string& path) {
    const auto cut = path.rfind('/');
    if (cut == std::string::npos) {
        return ".";
    }
    return cut == 0 ? "/" : path.substr(0, cut);
}

int sync_folder(const std::string& folder) {
    Descriptor fd(open_retrying(folder.c_str(), O_RDONLY | O_DIRECTORY));
    if (!fd.valid()) {
        return errno;
    }
    if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != EROFS) {
        // EINVAL/EROFS: the file system cannot sync folders; the rename is as durable as it gets.
        return errno;
    }
    return 0;
}

// Writes every byte, retrying interrupted and short writes.
int write_all(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return 0;
}

// Appends everything up to the end of the file; false on an error or past `max_bytes` in all.
bool read_to_end(int fd, std::size_t max_bytes, std::string& bytes) {
    char chunk[16384];
    while (true) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (got == 0) {
            return true;
        }
        if (static_cast<std::size_t>(got) > max_bytes - bytes.size()) {
            return false;
        }
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
}

struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

}  // namespace

std::optional<std::string> PosixSystem::environment_variable(std::string_view name) const {
    const std::string key(name);
    if (has_nul(key)) {
        return std::nullopt;
    }
    const char* value = std::getenv(key.c_str());
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

bool PosixSystem::path_exists(std::string_view path) const {
    const std::string p(path);
    struct stat info {};
    return !has_nul(p) && ::stat(p.c_str(), &info) == 0;
}

std::optional<std::string> PosixSystem::executable_path() const {
    return link_target("/proc/self/exe");
}

std::optional<std::string> PosixSystem::read_file(std::string_view path) const {
    const std::string p(path);
    if (has_nul(p)) {
        return std::nullopt;
    }
    Descriptor fd(open_retrying(p.c_str(), O_RDONLY));
    if (!fd.valid()) {
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || S_ISDIR(info.st_mode)) {
        return std::nullopt;
    }
    std::string bytes;
    if (S_ISREG(info.st_mode) && info.st_size > 0) {
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    }
    if (!read_to_end(fd.get(), std::string::npos, bytes)) {
        return std::nullopt;
    }
    return bytes;
}

IoResult PosixSystem::create_directories(std::string_view path) {
    const std::string p(path);
    if (p.empty() || has_nul(p)) {
        return IoResult{EINVAL};
    }
    // Walk from the root so that every missing ancestor is made in turn.
    for (std::size_t i = 1; i <= p.size(); ++i) {
        if (i != p.size() && p[i] != '/') {
            continue;
        }
        const std::string prefix = p.substr(0, i);
        if (prefix.back() == '/') {
            continue;  // a doubled separator
        }
        if (::mkdir(prefix.c_str(), kFolderMode) == 0) {
            continue;
        }
        const int error = errno;
        struct stat info {};
        if (error == EEXIST && ::stat(prefix.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) {
                return IoResult{ENOTDIR};
            }
            continue;
        }
        // An ancestor we may not write to (EACCES on "/home") can still exist; only the error
        // for a missing one matters.
        if (::stat(prefix.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            continue;
        }
        return IoResult{error};
    }
    return {};
}

IoResult PosixSystem::write_file_durably(std::string_view path, std::string_view bytes) {
    const std::string p(path);
    if (has_nul(p)) {
        return IoResult{EINVAL};
    }
    Descriptor fd(open_retrying(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, kFileMode));
    if (!fd.valid()) {
        return IoResult{errno};
    }
    // The mode given to open applies only to a new file: a temporary left over with wider
    // permissions would keep them, and the rename would hand them on to the settings file.
    if (::fchmod(fd.get(), kFileMode) != 0) {
        return IoResult{errno};
    }
    if (const int error = write_all(fd.get(), bytes); error != 0) {
        return IoResult{error};
    }
    if (::fsync(fd.get()) != 0) {
        return IoResult{errno};
    }
    return IoResult{fd.close_now()};
}

IoResult PosixSystem::replace_file(std::string_view from, std::string_view to) {
    const std::string source(from);
    const std::string target(to);
    if (has_nul(source) || has_nul(target)) {
        return IoResult{EINVAL};
    }
    if (::rename(source.c_str(), target.c_str()) != 0) {
        return IoResult{errno};
    }
    // The new name is only durable once the folder that holds it is on the disk.
    return IoResult{sync_folder(parent_folder(target))};
}

IoResult PosixSystem::remove_file(std::string_view path) {
    const std::string p(path);
    if (has_nul(p)) {
        return IoResult{EINVAL};
    }
    return IoResult{::unlink(p.c_str()) == 0 ? 0 : errno};
}

FileRead PosixSystem::read_regular_file(std::string_view path, std::size_t max_bytes) const {
    const std::string p(path);
    if (has_nul(p)) {
        return {ReadStatus::Missing, {}};
    }
    // Looked at before it is opened: opening a FIFO waits for a writer, and opening some devices
    // has effects of its own. The open is non-blocking as well, for a name swapped in between.
    struct stat named {};
    if (::stat(p.c_str(), &named) != 0) {
        return {errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Unusable, {}};
    }
    if (!S_ISREG(named.st_mode)) {
        return {S_ISDIR(named.st_mode) ? ReadStatus::Folder : ReadStatus::Unusable, {}};
    }
    Descriptor fd(open_retrying(p.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY));
    if (!fd.valid()) {
        return {errno == ENOENT ? ReadStatus::Missing : ReadStatus::Unusable, {}};
    }
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
        static_cast<std::uint64_t>(opened.st_size) > max_bytes) {
        return {ReadStatus::Unusable, {}};
    }
    FileRead result{ReadStatus::Read, {}};
    result.bytes.reserve(static_cast<std::size_t>(opened.st_size));
    // A file that grows while it is read is held to the same cap.
    if (!read_to_end(fd.get(), max_bytes, result.bytes)) {
        return {ReadStatus::Unusable, {}};
    }
    return result;
}

IoResult PosixSystem::create_file_durably(std::string_view path, std::string_view bytes) {
    const std::string p(path);
    if (has_nul(p)) {
        return IoResult{EINVAL};
    }
    // O_EXCL fails on any existing name, a dangling link included; O_NOFOLLOW says so twice.
    Descriptor fd(open_retrying(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, kFileMode));
    if (!fd.valid()) {
        return IoResult{errno};
    }
    int error = write_all(fd.get(), bytes);
    if (error == 0 && ::fsync(fd.get()) != 0) {
        error = errno;
    }
    if (error == 0) {
        error = fd.close_now();
    }
    if (error != 0) {
        ::unlink(p.c_str());  // ours: made by this call
    }
    return IoResult{error};
}

IoResult PosixSystem::move_aside(std::string_view from, std::string_view to) {
    const std::string source(from);
    const std::string target(to);
    if (has_nul(source) || has_nul(target)) {
        return IoResult{EINVAL};
    }
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS) {
            return IoResult{errno};
        }
        // A file system without the flag: a second name (of the link itself, link(2) does not
        // follow) that cannot replace anything, then the old name goes.
        if (::link(source.c_str(), target.c_str()) != 0) {
            return IoResult{errno};
        }
        if (::unlink(source.c_str()) != 0) {
            const int error = errno;
            ::unlink(target.c_str());
            return IoResult{error};
        }
    }
    return IoResult{sync_folder(parent_folder(target))};
}

std::vector<FolderEntry> PosixSystem::list_folder(std::string_view path) const {
    const std::string p(path);
    std::vector<FolderEntry> entries;
    if (has_nul(p)) {
        return entries;
    }
    const int fd = open_retrying(p.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        return entries;
    }
    std::unique_ptr<DIR, DirCloser> dir(::fdopendir(fd));
    if (!dir) {
        ::close(fd);
        return entries;
    }
    const std::time_t now = std::time(nullptr);
    while (const dirent* e = ::readdir(dir.get())) {
        const std::string_view name = e->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        struct stat info {};
        if (::fstatat(::dirfd(dir.get()), e->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        const std::time_t age = now > info.st_mtime ? now - info.st_mtime : 0;
        entries.push_back({std::string(name), std::chrono::seconds(age)});
    }
    return entries;
}

std::uint64_t PosixSystem::unique_token() {
    std::uint64_t value = 0;
    if (::getrandom(&value, sizeof value, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof value)) {
        return value;
    }
    // Early in boot the pool may not be ready: the process, the time and a counter still differ
    // from any leftover, and the exclusive create catches the rest.
    static std::atomic<std::uint64_t> counter{0};
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    value = static_cast<std::uint64_t>(ts.tv_nsec) ^ (static_cast<std::uint64_t>(ts.tv_sec) << 30) ^
            (static_cast<std::uint64_t>(::getpid()) << 40) ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ULL);
    return value;
}

}  // namespace velora::platform::posix
