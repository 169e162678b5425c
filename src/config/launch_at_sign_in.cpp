/*
 * Builds the quoted path of the running executable and uses it both as the value to store and as
 * the value the stored entry is compared with. A switch opens the store, removes or writes the
 * entry, closes the store and then reads it back. Failures come back as ready text with the error
 * code filled in, separately from the state that was read.
 */
#include "config/launch_at_sign_in.h"

#include "text/case.h"
#include "text/classes.h"
#include "text/utf.h"

namespace velora {

namespace {

// Fills the first {} only: code 5 turns "({})" into "(5)". A format without a slot comes back
// unchanged.
std::string with_code(std::string_view format, int code) {
    std::string text(format);
    if (const auto slot = text.find("{}"); slot != std::string::npos) {
        text.replace(slot, 2, std::to_string(code));
    }
    return text;
}

// Switching off: a value someone else already removed is not an error, and the legacy value
// goes only after ours is gone.
std::optional<std::string> switch_off(platform::LaunchStore& store) {
    const int removed = store.delete_value();
    if (removed != 0 && removed != platform::LaunchStore::kNotFound) {
        return with_code(kLaunchRemoveError, removed);
    }
    store.delete_legacy_value();
    return std::nullopt;
}

std::optional<std::string> switch_on(const platform::System& system, platform::LaunchStore& store) {
    const auto value = launch_at_sign_in_value(system);
    // The path is settled before any write, so an unknown path leaves the stored value as it was.
    if (!value) {
        return std::string(kLaunchPathError);
    }
    if (const int written = store.write_value(*value); written != 0) {
        return with_code(kLaunchWriteError, written);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> launch_at_sign_in_value(const platform::System& system) {
    auto path = system.executable_path();
    if (!path || path->empty()) {
        return std::nullopt;
    }
    // The quotes keep a path with spaces in one piece when it is read as a command line.
    return "\"" + *path + "\"";
}

std::string launch_value_text(std::u16string_view data) {
    // Without a zero unit, find gives npos and substr keeps all the data.
    return utf16_to_utf8(data.substr(0, data.find(u'\0')));
}

bool launch_at_sign_in_enabled(const platform::System& system, const platform::LaunchStore& store) {
    const auto expected = launch_at_sign_in_value(system);
    if (!expected) {
        return false;
    }
    const platform::LaunchValue value = store.read_value();
    if (!value.opened || !value.present || value.data.empty()) {
        return false;
    }
    const std::string stored = launch_value_text(value.data);
    return ascii_iequals(trim(stored), trim(*expected));
}

LaunchSwitchResult switch_launch_at_sign_in(bool currently_enabled, const platform::System& system,
                                            platform::LaunchStore& store) {
    LaunchSwitchResult result;
    if (const int opened = store.open_for_change(); opened != 0) {
        result.error = with_code(kLaunchOpenError, opened);
    } else {
        result.error = currently_enabled ? switch_off(store) : switch_on(system, store);
    }
    // Runs after a failed open too, and before the state is read again.
    store.close();
    // Read from the store, not worked out from the request: if removal fails, enabled can stay
    // true beside the error.
    result.enabled = launch_at_sign_in_enabled(system, store);
    return result;
}

}  // namespace velora
