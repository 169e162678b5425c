// The call log a service double writes for the test that drives it: one line per event, appended
// to <dir>/<double>.log where <dir> comes from VELORA_E2E_DIR. A line is
//   <unix time in ms, 3 decimals> TAB <thread id> TAB <event> TAB <fields>
// with fields as space-separated key=value pairs. Unix time lets the test set a log line beside
// its own clock (Wine's system time is the host's).
#pragma once

#include <string>
#include <string_view>

namespace velora::e2e {

// Names the double once, before the first line: "media" writes media.log.
void set_log_name(std::string_view name);
void log_event(std::string_view event, std::string_view fields = {});
// The folder named by VELORA_E2E_DIR (empty when unset), with a trailing backslash.
std::wstring e2e_dir();

// "key=value" with spaces and tabs in the value replaced, so a line splits cleanly.
std::string field(std::string_view key, std::string_view value);
std::string field(std::string_view key, double value);
std::string hex(unsigned long value);

}  // namespace velora::e2e
