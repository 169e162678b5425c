/*
 * Turns settings text into a Settings record and back, and keeps the list of dock places inside
 * it. Reading runs from parse_settings, which cuts the text into lines, through apply_line, which
 * splits off the key and picks a parser, to one field of the caller's record or to apply_place.
 * Lines act in order on that one record, so a later line overrides an earlier one. Writing goes
 * through settings_text, whose words, field order and "center" form must stay readable by the
 * parsing half.
 */
#include "config/settings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "text/case.h"
#include "text/classes.h"

namespace velora {

namespace {

// One accepted spelling and the value it stands for. lookup compares the text byte for byte with
// lowered input, so an entry holding a capital letter could not match.
template <typename T>
struct Word {
    std::string_view text;
    T value;
};

constexpr std::array<Word<IconOrder>, 9> kSortWords = {{
    {"playback", IconOrder::Playback},
    {"state", IconOrder::Playback},
    {"status", IconOrder::Playback},
    {"name", IconOrder::Name},
    {"alpha", IconOrder::Name},
    {"alphabetical", IconOrder::Name},
    {"color", IconOrder::Color},
    {"colour", IconOrder::Color},
    {"hue", IconOrder::Color},
}};

constexpr std::array<Word<Language>, 9> kLanguageWords = {{
    {"zh", Language::Chinese},
    {"cn", Language::Chinese},
    {"zh-cn", Language::Chinese},
    {"zh-hans", Language::Chinese},
    {"chinese", Language::Chinese},
    {"en", Language::English},
    {"en-us", Language::English},
    {"en-gb", Language::English},
    {"english", Language::English},
}};

// The value goes straight into Settings::vertical, so "h" maps to false.
constexpr std::array<Word<bool>, 4> kOrientationWords = {{
    {"h", false},
    {"horizontal", false},
    {"v", true},
    {"vertical", true},
}};

// Used in both directions: lookup reads these words and placement_word writes them. If a placement
// gets a second spelling, the earlier row is the one written to the file.
constexpr std::array<Word<Placement>, 5> kPlacementWords = {{
    {"none", Placement::None},
    {"left", Placement::Left},
    {"right", Placement::Right},
    {"top", Placement::Top},
    {"bottom", Placement::Bottom},
}};

// Words that turn screen_only on; apply_line stores false for any other value.
constexpr std::array<std::string_view, 4> kTrueWords = {"1", "on", "yes", "true"};

constexpr std::string_view kPlacePrefix = "place.";

// `lowered` is already ASCII lower-cased.
template <typename T, std::size_t N>
std::optional<T> lookup(const std::array<Word<T>, N>& words, std::string_view lowered) {
    for (const auto& word : words) {
        if (word.text == lowered) {
            return word.value;
        }
    }
    // Returning an optional keeps "not found" apart from a found false or a zero enumerator. The
    // value is returned by copy, so callers may pass a temporary lowered string.
    return std::nullopt;
}

std::string_view placement_word(Placement placement) {
    for (const auto& word : kPlacementWords) {
        if (word.value == placement) {
            return word.text;
        }
    }
    // A value outside the table still gets a word that lookup accepts.
    return "none";
}

std::string_view sort_word(IconOrder order) {
    switch (order) {
        case IconOrder::Name:
            return "name";
        case IconOrder::Color:
            return "color";
        case IconOrder::Playback:
            break;
    }
    // Reached for Playback and for a value outside the enum. The switch has no default, so
    // compilers can warn when a new order is added without a word here.
    return "playback";
}

// Used on reading and again on writing, so the file holds an opacity from 30 to 100 even if other
// code set the field outside that range: 5 becomes 30 and 200 becomes 100.
std::uint8_t clamp_opacity(unsigned value) {
    return static_cast<std::uint8_t>(std::clamp<unsigned>(value, kMinOpacity, kMaxOpacity));
}

// Digits only, after an optional "+": 0..255, else none.
std::optional<unsigned> parse_opacity(std::string_view value) {
    // from_chars does not take a leading "+". Only one is removed, so "++5" fails the digit check
    // below.
    if (!value.empty() && value.front() == '+') {
        value.remove_prefix(1);
    }
    if (value.empty() ||
        !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    unsigned number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // A number too big for unsigned comes back as an error, and 256 and up is refused here. So
    // "opacity=300" changes nothing, while "opacity=200" passes and is then clamped to 100.
    if (error != std::errc() || end != value.data() + value.size() || number > 255) {
        return std::nullopt;
    }
    return number;
}

// Handles a line such as "place.A=left,10,center". The caller has already matched the prefix, so
// the substr stays in range. All three fields are parsed before anything is stored, so a bad field
// cannot leave a half-updated entry.
void apply_place(std::string_view key, std::string_view value, Settings& settings) {
    const std::string_view display_key = trim(key.substr(kPlacePrefix.size()));
    if (display_key.empty()) {
        return;
    }
    std::array<std::string_view, 3> fields;
    std::size_t count = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = value.find(',', start);
        // Tested before the store below, which keeps the index inside the array. A trailing comma
        // counts as a further, empty field, so "left,1,2," is refused too.
        if (count == fields.size()) {
            return;  // a fourth field
        }
        fields[count++] =
            value.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (comma == std::string_view::npos) {
            break;
        }
        // May equal value.size() after a trailing comma; substr then gives an empty field. For
        // "left,10,center" start takes the values 0, 5 and 8.
        start = comma + 1;
    }
    if (count != fields.size()) {
        return;
    }
    // Only the word needs trimming and lowering here, as parse_coordinate does both jobs for its
    // own text.
    const auto placement = lookup(kPlacementWords, ascii_lower(trim(fields[0])));
    const auto x = parse_coordinate(fields[1]);
    const auto y = parse_coordinate(fields[2]);
    if (!placement || !x || !y) {
        return;
    }
    upsert_place(settings.places, display_key, *x, *y, *placement);
}

void apply_line(std::string_view line, Settings& settings) {
    line = trim(line);
    if (line.empty() || line.front() == '#') {
        return;
    }
    // The first "=" ends the key; later ones belong to the value.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return;
    }
    const std::string_view key = trim(line.substr(0, equals));
    const std::string_view value = trim(line.substr(equals + 1));

