// The buffer starts at the classic path limit, which almost every path fits, and grows to the
// longest path Windows can hand out; the monitor asks for many processes on every poll, so the
// common case stays a small allocation.
#include "platform/win32/win32_process_path.h"

#include <windows.h>

#include "platform/win32/win32_unique_handle.h"
#include "platform/win32/win32_wide.h"

namespace velora::platform::win32 {
namespace {

constexpr DWORD kFirstPathUnits = MAX_PATH;
constexpr DWORD kLongestPathUnits = 32768;

}  // namespace

std::optional<std::string> process_image_path(std::uint32_t pid) {
    UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process) {
        return std::nullopt;
    }
    for (DWORD units = kFirstPathUnits; units <= kLongestPathUnits; units *= 2) {
        std::wstring path(units, L'\0');
        DWORD length = units;
        if (QueryFullProcessImageNameW(process.get(), 0, path.data(), &length)) {
            if (length == 0) {
                return std::nullopt;
            }
            path.resize(length);
            return from_wide(path);
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace velora::platform::win32
