// LaunchStore over advapi32: RegCreateKeyExW (the key is created when missing), RegQueryValueExW
// twice (size, then data), RegSetValueExW with REG_SZ and the terminating zero counted, and
// RegDeleteValueW. Leaves out the machine-wide Run key and the RunOnce keys.
#include "platform/win32/win32_run_key_store.h"

#include <utility>
#include <vector>

#include "platform/win32/win32_wide.h"

namespace velora::platform::win32 {
namespace {

const std::wstring& value_name() {
    static const std::wstring name = to_wide(kLaunchValueName);
    return name;
}

const std::wstring& legacy_value_name() {
    static const std::wstring name = to_wide(kLegacyLaunchValueName);
    return name;
}

// The size query and the read are two calls; a value that grows in between is read again.
constexpr int kReadAttempts = 4;

}  // namespace

RunKeyStore::RunKeyStore(HKEY root, std::wstring sub_key) : root_(root), sub_key_(std::move(sub_key)) {}

RunKeyStore::~RunKeyStore() {
    close();
}

LaunchValue RunKeyStore::read_value() const {
    LaunchValue result;
    HKEY key = nullptr;
    if (RegCreateKeyExW(root_, sub_key_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_QUERY_VALUE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return result;
    }
    result.opened = true;
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        DWORD type = REG_NONE;
        DWORD size = 0;
        if (RegQueryValueExW(key, value_name().c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
            break;
        }
        result.present = true;
        result.text_type = type == REG_SZ || type == REG_EXPAND_SZ;
        if (size == 0) {
            break;
        }
        // Whole code units, zero-filled, so an odd byte count still ends in a defined unit.
        std::vector<wchar_t> units((size + 1) / 2, L'\0');
        DWORD got = size;
        const LSTATUS status = RegQueryValueExW(key, value_name().c_str(), nullptr, &type,
                                                reinterpret_cast<BYTE*>(units.data()), &got);
        if (status == ERROR_MORE_DATA) {
            continue;
        }
        if (status != ERROR_SUCCESS) {
            // Gone between the two calls, or unreadable: nothing usable is stored.
            result.present = false;
            break;
        }
        units.resize((got + 1) / 2);
        result.text_type = type == REG_SZ || type == REG_EXPAND_SZ;
        result.data.assign(units.begin(), units.end());
        break;
    }
    RegCloseKey(key);
    return result;
}

int RunKeyStore::open_for_change() {
    close();
    HKEY key = nullptr;
    const LSTATUS status = RegCreateKeyExW(root_, sub_key_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                           KEY_SET_VALUE, nullptr, &key, nullptr);
    if (status == ERROR_SUCCESS) {
        key_ = key;
    }
    return static_cast<int>(status);
}

int RunKeyStore::write_value(std::string_view text) {
    if (key_ == nullptr) {
        return ERROR_INVALID_HANDLE;
    }
    const std::wstring wide = to_wide(text);
    const DWORD bytes = static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t));
    return static_cast<int>(RegSetValueExW(key_, value_name().c_str(), 0, REG_SZ,
                                           reinterpret_cast<const BYTE*>(wide.c_str()), bytes));
}

int RunKeyStore::delete_value() {
    if (key_ == nullptr) {
        return ERROR_INVALID_HANDLE;
    }
    return static_cast<int>(RegDeleteValueW(key_, value_name().c_str()));
}

int RunKeyStore::delete_legacy_value() {
    if (key_ == nullptr) {
        return ERROR_INVALID_HANDLE;
    }
    return static_cast<int>(RegDeleteValueW(key_, legacy_value_name().c_str()));
}

void RunKeyStore::close() {
    if (key_ != nullptr) {
        RegCloseKey(key_);
        key_ = nullptr;
    }
}

}  // namespace velora::platform::win32
