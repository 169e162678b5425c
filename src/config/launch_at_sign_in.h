// Launch at sign-in: whether the store's entry names this very program, and switching it.
// The store is the only truth; nothing of the choice is kept elsewhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/launch_store.h"
#include "platform/system.h"

namespace velora {

// Shown as they are, whatever the language; {} is the system error code in decimal.
inline constexpr std::string_view kLaunchOpenError = "无法打开启动项注册表 (错误 {})";
inline constexpr std::string_view kLaunchRemoveError = "移除开机启动项失败 (错误 {})";
inline constexpr std::string_view kLaunchWriteError = "写入开机启动项失败 (错误 {})";
inline constexpr std::string_view kLaunchPathError = "无法确定当前程序路径";

// The running executable's full path in double quotes; none when the path cannot be determined.
std::optional<std::string> launch_at_sign_in_value(const platform::System& system);

// The stored data as text: the code units up to the first zero unit, converted to UTF-8 with
// invalid sequences replaced.
std::string launch_value_text(std::u16string_view data);

// True when the stored value, trimmed, equals the expected value, trimmed, ignoring the case of
// ASCII letters (so "c:\..." matches "C:\..."). The value's type is not examined.
bool launch_at_sign_in_enabled(const platform::System& system, const platform::LaunchStore& store);

struct LaunchSwitchResult {
    bool enabled = false;              // what the store says after the switch
    std::optional<std::string> error;  // the text to show, when the switch failed
};

// Turns the feature off when `currently_enabled`, else on; then reads the state again.
LaunchSwitchResult switch_launch_at_sign_in(bool currently_enabled, const platform::System& system,
                                            platform::LaunchStore& store);

}  // namespace velora
