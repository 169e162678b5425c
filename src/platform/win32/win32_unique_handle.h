// One owner for a kernel handle (file, event, thread): closed when the owner goes. Leaves out
// duplication; a handle is moved, never copied.
#pragma once

#include <windows.h>

#include <utility>

namespace velora::platform::win32 {

class UniqueHandle {
  public:
    UniqueHandle() = default;
    // Takes either failure value Windows uses (null or INVALID_HANDLE_VALUE) as "no handle".
    explicit UniqueHandle(HANDLE h) : handle_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { reset(); }

    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    void reset() {
        if (handle_ != nullptr) {
            CloseHandle(handle_);
            handle_ = nullptr;
        }
    }
    // Closes explicitly and reports the result, for handles whose close can fail meaningfully.
    bool close() { return CloseHandle(std::exchange(handle_, nullptr)) != 0; }

  private:
    HANDLE handle_ = nullptr;
};

}  // namespace velora::platform::win32
