/*
 * Keeps the launch values in memory behind an open flag. Each operation logs its call first, so
 * refused ones show up too. The writes and deletes then require an open store, no injected failure
 * and, for deletes, a value that is there, before they change anything.
 */
#include "platform/fake/fake_launch_store.h"

#include "text/utf.h"

namespace velora::platform::fake {

void FakeLaunchStore::set_value_utf8(std::string_view text) {
    std::u16string data = utf8_to_utf16(text);
    data.push_back(u'\0');
    set_value(std::move(data));
}

// Zero stands for no failure, so registering error 0 lets the call go through.
int FakeLaunchStore::failure(LaunchCall call) const {
    const auto it = failures_.find(call);
    return it == failures_.end() ? 0 : it->second;
}

LaunchValue FakeLaunchStore::read_value() const {
    calls_.push_back(LaunchCall::Read);
    LaunchValue result;
    if (failure(LaunchCall::Read) != 0) {
        return result;
    }
    // Set even when there is no value, so a missing value can be told from a failed open.
    result.opened = true;
    if (value_) {
        result.present = true;
        result.text_type = text_type_;
        result.data = *value_;
    }
    return result;
}

int FakeLaunchStore::open_for_change() {
    calls_.push_back(LaunchCall::Open);
    if (const int error = failure(LaunchCall::Open)) {
        return error;
    }
    // A failed open returns before this, so it does not close a store that was already open.
    open_ = true;
    return 0;
}

int FakeLaunchStore::write_value(std::string_view text) {
    calls_.push_back(LaunchCall::Write);
    if (!open_) {
        return kNotOpen;
    }
    if (const int error = failure(LaunchCall::Write)) {
        return error;
    }
    // Goes through set_value with its default argument, so a write also turns text_type_ back to
    // true.
    set_value_utf8(text);
    return 0;
}

int FakeLaunchStore::delete_value() {
    calls_.push_back(LaunchCall::Delete);
    if (!open_) {
        return kNotOpen;
    }
    if (const int error = failure(LaunchCall::Delete)) {
        return error;
    }
    if (!value_) {
        return kNotFound;
    }
    value_.reset();
    return 0;
}

int FakeLaunchStore::delete_legacy_value() {
    calls_.push_back(LaunchCall::DeleteLegacy);
    if (!open_) {
        return kNotOpen;
    }
    if (const int error = failure(LaunchCall::DeleteLegacy)) {
        return error;
    }
    if (!legacy_present_) {
        return kNotFound;
    }
    legacy_present_ = false;
    return 0;
}

void FakeLaunchStore::close() {
    calls_.push_back(LaunchCall::Close);
    open_ = false;
}

}  // namespace velora::platform::fake
