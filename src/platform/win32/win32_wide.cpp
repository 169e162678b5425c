#include "platform/win32/win32_wide.h"

#include "text/peer_text.h"
#include "text/utf.h"

namespace velora::platform::win32 {

std::wstring to_wide(std::string_view utf8) {
    const std::u16string u16 = utf8_to_utf16(utf8);
    return std::wstring(u16.begin(), u16.end());
}

std::string from_wide(std::wstring_view wide) {
    const std::u16string u16(wide.begin(), wide.end());
    return utf16_to_utf8(u16);
}

std::string from_peer_wide(std::wstring_view wide) {
    const std::u16string_view units(reinterpret_cast<const char16_t*>(wide.data()), wide.size());
    return capped_peer_text(utf16_to_utf8(utf16_prefix_within(units)));
}

std::optional<std::wstring> to_wide_name(std::string_view utf8) {
    if (utf8.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    return to_wide(utf8);
}

}  // namespace velora::platform::win32
