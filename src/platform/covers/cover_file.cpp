/*
 * Both functions accept a path by the same test, a regular file of 1 to kMaxCoverBytes bytes, and
 * give nullopt otherwise. file_revision looks only at metadata, while read_cover_file opens first
 * and tests the very descriptor it reads from. They share no state, so the file may change between
 * the two calls.
 */
#include "platform/covers/cover_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/covers/cover_uri.h"

namespace velora::platform::covers {
namespace {

struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

bool readable_size(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_size > 0 &&
           static_cast<unsigned long long>(st.st_size) <= kMaxCoverBytes;
}

}  // namespace

std::optional<std::string> file_revision(const std::string& path) {
    struct stat st {};
    // lstat describes a final link itself, which then fails S_ISREG, in step with O_NOFOLLOW in
    // read_cover_file.
    if (::lstat(path.c_str(), &st) != 0 || !readable_size(st)) {
        return std::nullopt;
    }
    return std::to_string(st.st_dev) + ':' + std::to_string(st.st_ino) + ':' + std::to_string(st.st_size) +
           ':' + std::to_string(st.st_mtim.tv_sec) + '.' + std::to_string(st.st_mtim.tv_nsec);
}

std::optional<std::vector<unsigned char>> read_cover_file(const std::string& path) {
    Descriptor file;
    file.fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat st {};
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !readable_size(st)) {
        return std::nullopt;
    }
    // The size is only what it was at fstat: a file that grows is read no further than the cap.
    std::vector<unsigned char> bytes(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(file.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero is end of file: one that shrank since fstat yields its shorter content, trimmed by
        // the resize below.
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (done == 0) {
        return std::nullopt;
    }
    bytes.resize(done);
    return bytes;
}

}  // namespace velora::platform::covers
