// Any text read as settings gives a record inside its invariants, and the file written from that
// record reads back to the same record and is written again byte for byte the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "config/settings.h"
#include "fuzz_check.h"
#include "text/case.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const velora::Settings parsed = velora::parse_settings(text);

    FUZZ_CHECK(parsed.opacity >= velora::kMinOpacity && parsed.opacity <= velora::kMaxOpacity);
    for (std::size_t i = 0; i < parsed.places.size(); ++i) {
        FUZZ_CHECK(!parsed.places[i].display_key.empty());
        FUZZ_CHECK(static_cast<std::uint8_t>(parsed.places[i].placement) <= 4);
        for (std::size_t j = i + 1; j < parsed.places.size(); ++j) {
            FUZZ_CHECK(!velora::ascii_iequals(parsed.places[i].display_key, parsed.places[j].display_key));
        }
    }

    const std::string written = velora::settings_text(parsed);
    const velora::Settings reread = velora::parse_settings(written);
    FUZZ_CHECK(reread == parsed);
    // Equality ignores nothing that the file holds, but check the places field by field as well:
    // the round trip must not lose a coordinate that operator== might one day stop comparing.
    FUZZ_CHECK(reread.places == parsed.places);
    FUZZ_CHECK(velora::settings_text(reread) == written);

    // Applying the written text on top of any record gives that record's file again, except for
    // places, which only ever accumulate.
    velora::Settings layered = velora::parse_settings(std::string_view("opacity=30\nlanguage=en\n"));
    velora::parse_settings(written, layered);
    FUZZ_CHECK(layered.opacity == parsed.opacity && layered.vertical == parsed.vertical &&
               layered.sort == parsed.sort && layered.screen_only == parsed.screen_only);
    FUZZ_CHECK(!parsed.language || layered.language == parsed.language);

    // Any coordinate the writer can produce is read back as itself.
    if (size >= sizeof(std::int32_t)) {
        std::int32_t value = 0;
        std::memcpy(&value, data, sizeof value);
        FUZZ_CHECK(velora::parse_coordinate(velora::format_coordinate(value)) == value);
    }
    return 0;
}