    if (ascii_iequals(key, "sort")) {
        if (auto order = lookup(kSortWords, ascii_lower(value))) {
            settings.sort = *order;
        }
    } else if (ascii_iequals(key, "opacity")) {
        if (auto number = parse_opacity(value)) {
            settings.opacity = clamp_opacity(*number);
        }
    } else if (ascii_iequals(key, "language")) {
        if (auto language = lookup(kLanguageWords, ascii_lower(value))) {
            settings.language = *language;
        }
    } else if (ascii_iequals(key, "orientation")) {
        // This tests whether a word was found, not its value: "horizontal" enters the branch and
        // stores false.
        if (auto vertical = lookup(kOrientationWords, ascii_lower(value))) {
            settings.vertical = *vertical;
        }
    } else if (ascii_iequals(key, "screen_only")) {
        const std::string lowered = ascii_lower(value);
        settings.screen_only = std::find(kTrueWords.begin(), kTrueWords.end(), lowered) != kTrueWords.end();
    } else if (key.starts_with(kPlacePrefix)) {
        apply_place(key, value, settings);
    }
}

// Display keys compare under ASCII case folding.
auto same_display(std::string_view display_key) {
    // The lambda holds a view, not a copy, so the key's characters must outlive it. Both callers
    // use it up within a single find_if call.
    return [display_key](const PlaceEntry& place) { return ascii_iequals(place.display_key, display_key); };
}

}  // namespace

