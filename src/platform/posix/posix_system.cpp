// POSIX System: everything here is a thin translation of one system call and its errno. Paths
// with an embedded NUL cannot name a file and fail with EINVAL instead of being cut short.
#include "platform/posix/posix_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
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
    char chunk[16384];
    while (true) {
        const ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        if (got == 0) {
            return bytes;
        }
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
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
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            return IoResult{errno};
        }
        done += static_cast<std::size_t>(wrote);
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

}  // namespace velora::platform::posix
