// Where the "start me at sign-in" entry lives: the current user's Run key on Windows, an XDG
// autostart entry on Linux. The store only moves raw facts; deciding whether the entry names this
// program, and the error texts, are core logic (config/launch_at_sign_in.h).
#pragma once

#include <string>
#include <string_view>

namespace velora::platform {

// What reading the entry found. Reading never fails as such: a store that cannot be opened
// reports `opened` false, a missing value `present` false.
struct LaunchValue {
    bool opened = false;    // the store (the Run key) could be opened or created for reading
    bool present = false;   // the value exists
    bool text_type = true;  // false when the value is stored under another type (still read as text)
    // The stored data as UTF-16 code units, exactly as stored: possibly without a terminating zero,
    // possibly with units after one, possibly unpaired surrogates.
    std::u16string data;
};

// Every operation returns 0 for success or the system's error code.
class LaunchStore {
  public:
    // Returned by the delete operations when the value was not there.
    static constexpr int kNotFound = 2;  // ERROR_FILE_NOT_FOUND, and ENOENT

    virtual ~LaunchStore() = default;

    virtual LaunchValue read_value() const = 0;
    // Opens (creating if needed) the store for changing; the operations below need it open.
    virtual int open_for_change() = 0;
    // Stores `text` (UTF-8; written as text with its terminating zero).
    virtual int write_value(std::string_view text) = 0;
    virtual int delete_value() = 0;
    // The value an earlier name of the program used.
    virtual int delete_legacy_value() = 0;
    // Closes what open_for_change opened; harmless when nothing is open.
    virtual void close() = 0;
};

inline constexpr std::string_view kLaunchValueName = "VeloraMediaControl";
inline constexpr std::string_view kLegacyLaunchValueName = "Sonaret";

}  // namespace velora::platform
