#include "platform/win32/win32_hstring.h"

#include "platform/win32/win32_wide.h"

namespace velora::platform::win32 {

std::optional<HString> HString::from_utf8(std::string_view text) {
    const WinRtApi* api = winrt_api();
    const auto wide = to_wide_name(text);
    if (api == nullptr || !wide) {
        return std::nullopt;
    }
    HString s;
    if (FAILED(api->windows_create_string(wide->c_str(), static_cast<UINT32>(wide->size()), s.put()))) {
        return std::nullopt;
    }
    return s;
}

void HString::reset() {
    if (handle_ != nullptr) {
        // A handle exists only if the runtime was loaded to make it.
        winrt_api()->windows_delete_string(std::exchange(handle_, nullptr));
    }
}

std::string HString::to_utf8() const {
    if (handle_ == nullptr) {
        return {};
    }
    UINT32 length = 0;
    const wchar_t* units = winrt_api()->windows_get_string_raw_buffer(handle_, &length);
    if (units == nullptr) {
        return {};
    }
    return from_peer_wide(std::wstring_view(units, length));
}

}  // namespace velora::platform::win32
