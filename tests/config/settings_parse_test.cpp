/*
 * Checks the text format of the settings in both directions, without any file or system. Tables of
 * input lines pin down what parse_settings and parse_coordinate accept, clamp or ignore, and fixed
 * strings pin down what settings_text and format_coordinate write. The list of places is tested
 * through upsert_place and find_place, which share one rule for comparing display keys. The last
 * test ties the parts together: random records built with upsert_place are written out, parsed and
 * compared with the original, which relies on the equality tested before it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "config/settings.h"
#include "support/case_name.h"

namespace velora {
namespace {

using test::PrintTo;

// One input text and the settings expected from it. The text is a std::string because one case
// contains a NUL, where a C string would end. That case gives its length by hand: 10 characters up
// to and including the NUL, 2 for the digit and line feed, 11 for the sort line, 23 in all. Its
// literal is split so that the digit is not read as part of the octal escape.
struct ParseCase {
    const char* what;
    std::string text;
    Settings expected;
};

// Builds an expected value from the defaults plus an edit, so each case names only the fields that
// its text changes. The parameter is a plain function pointer, so the lambdas passed in cannot
// capture anything.
Settings with(void (*edit)(Settings&)) {
    Settings s;
    edit(s);
    return s;
}

class ParseSettings : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseSettings, GivesTheLenientResult) {
    const ParseCase& c = GetParam();
    // This overload starts from the defaults. The one that takes a Settings as well applies the
    // text on top of what is already there.
    EXPECT_EQ(parse_settings(c.text), c.expected) << c.what;
}

// In general, a line that cannot be used leaves the earlier value alone: "opacity=40" followed by
// "opacity=x" stays at 40. The screen filter is different, because an unlisted or empty value
// clears it. An opacity has to fit 0 to 255 and is then clamped to 30 to 100, so 255 gives 100 and
// 20 gives 30, while 256 is ignored and leaves the default of 92. Keys ignore case, except that
// the "place." prefix has to be in small letters.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseSettings,
    ::testing::Values(
        ParseCase{"empty text", "", Settings{}},
        ParseCase{"comments only", "# a\n   # b\n#opacity=50\n", Settings{}},
        ParseCase{"a line without equals sign", "opacity 50\n", Settings{}},
        ParseCase{"an unknown key", "volume=50\n", Settings{}},
        ParseCase{"carriage returns are dropped", "opacity=50\r\nsort=name\r\n", with([](Settings& s) {
                      // The carriage return before the line feed must not become part of the
                      // number.
                      s.opacity = 50;
                      s.sort = IconOrder::Name;
                  })},
        ParseCase{"a last line without line feed", "sort=name",
                  with([](Settings& s) { s.sort = IconOrder::Name; })},
        ParseCase{"Unicode white space around key and value",
                  "\xE3\x80\x80opacity\xC2\xA0=\t50\xE3\x80\x80\n",
                  with([](Settings& s) { s.opacity = 50; })},
        // Opacity.
        ParseCase{"opacity key in capitals, blanks, value 20 clamps up", "OPACITY = 20\n",
                  with([](Settings& s) { s.opacity = 30; })},
        ParseCase{"opacity 100", "opacity=100", with([](Settings& s) { s.opacity = 100; })},
        ParseCase{"opacity 255 clamps down", "opacity=255", with([](Settings& s) { s.opacity = 100; })},
        ParseCase{"opacity 0 clamps up", "opacity=0", with([](Settings& s) { s.opacity = 30; })},
        ParseCase{"opacity with a plus sign", "opacity=+45", with([](Settings& s) { s.opacity = 45; })},
        ParseCase{"opacity with leading zeros", "opacity=00070", with([](Settings& s) { s.opacity = 70; })},
        ParseCase{"opacity 256 is out of range", "opacity=256", Settings{}},
        ParseCase{"opacity -5 has a sign", "opacity=-5", Settings{}},
        ParseCase{"opacity with a blank inside", "opacity=5 5", Settings{}},
        ParseCase{"opacity empty", "opacity=", Settings{}},
        ParseCase{"opacity with a fraction", "opacity=50.5", Settings{}},
        ParseCase{"opacity a lone plus", "opacity=+", Settings{}},
        ParseCase{"opacity far beyond 32 bits", "opacity=99999999999999999999999", Settings{}},
        ParseCase{"a bad opacity keeps the earlier good one", "opacity=40\nopacity=x\n",
                  with([](Settings& s) { s.opacity = 40; })},
        // Icon order.
        ParseCase{"Colour in any case selects color", "sort=CoLoUr",
                  with([](Settings& s) { s.sort = IconOrder::Color; })},
        ParseCase{"hue selects color", "Sort=hue", with([](Settings& s) { s.sort = IconOrder::Color; })},
        ParseCase{"alphabetical selects name", "sort=Alphabetical",
                  with([](Settings& s) { s.sort = IconOrder::Name; })},
        ParseCase{"status selects playback after name", "sort=name\nsort=status", Settings{}},
        ParseCase{"an unlisted order keeps the previous one", "sort=name\nsort=size",
                  with([](Settings& s) { s.sort = IconOrder::Name; })},
        // Screen filter.
        ParseCase{"TRUE sets the filter", "screen_only=TRUE",
                  with([](Settings& s) { s.screen_only = true; })},
        ParseCase{"yes sets the filter", "SCREEN_ONLY=yes", with([](Settings& s) { s.screen_only = true; })},
        ParseCase{"on and 1 set the filter", "screen_only=on\nscreen_only=0\nscreen_only=1",
                  with([](Settings& s) { s.screen_only = true; })},
        ParseCase{"enabled clears it even after true", "screen_only=true\nscreen_only=enabled", Settings{}},
        ParseCase{"an empty value clears it", "screen_only=1\nscreen_only=", Settings{}},
        // Language.
        ParseCase{"EN-GB selects English", "language=EN-GB",
                  with([](Settings& s) { s.language = Language::English; })},
        ParseCase{"zh-Hans selects Chinese", "Language=zh-Hans",
                  with([](Settings& s) { s.language = Language::Chinese; })},
        ParseCase{"fr leaves the language absent", "language=fr", Settings{}},
        ParseCase{"fr keeps an earlier choice", "language=cn\nlanguage=fr",
                  with([](Settings& s) { s.language = Language::Chinese; })},
        // Orientation.
        ParseCase{"V selects vertical", "orientation=V", with([](Settings& s) { s.vertical = true; })},
        ParseCase{"horizontal after vertical", "orientation=vertical\nORIENTATION=Horizontal", Settings{}},
        ParseCase{"an unlisted orientation keeps the earlier", "orientation=v\norientation=diagonal",
                  with([](Settings& s) { s.vertical = true; })},
        // Places.
        ParseCase{"Left, the centre word with blanks, -40", "place.\\\\.\\DISPLAY1= Left ,  CENTER , -40",
                  with([](Settings& s) {
                      // The fields are trimmed one by one and the words ignore case, so " Left ",
                      // "  CENTER " and " -40" are all accepted.
                      s.places = {{"\\\\.\\DISPLAY1", kCenterCoordinate, -40, Placement::Left}};
                  })},
        ParseCase{"a key beginning with capital P is ignored", "Place.d1=left,1,2", Settings{}},
        ParseCase{"a display key blank after trimming is ignored", "place.   =left,1,2", Settings{}},
        ParseCase{"two fields are ignored", "place.d1=left,1", Settings{}},
        ParseCase{"four fields are ignored", "place.d1=left,1,2,3", Settings{}},
        ParseCase{"an unlisted first word is ignored", "place.d1=middle,1,2", Settings{}},
        ParseCase{"a bad coordinate is ignored", "place.d1=top,1,2x", Settings{}},
        ParseCase{"a coordinate beyond i32 is ignored", "place.d1=top,2147483648,0", Settings{}},
        ParseCase{"the i32 minimum in decimal means centre", "place.d1=bottom,-2147483648,2147483647",
                  with([](Settings& s) {
                      // The decimal i32 minimum cannot be told apart from the word "center" after
                      // parsing. The maximum, 2147483647, is an ordinary coordinate.
                      s.places = {{"d1", kCenterCoordinate, 2147483647, Placement::Bottom}};
                  })},
        ParseCase{"d1 then D1 leave one entry keyed d1 with the later values",
                  "place.d1=left,1,2\nplace.D1=top,3,4", with([](Settings& s) {
                      // The second line finds the first entry because D1 and d1 are equal under
                      // folding. It replaces the values 1,2 with 3,4 but keeps the spelling that
                      // came first.
                      s.places = {{"d1", 3, 4, Placement::Top}};
                  })},
        ParseCase{"entries keep the order their keys first appeared",
                  "place.b=none,0,0\nplace.a=right,1,1\nplace.B=left,2,2", with([](Settings& s) {
                      // The third line updates "b" where it stands, so "b" remains ahead of "a"
                      // although its latest line comes last.
                      s.places = {{"b", 2, 2, Placement::Left}, {"a", 1, 1, Placement::Right}};
                  })},
        ParseCase{"further equals signs belong to the value", "place.d=1=left,1,2", Settings{}},
        ParseCase{"the display key keeps inner blanks", "place. My Screen =top,0,0", with([](Settings& s) {
                      // Blanks around the display key are trimmed; the one between the words
                      // belongs to the name.
                      s.places = {{"My Screen", 0, 0, Placement::Top}};
                  })},
        // Whole files.
        ParseCase{"malformed lines between good ones", "opacity=50\ngarbage\nsort=\nlanguage=en\n=\n\n",
                  with([](Settings& s) {
                      // The unusable lines in between, among them an empty sort and a lone equals
                      // sign, must not stop the parser from reaching the language line.
                      s.opacity = 50;
                      s.language = Language::English;
                  })},
        ParseCase{"a NUL inside a value spoils only that line",
                  std::string("opacity=5\0"
                              "0\nsort=color\n",
                              23),
                  with([](Settings& s) { s.sort = IconOrder::Color; })},
        ParseCase{"a lone carriage return does not split lines", "sort=name\ropacity=50\n", Settings{}}),
    test::CaseName{});

// One text for a coordinate. An empty value means that the text has to be refused.
struct CoordinateCase {
    const char* what;
    const char* text;
    std::optional<std::int32_t> value;
};

class ParseCoordinate : public ::testing::TestWithParam<CoordinateCase> {};

TEST_P(ParseCoordinate, AcceptsOnlyTheDocumentedForms) {
    EXPECT_EQ(parse_coordinate(GetParam().text), GetParam().value) << GetParam().what;
}

// The limits are exact: 2147483647 is accepted and 2147483648 refused, -2147483648 is accepted and
// -2147483649 refused. A number out of range is refused, not clamped as the opacity is. Blanks may
// surround the number but not divide it, and at most one sign is allowed.
INSTANTIATE_TEST_SUITE_P(
    Forms, ParseCoordinate,
    ::testing::Values(
        CoordinateCase{"zero", "0", 0}, CoordinateCase{"plus sign", "+17", 17},
        CoordinateCase{"minus sign", "-40", -40}, CoordinateCase{"blanks around", "  12\t", 12},
        CoordinateCase{"centre word", "center", kCenterCoordinate},
        CoordinateCase{"centre word in capitals", "CeNtEr", kCenterCoordinate},
        CoordinateCase{"i32 maximum", "2147483647", 2147483647},
        CoordinateCase{"i32 minimum", "-2147483648", kCenterCoordinate},
        CoordinateCase{"above maximum", "2147483648", std::nullopt},
        CoordinateCase{"below minimum", "-2147483649", std::nullopt},
        CoordinateCase{"huge", "-99999999999999999999999", std::nullopt},
        CoordinateCase{"empty", "", std::nullopt}, CoordinateCase{"lone sign", "-", std::nullopt},
        CoordinateCase{"two signs", "+-1", std::nullopt}, CoordinateCase{"blank inside", "1 2", std::nullopt},
        CoordinateCase{"hex", "0x10", std::nullopt}, CoordinateCase{"British centre", "centre", std::nullopt},
        CoordinateCase{"fraction", "1.5", std::nullopt}),
    test::CaseName{});

TEST(FormatCoordinate, CentreWordOrPlainDecimal) {
    EXPECT_EQ(format_coordinate(kCenterCoordinate), "center");
    EXPECT_EQ(format_coordinate(0), "0");
    EXPECT_EQ(format_coordinate(-40), "-40");
    EXPECT_EQ(format_coordinate(2147483647), "2147483647");
    // One above the i32 minimum, and still written as a number and not as the centre word.
    EXPECT_EQ(format_coordinate(-2147483647), "-2147483647");
}

TEST(SettingsText, DefaultsAreTheFiveFixedLines) {
    // An absent language and an empty list of places add no lines, so the comment line and four
    // settings remain.
    EXPECT_EQ(settings_text(Settings{}),
              "# Velora Media Control "
              "settings\nopacity=92\norientation=horizontal\nsort=playback\nscreen_only=0\n");
}

TEST(SettingsText, EveryFieldInTemplateOrder) {
    Settings s;
    s.opacity = 250;  // out of range in memory: clamped on the way out
    s.vertical = true;
    s.sort = IconOrder::Color;
    s.screen_only = true;
    s.language = Language::English;
    // The places are written in the order of the list, and a display key is written as it is
    // stored, backslashes included.
    s.places = {{"d1", kCenterCoordinate, -40, Placement::Left},
                {"\\\\.\\DISPLAY2", 1920, 0, Placement::None}};
    EXPECT_EQ(
        settings_text(s),
        "# Velora Media Control settings\nopacity=100\norientation=vertical\nsort=color\nscreen_only=1\n"
        "language=en\nplace.d1=left,center,-40\nplace.\\\\.\\DISPLAY2=none,1920,0\n");
    // The lower clamp: 3 is written as 30. With the places cleared, their lines disappear, while
    // the orientation and filter set above are still written.
    s.opacity = 3;
    s.language = Language::Chinese;
    s.sort = IconOrder::Name;
    s.places.clear();
    EXPECT_EQ(settings_text(s),
              "# Velora Media Control settings\nopacity=30\norientation=vertical\nsort=name\nscreen_only=1\n"
              "language=zh\n");
}

TEST(SettingsEquality, ComparesEveryFieldAndPlacesCaseSensitively) {
    Settings a;
    a.places = {{"d1", 1, 2, Placement::Top}};
    // Each check below starts again from a copy of `a`, so the two records differ in one respect
    // at a time. A field left out of the comparison would make its own check fail.
    Settings b = a;
    EXPECT_EQ(a, b);
    // Equality is stricter here than upsert_place and find_place, which treat "d1" and "D1" as the
    // same display.
    b.places[0].display_key = "D1";
    EXPECT_NE(a, b) << "a change of key case is a change to write";
    b = a;
    b.places[0].placement = Placement::Bottom;
    EXPECT_NE(a, b);
    b = a;
    b.places.push_back({"d2", 0, 0, Placement::None});
    EXPECT_NE(a, b);
    b = a;
    b.language = Language::Chinese;
    EXPECT_NE(a, b);
    b = a;
    // One step away from the default of 92, so the smallest change of opacity counts as a
    // difference.
    b.opacity = 93;
    EXPECT_NE(a, b);
    b = a;
    b.screen_only = true;
    EXPECT_NE(a, b);
    b = a;
    b.vertical = true;
    EXPECT_NE(a, b);
    b = a;
    b.sort = IconOrder::Color;
    EXPECT_NE(a, b);
}

TEST(UpsertPlace, ReplacesInPlaceUnderAsciiFoldingOnly) {
    std::vector<PlaceEntry> places;
    upsert_place(places, "Dell", 1, 2, Placement::Left);
    upsert_place(places, "Other", 3, 4, Placement::Top);
    // Matches "Dell", so the list does not grow. The coordinates and the placement are replaced,
    // but the key stays as first written.
    upsert_place(places, "DELL", 5, 6, Placement::Right);
    ASSERT_EQ(places.size(), 2U);
    EXPECT_EQ(places[0], (PlaceEntry{"Dell", 5, 6, Placement::Right}));
    // Folding is ASCII only: "É" and "é" are different displays.
    upsert_place(places,
                 "\xC3\x89"
                 "cran",
                 0, 0, Placement::None);
    // The two letters differ in their second byte, 89 against A9. That is the same 0x20 that
    // separates ASCII capitals from small letters, so folding that set this bit in every byte
    // would wrongly join the two displays.
    upsert_place(places,
                 "\xC3\xA9"
                 "cran",
                 0, 0, Placement::None);
    EXPECT_EQ(places.size(), 4U);
    // Same letters, different length: a new entry.
    upsert_place(places, "Dell ", 0, 0, Placement::None);
    EXPECT_EQ(places.size(), 5U);
}

TEST(FindPlace, FindsTheEntryUnderAsciiFoldingOnly) {
    const std::vector<PlaceEntry> places = {{"Dell", 1, 2, Placement::Left},
                                            {"\xC3\x89"
                                             "cran",
                                             3, 4, Placement::Top}};
    // The result points into the caller's list, as the address comparison shows. It is therefore
    // good only as long as the list itself is not changed or destroyed.
    EXPECT_EQ(find_place(places, "dELL"), &places[0]);
    // The accented letter has to match byte for byte, while the ASCII letters after it still
    // ignore case.
    EXPECT_EQ(find_place(places,
                         "\xC3\x89"
                         "CRAN"),
              &places[1]);
    EXPECT_EQ(find_place(places,
                         "\xC3\xA9"
                         "cran"),
              nullptr);
    EXPECT_EQ(find_place(places, "Dell "), nullptr);
    // An empty list gives a null pointer, the same answer as for an unknown key.
    EXPECT_EQ(find_place({}, "Dell"), nullptr);
}

// Records as the program builds them: opacity in range, display keys that a system reports
// (no line breaks, no "=", no white space at the ends) and unique under ASCII folding, because
// every insertion goes through upsert_place.
Settings random_record(std::mt19937& rng) {
    // Both bounds are inclusive.
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    Settings s;
    // Kept within the limits because settings_text clamps: a value outside them would be written
    // differently and could not read back equal.
    s.opacity = static_cast<std::uint8_t>(pick(kMinOpacity, kMaxOpacity));
    s.vertical = pick(0, 1) == 1;
    s.screen_only = pick(0, 1) == 1;
    // The cast relies on the orders having the values 0 to 2. A new order needs a wider range here
    // to be covered.
    s.sort = static_cast<IconOrder>(pick(0, 2));
    // A 2 leaves the language absent, so records without a language line are tested as well.
    if (const int language = pick(0, 2); language < 2) {
        s.language = static_cast<Language>(language);
    }
    // Parts of display keys, chosen to include characters with a meaning elsewhere in the format:
    // the comma, the number sign, "place." itself, a blank and the ideographic space. An equals
    // sign or a line break must not be added, since such a key would not survive being written and
    // parsed.
    static const char* const pieces[] = {
        "\\\\.\\DISPLAY", "HDMI-",    "eDP",          "a", "Z", " ",     ".", ",", "#",
        "显示器",         "\xC3\x89", "\xE3\x80\x80", "0", "9", "place."};
    const int count = pick(0, 6);
    for (int i = 0; i < count; ++i) {
        // The first piece is one of the first three, none of which begins with white space.
        // Together with the digits added at the end, this keeps blanks away from both ends, where
        // the parser would trim them. The order of the list therefore matters.
        std::string key = pieces[pick(0, 2)];
        for (int n = pick(0, 4); n > 0; --n) {
            key += pieces[pick(0, std::size(pieces) - 1)];
        }
        key += std::to_string(pick(0, 99));
        // About one in four coordinates is the centre, one in four the i32 maximum, and the rest
        // are any 32-bit value. The branches all have to return the same type, because the return
        // type of the lambda is deduced.
        auto coordinate = [&] {
            switch (pick(0, 3)) {
                case 0:
                    return kCenterCoordinate;
                case 1:
                    return std::numeric_limits<std::int32_t>::max();
                default:
                    // The generator gives unsigned 32-bit numbers, and the cast maps the upper
                    // half to negative ones: 4294967256 becomes -40.
                    return static_cast<std::int32_t>(rng());
            }
        };
        // Drawn in statements of their own, because the order in which function arguments are
        // evaluated is not fixed and the sequence of random numbers would depend on it.
        const std::int32_t x = coordinate();
        const std::int32_t y = coordinate();
        // A key that equals an earlier one under folding updates that entry, so a record may end
        // up with fewer places than were drawn.
        upsert_place(s.places, key, x, y, static_cast<Placement>(pick(0, 4)));
    }
    return s;
}

TEST(SettingsRoundTrip, AnyRecordReadsBackEqual) {
    // The fixed seed makes a failure come back on the next run, and the failing text is printed
    // with it.
    std::mt19937 rng(20240611);
    for (int i = 0; i < 2000; ++i) {
        const Settings record = random_record(rng);
        const std::string text = settings_text(record);
        ASSERT_EQ(parse_settings(text), record) << text;
        // Applying the same file twice changes nothing further.
        Settings again = parse_settings(text);
        // The second pass meets places that already exist. They have to be updated where they are;
        // appending them would double the list and break the comparison.
        parse_settings(text, again);
        ASSERT_EQ(again, record) << text;
    }
}

}  // namespace
}  // namespace velora
