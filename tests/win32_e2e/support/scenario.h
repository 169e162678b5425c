// The scenario a test writes for the service doubles: <dir>/scenario.txt (VELORA_E2E_DIR), UTF-8,
// one record per line: a kind, then key=value fields, all separated by tabs, e.g.
//   media.session	key=s1	id=Player.exe	title=Song	status=playing
// Records of a kind are told apart by their "key" field. The file is read again whenever its
// size or write time changes, so a test can change a running scenario (write a new file and
// rename it over the old one).
//
// A double may also change a record itself (a pause turns a session's status to paused, a volume
// set is kept): such a change holds until the file gives that field a new value.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace velora::e2e {

struct Record {
    std::string kind;
    std::map<std::string, std::string, std::less<>> fields;

    std::string get(std::string_view name, std::string_view fallback = {}) const;
    // A whole number of milliseconds; "never" gives -1; absent or unreadable gives `fallback`.
    long long millis(std::string_view name, long long fallback = 0) const;
    double number(std::string_view name, double fallback = 0) const;
    bool flag(std::string_view name) const { return get(name) == "1" || get(name) == "true"; }
    std::string key() const { return get("key"); }
};

// Parses the text of a scenario file; lines that are empty or start with '#' are skipped.
std::vector<Record> parse_scenario(std::string_view text);

class Scenario {
  public:
    // The current records of one kind, in file order.
    std::vector<Record> records(std::string_view kind);
    // The record of that kind and key, or an empty record (no fields) when there is none.
    Record find(std::string_view kind, std::string_view key);
    // Changes one field of a live record, as the service itself would.
    void set(std::string_view kind, std::string_view key, const std::string& name, const std::string& value);

  private:
    void reload_if_changed();

    std::mutex mutex_;
    unsigned long long stamp_ = 0;
    unsigned long long size_ = ~0ULL;
    std::vector<Record> file_;  // as last read
    std::vector<Record> live_;  // with the double's own changes
};

Scenario& scenario();

}  // namespace velora::e2e
