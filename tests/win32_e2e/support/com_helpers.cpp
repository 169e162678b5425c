#include "support/com_helpers.h"

#include <cstdlib>

namespace velora::e2e {

std::wstring widen(std::string_view utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

HRESULT scenario_hresult(std::string_view text) {
    if (text.empty() || text == "ok") {
        return S_OK;
    }
    if (text == "denied") {
        return E_ACCESSDENIED;
    }
    if (text == "invalidated") {
        return static_cast<HRESULT>(0x88890004);  // AUDCLNT_E_DEVICE_INVALIDATED
    }
    if (text == "unavailable") {
        return static_cast<HRESULT>(0x80040154);  // REGDB_E_CLASSNOTREG
    }
    const std::string copy(text);
    char* end = nullptr;
    const unsigned long value = std::strtoul(copy.c_str(), &end, 0);
    return end == copy.c_str() ? E_FAIL : static_cast<HRESULT>(value);
}

}  // namespace velora::e2e
