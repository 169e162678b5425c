// Title scores, tab levels and tab-name cleaning over hostile titles, artists and tab names
// (invalid UTF-8 included): scores stay in range, cleaning is lower-cased and trimmed, and the
// window matchers only ever return one of the windows they were given.
#include "media/title_matching.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "text/case.h"
#include "text/classes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string title = in.ConsumeRandomLengthString(64);
    const std::string artist = in.ConsumeRandomLengthString(64);
    const std::string name = in.ConsumeRandomLengthString(256);

    const int score = velora::title_score(name, title, artist);
    FUZZ_CHECK(score >= 0 && score <= 2);
    const int level = velora::tab_level(name, title, artist);
    FUZZ_CHECK(level >= 0 && level <= 2);

    const std::string cleaned = velora::normalize_tab_title(name);
    FUZZ_CHECK(velora::trim(cleaned).size() == cleaned.size());
    FUZZ_CHECK(cleaned.size() <= name.size() * 3 + 3);  // lower-casing grows a character at most threefold

    const std::string stem = velora::exe_stem(name);
    FUZZ_CHECK(stem.size() <= name.size() * 3);

    std::vector<velora::WindowInfo> windows;
    const std::size_t count = in.ConsumeIntegralInRange<std::size_t>(0, 8);
    for (std::size_t i = 0; i < count; ++i) {
        velora::WindowInfo w;
        w.window = i + 1;
        w.z_index = i;
        w.title = in.ConsumeRandomLengthString(64);
        w.exe_path = in.ConsumeBool() ? name : in.ConsumeRandomLengthString(32);
        if (in.ConsumeBool()) {
            w.aumid = in.ConsumeBool() ? name : in.ConsumeRandomLengthString(32);
        }
        w.minimized = in.ConsumeBool();
        w.foreground = in.ConsumeBool();
        windows.push_back(std::move(w));
    }
    const auto by_exe = velora::match_window_by_exe(windows, name, title, artist);
    const auto by_id = velora::match_window_by_aumid(windows, name, title, artist);
    for (const auto& found : {by_exe, by_id}) {
        if (found) {
            FUZZ_CHECK(found->window >= 1 && found->window <= windows.size());
        }
    }
    if (by_exe) {
        FUZZ_CHECK(velora::to_lower(by_exe->exe_path) == velora::to_lower(name));
    }
    if (by_id) {
        FUZZ_CHECK(velora::aumid_matches_window(name, *by_id));
    }
    return 0;
}
