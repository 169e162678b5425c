// One owner for a Windows Runtime string handle, and the conversions to and from UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/win32/win32_winrt_api.h"

namespace velora::platform::win32 {

class HString {
  public:
    HString() = default;
    // None when the runtime is missing, the text holds a NUL, or the string cannot be made.
    static std::optional<HString> from_utf8(std::string_view text);
    HString(HString&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    HString& operator=(HString&& other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }
    HString(const HString&) = delete;
    HString& operator=(const HString&) = delete;
    ~HString() { reset(); }

    HSTRING get() const { return handle_; }
    // For out-parameters; frees the old string first.
    HSTRING* put() {
        reset();
        return &handle_;
    }
    void reset();
    // Hands the handle to whoever takes over deleting it.
    HSTRING release() { return std::exchange(handle_, nullptr); }

    // Invalid UTF-16 becomes U+FFFD. The null handle is the empty string.
    // Capped as another program's text (from_peer_wide): every HString read comes from one.
    std::string to_utf8() const;

  private:
    HSTRING handle_ = nullptr;
};

}  // namespace velora::platform::win32