// Written out by hand, so a new Settings field must be added here or records differing only in it
// compare equal. The order of places counts as well.
bool operator==(const Settings& a, const Settings& b) {
    return a.opacity == b.opacity && a.screen_only == b.screen_only && a.vertical == b.vertical &&
           a.sort == b.sort && a.language == b.language && a.places == b.places;
}

void parse_settings(std::string_view text, Settings& settings) {
    std::size_t start = 0;
    // Using <= lets the empty piece after a final line feed through, which apply_line ignores. The
    // start never passes text.size(), so substr cannot throw.
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Lets text with CRLF line ends read like text with plain line feeds.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        apply_line(line, settings);
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
}

Settings parse_settings(std::string_view text) {
    Settings settings;
    parse_settings(text, settings);
    return settings;
}

std::string settings_text(const Settings& settings) {
    std::string text = "# Velora Media Control settings\n";
    text += "opacity=" + std::to_string(clamp_opacity(settings.opacity)) + "\n";
    text += settings.vertical ? "orientation=vertical\n" : "orientation=horizontal\n";
    text += "sort=" + std::string(sort_word(settings.sort)) + "\n";
    text += settings.screen_only ? "screen_only=1\n" : "screen_only=0\n";
    // An unset language gets no line, so reading the text back onto the defaults leaves it unset
    // instead of turning it into a choice.
    if (settings.language) {
        text += *settings.language == Language::English ? "language=en\n" : "language=zh\n";
    }
    // Placement, x, y is the order apply_place expects. Entries go out in list order, and
    // upsert_place appends new keys, so that order survives reading.
    for (const PlaceEntry& place : settings.places) {
        text += std::string(kPlacePrefix) + place.display_key + "=" +
                std::string(placement_word(place.placement)) + "," + format_coordinate(place.x) + "," +
                format_coordinate(place.y) + "\n";
    }
    return text;
}

// The pointer refers into the caller's vector and is invalid once that vector reallocates or the
// entry is removed.
const PlaceEntry* find_place(const std::vector<PlaceEntry>& places, std::string_view display_key) {
    const auto it = std::find_if(places.begin(), places.end(), same_display(display_key));
    return it == places.end() ? nullptr : &*it;
}

// A list built only through this function holds at most one entry per folded key, so the first
// match in find_place is then the sole one.
void upsert_place(std::vector<PlaceEntry>& places, std::string_view display_key, std::int32_t x,
                  std::int32_t y, Placement placement) {
    const auto it = std::find_if(places.begin(), places.end(), same_display(display_key));
    if (it == places.end()) {
        places.push_back(PlaceEntry{std::string(display_key), x, y, placement});
        return;
    }
    it->x = x;
    it->y = y;
    it->placement = placement;
}

std::optional<std::int32_t> parse_coordinate(std::string_view text) {
    text = trim(text);
    if (ascii_iequals(text, "center")) {
        return kCenterCoordinate;
    }
    // The sign is dropped from this view only; text keeps it for the test of negative below.
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        digits.remove_prefix(1);
    }
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // from_chars takes "-" but not "+": parse the digits and apply the sign in 64 bits, so that
    // the range check covers the i32 minimum exactly.
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    // There is at least one digit by now, so text is not empty and front() is valid.
    const bool negative = text.front() == '-';
    constexpr std::uint64_t kMaxMagnitude = 2147483648ULL;  // |i32 minimum|
    // The negative side reaches one further: "-2147483648" passes and "2147483648" does not. That
    // minimum is also kCenterCoordinate, so it reads the same as "center".
    if (magnitude > (negative ? kMaxMagnitude : kMaxMagnitude - 1)) {
        return std::nullopt;
    }
    // Negated in 64 bits because 2147483648 does not fit in an i32.
    const std::int64_t value =
        negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(value);
}

// The i32 minimum is written as a word, which parse_coordinate turns back into the same value.
std::string format_coordinate(std::int32_t value) {
    if (value == kCenterCoordinate) {
        return "center";
    }
    return std::to_string(value);
}

}  // namespace velora
