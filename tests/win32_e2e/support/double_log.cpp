#include "support/double_log.h"

#include <windows.h>

#include <cstdio>
#include <mutex>

namespace velora::e2e {
namespace {

std::mutex log_mutex;
std::wstring log_path;

double unix_ms() {
    FILETIME ft;
    GetSystemTimePreciseAsFileTime(&ft);
    const unsigned long long ticks =
        (static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    constexpr unsigned long long kEpochDelta = 116444736000000000ULL;  // 1601 to 1970 in 100 ns
    return static_cast<double>(ticks - kEpochDelta) / 10000.0;
}

}  // namespace

std::wstring e2e_dir() {
    wchar_t buffer[1024];
    const DWORD n = GetEnvironmentVariableW(L"VELORA_E2E_DIR", buffer, 1024);
    if (n == 0 || n >= 1024) {
        return {};
    }
    std::wstring dir(buffer, n);
    if (dir.back() != L'\\' && dir.back() != L'/') {
        dir += L'\\';
    }
    return dir;
}

void set_log_name(std::string_view name) {
    std::lock_guard lock(log_mutex);
    const std::wstring dir = e2e_dir();
    log_path = dir.empty() ? std::wstring{} : dir + std::wstring(name.begin(), name.end()) + L".log";
}

void log_event(std::string_view event, std::string_view fields) {
    char head[64];
    std::snprintf(head, sizeof head, "%.3f\t%lu\t", unix_ms(), GetCurrentThreadId());
    std::string line = head;
    line += event;
    line += '\t';
    line += fields;
    line += '\n';
    // Called from DllMain at process exit too, where another thread may have died holding the lock.
    std::unique_lock lock(log_mutex, std::try_to_lock);
    for (int i = 0; i < 50 && !lock.owns_lock(); ++i) {
        Sleep(1);
        lock.try_lock();
    }
    if (log_path.empty()) {
        return;
    }
    HANDLE file = CreateFileW(log_path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
}

std::string field(std::string_view key, std::string_view value) {
    std::string out(key);
    out += '=';
    for (char c : value) {
        out += (c == ' ' || c == '\t' || c == '\n') ? '_' : c;
    }
    return out;
}

std::string field(std::string_view key, double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4f", value);
    return field(key, buffer);
}

std::string hex(unsigned long value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08lX", value);
    return buffer;
}

}  // namespace velora::e2e
