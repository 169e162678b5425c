// A launch-at-sign-in store in memory: holds our value and the legacy one, records every call in
// order, and fails any operation on demand with a chosen error code.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/launch_store.h"

namespace velora::platform::fake {

enum class LaunchCall { Read, Open, Write, Delete, DeleteLegacy, Close };

class FakeLaunchStore final : public LaunchStore {
  public:
    // What changing operations return while the store is not open (ERROR_INVALID_HANDLE).
    static constexpr int kNotOpen = 6;

    // --- set-up ---
    void set_value(std::u16string data, bool text_type = true) {
        value_ = std::move(data);
        text_type_ = text_type;
    }
    void set_value_utf8(std::string_view text);  // stored with a terminating zero, as a writer would
    void remove_value() { value_.reset(); }
    void set_legacy_value(bool present) { legacy_present_ = present; }
    // Every later call of `call` fails with `error` and changes nothing (Read: the store cannot
    // be opened).
    void fail(LaunchCall call, int error) { failures_[call] = error; }
    void clear_failures() { failures_.clear(); }

    // --- inspection ---
    const std::optional<std::u16string>& value() const { return value_; }
    bool text_type() const { return text_type_; }
    bool legacy_present() const { return legacy_present_; }
    bool is_open() const { return open_; }
    const std::vector<LaunchCall>& calls() const { return calls_; }

    // --- LaunchStore ---
    LaunchValue read_value() const override;
    int open_for_change() override;
    int write_value(std::string_view text) override;
    int delete_value() override;
    int delete_legacy_value() override;
    void close() override;

  private:
    int failure(LaunchCall call) const;

    std::optional<std::u16string> value_;
    bool text_type_ = true;
    bool legacy_present_ = false;
    bool open_ = false;
    std::map<LaunchCall, int> failures_;
    mutable std::vector<LaunchCall> calls_;
};

}  // namespace velora::platform::fake
