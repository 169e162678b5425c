#include "support/scenario.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "support/double_log.h"

namespace velora::e2e {
namespace {

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

const Record* find_in(const std::vector<Record>& records, const std::string& kind, const std::string& key) {
    for (const Record& r : records) {
        if (r.kind == kind && r.key() == key) {
            return &r;
        }
    }
    return nullptr;
}

}  // namespace

std::string Record::get(std::string_view name, std::string_view fallback) const {
    const auto it = fields.find(name);
    return it == fields.end() ? std::string(fallback) : it->second;
}

long long Record::millis(std::string_view name, long long fallback) const {
    const std::string text = get(name);
    if (text.empty()) {
        return fallback;
    }
    if (text == "never") {
        return -1;
    }
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    return end == text.c_str() ? fallback : value;
}

double Record::number(std::string_view name, double fallback) const {
    const std::string text = get(name);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return text.empty() || end == text.c_str() ? fallback : value;
}

std::vector<Record> parse_scenario(std::string_view text) {
    std::vector<Record> records;
    for (std::string_view line : split(text, '\n')) {
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const auto parts = split(line, '\t');
        Record record;
        record.kind = std::string(parts[0]);
        for (std::size_t i = 1; i < parts.size(); ++i) {
            const std::size_t eq = parts[i].find('=');
            if (eq != std::string_view::npos) {
                record.fields[std::string(parts[i].substr(0, eq))] = std::string(parts[i].substr(eq + 1));
            }
        }
        records.push_back(std::move(record));
    }
    return records;
}

void Scenario::reload_if_changed() {
    const std::wstring path = e2e_dir() + L"scenario.txt";
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        return;  // keep the last scenario while the test swaps the file
    }
    const unsigned long long stamp =
        (static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32) |
        data.ftLastWriteTime.dwLowDateTime;
    const unsigned long long size =
        (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    if (stamp == stamp_ && size == size_) {
        return;
    }
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    std::string text(static_cast<std::size_t>(std::min<unsigned long long>(size, 1 << 20)), '\0');
    DWORD read = 0;
    const BOOL ok = ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &read, nullptr);
    CloseHandle(file);
    if (!ok) {
        return;
    }
    text.resize(read);
    stamp_ = stamp;
    size_ = size;
    std::vector<Record> fresh = parse_scenario(text);
    std::vector<Record> live;
    for (const Record& r : fresh) {
        const Record* before = find_in(file_, r.kind, r.key());
        const Record* mine = find_in(live_, r.kind, r.key());
        if (before == nullptr || mine == nullptr) {
            live.push_back(r);
            continue;
        }
        // Fields the file did not change keep the double's own value.
        Record merged = *mine;
        for (const auto& [name, value] : r.fields) {
            if (before->get(name) != value || !before->fields.contains(name)) {
                merged.fields[name] = value;
            }
        }
        for (auto it = merged.fields.begin(); it != merged.fields.end();) {
            it = r.fields.contains(it->first) || !before->fields.contains(it->first)
                     ? std::next(it)
                     : merged.fields.erase(it);
        }
        live.push_back(std::move(merged));
    }
    file_ = std::move(fresh);
    live_ = std::move(live);
    log_event("scenario", field("records", std::to_string(live_.size())));
}

std::vector<Record> Scenario::records(std::string_view kind) {
    std::lock_guard lock(mutex_);
    reload_if_changed();
    std::vector<Record> out;
    for (const Record& r : live_) {
        if (r.kind == kind) {
            out.push_back(r);
        }
    }
    return out;
}

Record Scenario::find(std::string_view kind, std::string_view key) {
    std::lock_guard lock(mutex_);
    reload_if_changed();
    const Record* r = find_in(live_, std::string(kind), std::string(key));
    return r != nullptr ? *r : Record{};
}

void Scenario::set(std::string_view kind, std::string_view key, const std::string& name,
                   const std::string& value) {
    std::lock_guard lock(mutex_);
    for (Record& r : live_) {
        if (r.kind == kind && r.key() == key) {
            r.fields[name] = value;
        }
    }
}

Scenario& scenario() {
    static Scenario instance;
    return instance;
}

}  // namespace velora::e2e
