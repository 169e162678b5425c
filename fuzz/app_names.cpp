// Display names from hostile ids, paths and shell answers: never empty, always valid UTF-8,
// tidied the way the tile shows them, and an executable's name is asked of the shell only once.
#include "media/app_names.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "platform/fake/fake_window_source.h"
#include "text/classes.h"
#include "text/utf.h"

namespace {

void check_tidy(const std::string& name) {
    FUZZ_CHECK(!name.empty());
    FUZZ_CHECK(name.find("  ") == std::string::npos);
    FUZZ_CHECK(name.front() != ' ' && name.back() != ' ');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string fragment = in.ConsumeRandomLengthString(128);
    const std::string shell_answer = in.ConsumeRandomLengthString(128);
    const bool shell_answers = in.ConsumeBool();
    const std::string id = in.ConsumeRemainingBytesAsString();

    const std::string pretty = velora::pretty_app_name(fragment);
    check_tidy(pretty);
    if (velora::is_valid_utf8(fragment)) {
        FUZZ_CHECK(velora::is_valid_utf8(pretty));
    }

    const std::string from_id = velora::aumid_display_name(id);
    FUZZ_CHECK(!from_id.empty());
    if (velora::is_valid_utf8(id)) {
        FUZZ_CHECK(velora::is_valid_utf8(from_id));
    }

    // The id doubles as an executable path; the shell may or may not know it.
    velora::platform::fake::FakeWindowSource shell;
    if (shell_answers) {
        shell.display_names[id] = shell_answer;
    }
    velora::NameCache cache;
    const std::string named = velora::app_display_name(id, cache, shell);
    FUZZ_CHECK(!named.empty());
    FUZZ_CHECK(velora::trim(named).size() == named.size() || named == velora::fallback_unknown_app_name);
    const std::size_t asked = shell.display_name_queries.size();
    FUZZ_CHECK(asked <= 1);
    FUZZ_CHECK(velora::app_display_name(id, cache, shell) == named);
    FUZZ_CHECK(shell.display_name_queries.size() == asked);
    return 0;
}
