// UTF-8 <-> UTF-16 at the Windows API boundary: the system is UTF-8 inside, Windows takes
// NUL-terminated UTF-16. Leaves out code pages entirely: every W call gets UTF-16.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velora::platform::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the Windows ABI has 16-bit wchar_t");

// Invalid UTF-8 becomes U+FFFD.
std::wstring to_wide(std::string_view utf8);
// Invalid UTF-16 (unpaired surrogates) becomes U+FFFD.
std::string from_wide(std::wstring_view wide);

// Another program's text (a session's title, a window's application id, an audio session's name),
// cut to the peer text cap before it is converted, at a whole character both before and after.
std::string from_peer_wide(std::wstring_view wide);

// A name or path for a W call. None when the text holds a NUL: Windows would read only the part
// before it, so the call would act on another name than the one asked for.
std::optional<std::wstring> to_wide_name(std::string_view utf8);

}  // namespace velora::platform::win32
