/*
 * Pins down the rules that media entries follow: the order of a snapshot, the form of the identity
 * keys, equality, and lookup by key. The tests build entries by hand and need no platform fakes.
 * Ordering folds the case of names but compares keys byte by byte, while equality and lookup are
 * exact, so two entries can tie on name and still be different.
 */
#include "media/media_item.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "support/case_name.h"

namespace velora {
namespace {

using test::PrintTo;

// Sets just the three fields that decide the order and leaves the rest at their defaults.
MediaItem entry(PlaybackState state, std::string name, std::string key) {
    MediaItem item;
    item.state = state;
    item.name = std::move(name);
    item.key = std::move(key);
    return item;
}

// Reduces a snapshot to its keys, so that a failed order check prints a short list.
std::vector<std::string> keys_of(const MediaSnapshot& items) {
    std::vector<std::string> keys;
    for (const auto& item : items) {
        keys.push_back(item.key);
    }
    return keys;
}

struct OrderCase {
    const char* what;
    MediaSnapshot entries;  // in the order the sources listed them
    // Keys must be unique within a case, because the test uses them both to identify entries and
    // to step through the permutations.
    std::vector<std::string> expected_keys;
};

class SnapshotOrder : public ::testing::TestWithParam<OrderCase> {};

// The result must not depend on the order in which the sources listed the entries. sort_snapshot
// and a plain sort with snapshot_less are both run on each permutation, so the two cannot drift
// apart.
TEST_P(SnapshotOrder, SortsToTheSameOrderWhateverTheInputOrder) {
    const OrderCase& c = GetParam();
    MediaSnapshot items = c.entries;
    // next_permutation visits all arrangements only when it starts from the sorted one, and it
    // needs the same comparison as this sort. Four entries give 24 rounds, after which it returns
    // false and the loop ends.
    std::sort(items.begin(), items.end(),
              [](const MediaItem& a, const MediaItem& b) { return a.key < b.key; });
    // Every permutation of the input gives the same snapshot.
    do {
        MediaSnapshot sorted = items;
        sort_snapshot(sorted);
        EXPECT_EQ(keys_of(sorted), c.expected_keys) << c.what;
        MediaSnapshot by_less = items;
        std::sort(by_less.begin(), by_less.end(), snapshot_less);
        EXPECT_EQ(keys_of(by_less), c.expected_keys) << c.what;
    } while (std::next_permutation(items.begin(), items.end(),
                                   [](const MediaItem& a, const MediaItem& b) { return a.key < b.key; }));
}

// The order goes by state rank, then lower-cased name, then raw key. "MUSIC" comes before "Music
// Player" as its prefix, and "mz" is last because u is below z. The byte 0xE9 is negative as a
// signed char and would land before "zz" if compared that way. Keys are not folded, so "exe:B"
// (0x42) precedes "exe:a" (0x61).
INSTANTIATE_TEST_SUITE_P(
    Cases, SnapshotOrder,
    ::testing::Values(
        OrderCase{"states rank video, audio, non-media, paused",
                  {entry(PlaybackState::Paused, "a", "exe:p"), entry(PlaybackState::Audio, "a", "exe:a"),
                   entry(PlaybackState::NonMedia, "a", "exe:n"), entry(PlaybackState::Video, "a", "exe:v")},
                  {"exe:v", "exe:a", "exe:n", "exe:p"}},
        OrderCase{"paused after non-media even when its name sorts first",
                  {entry(PlaybackState::Paused, "Aardvark", "exe:1"),
                   entry(PlaybackState::NonMedia, "Zebra", "exe:2")},
                  {"exe:2", "exe:1"}},
        OrderCase{
            "names equal ignoring case fall back to key bytes",
            {entry(PlaybackState::Audio, "Player", "exe:b"), entry(PlaybackState::Audio, "PLAYER", "exe:a"),
             entry(PlaybackState::Audio, "player", "aumid:c")},
            {"aumid:c", "exe:a", "exe:b"}},
        OrderCase{"an empty name sorts before every named entry",
                  {entry(PlaybackState::Audio, "a", "exe:1"), entry(PlaybackState::Audio, "", "exe:2")},
                  {"exe:2", "exe:1"}},
        OrderCase{"a proper prefix sorts first and names compare lower-cased",
                  {entry(PlaybackState::Video, "Music Player", "exe:1"),
                   entry(PlaybackState::Video, "MUSIC", "exe:2"), entry(PlaybackState::Video, "mz", "exe:3")},
                  {"exe:2", "exe:1", "exe:3"}},
        OrderCase{"bytes above 0x7F compare unsigned, after ASCII",
                  {entry(PlaybackState::Audio, "\xE9\x9F\xB3\xE4\xB9\x90", "exe:1"),
                   entry(PlaybackState::Audio, "zz", "exe:2")},
                  {"exe:2", "exe:1"}},
        OrderCase{"keys compare without lower-casing",
                  {entry(PlaybackState::Audio, "x", "exe:a"), entry(PlaybackState::Audio, "x", "exe:B")},
                  {"exe:B", "exe:a"}}),
    test::CaseName{});

// The ranks themselves are checked here, while the order cases above would pass with any
// increasing numbers.
TEST(SnapshotRank, MatchesTheStateTable) {
    EXPECT_EQ(snapshot_rank(PlaybackState::Video), 0);
    EXPECT_EQ(snapshot_rank(PlaybackState::Audio), 1);
    EXPECT_EQ(snapshot_rank(PlaybackState::NonMedia), 2);
    EXPECT_EQ(snapshot_rank(PlaybackState::Paused), 3);
}

// Each name is split into two literals because a and b are hex digits and would otherwise be taken
// into the escape before them.
TEST(SnapshotOrderUnicode, NamesAreLowerCasedBeyondAscii) {
    // "Éclair" lower-cases to "éclair" (C3 A9 ...), which sorts after "zeta"; ASCII-only folding
    // would leave "É" (C3 89) and still sort after "zeta", so compare against "é" directly.
    MediaSnapshot items = {entry(PlaybackState::Audio,
                                 "\xC3\x89"
                                 "b",
                                 "exe:1"),
                           entry(PlaybackState::Audio,
                                 "\xC3\xA9"
                                 "a",
                                 "exe:2")};
    // Folded, the names are "éb" and "éa", so exe:2 comes first. Without folding, the byte 0x89
    // would sort before 0xA9 and put exe:1 first.
    sort_snapshot(items);
    EXPECT_EQ(keys_of(items), (std::vector<std::string>{"exe:2", "exe:1"}));
}

struct KeyCase {
    const char* what;
    const char* input;
    const char* exe;
    const char* aumid;
};

class IdentityKeys : public ::testing::TestWithParam<KeyCase> {};

// The same input goes through both functions, which may differ only in the prefix they add.
TEST_P(IdentityKeys, PrefixPlusFullLowerCase) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(exe_key(c.input), c.exe);
    EXPECT_EQ(aumid_key(c.input), c.aumid);
}

// Lower-casing works on whole characters, not bytes: the Cyrillic Р changes from D0 A0 to D1 80,
// so even its first byte differs. Backslashes, spaces and punctuation stay as they are, and empty
// input gives the bare prefix.
INSTANTIATE_TEST_SUITE_P(Cases, IdentityKeys,
                         ::testing::Values(KeyCase{"executable path", "C:\\Program Files\\App\\App.EXE",
                                                   "exe:c:\\program files\\app\\app.exe",
                                                   "aumid:c:\\program files\\app\\app.exe"},
                                           KeyCase{"packaged app id", "Spotify.Spotify_zpdnekdrzrea0!Spotify",
                                                   "exe:spotify.spotify_zpdnekdrzrea0!spotify",
                                                   "aumid:spotify.spotify_zpdnekdrzrea0!spotify"},
                                           KeyCase{"letters beyond ASCII",
                                                   "D:\\\xC3\x89"
                                                   "DITEUR\\\xD0\x9F\xD0\xA0\xD0\x9E.exe",  // Cyrillic ПРО
                                                   "exe:d:\\\xC3\xA9"
                                                   "diteur\\\xD0\xBF\xD1\x80\xD0\xBE.exe",
                                                   "aumid:d:\\\xC3\xA9"
                                                   "diteur\\\xD0\xBF\xD1\x80\xD0\xBE.exe"},
                                           KeyCase{"empty", "", "exe:", "aumid:"}),
                         test::CaseName{});

// Gives each field that a mutation touches a value it can be changed from. The optional window,
// path and rectangle are present, since resetting an absent one would change nothing and the
// rectangle is dereferenced. The title is not empty, so clearing it makes a difference.
MediaItem full_item() {
    MediaItem item;
    item.window = 0x1234;
    item.key = "exe:c:\\a.exe";
    item.name = "A";
    item.title = "T";
    item.artist = "R";
    item.exe_path = "C:\\A.exe";
    item.aumid = "A.App";
    item.window_rect = ScreenRect{1, 2, 3, 4};
    item.volume = 0.5F;
    item.muted = true;
    item.controllable = true;
    item.has_volume = true;
    item.state = PlaybackState::Video;
    return item;
}

struct Mutation {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*change)(MediaItem&);
};

class ItemEquality : public ::testing::TestWithParam<Mutation> {};

TEST_P(ItemEquality, AnyFieldChangeMakesEntriesDiffer) {
    const MediaItem original = full_item();
    MediaItem changed = original;  // a clone: a deep copy
    // Without this check, an equality that was always false would pass the test.
    ASSERT_EQ(changed, original);
    GetParam().change(changed);
    EXPECT_NE(changed, original) << GetParam().what;
}

// Several changes are as small as they can be: name, artist and aumid change only in letter case,
// and the volume moves from 0.5 to 0.51. Equality therefore neither folds case, as the sort order
// does, nor rounds volumes.
INSTANTIATE_TEST_SUITE_P(
    Fields, ItemEquality,
    ::testing::Values(Mutation{"window", [](MediaItem& m) { m.window = 0x1235; }},
                      Mutation{"window absent", [](MediaItem& m) { m.window.reset(); }},
                      Mutation{"key", [](MediaItem& m) { m.key += "x"; }},
                      Mutation{"name", [](MediaItem& m) { m.name = "a"; }},
                      Mutation{"title", [](MediaItem& m) { m.title.clear(); }},
                      Mutation{"artist", [](MediaItem& m) { m.artist = "r"; }},
                      Mutation{"exe_path absent", [](MediaItem& m) { m.exe_path.reset(); }},
                      Mutation{"aumid", [](MediaItem& m) { m.aumid = "a.app"; }},
                      Mutation{"rect", [](MediaItem& m) { m.window_rect->bottom = 5; }},
                      Mutation{"volume", [](MediaItem& m) { m.volume = 0.51F; }},
                      Mutation{"muted", [](MediaItem& m) { m.muted = false; }},
                      Mutation{"controllable", [](MediaItem& m) { m.controllable = false; }},
                      Mutation{"has_volume", [](MediaItem& m) { m.has_volume = false; }},
                      Mutation{"state", [](MediaItem& m) { m.state = PlaybackState::Audio; }}),
    test::CaseName{});

// A path that is absent and one that is present but empty are separate states of the optional.
TEST(ItemEquality, AbsentAndEmptyExePathDiffer) {
    MediaItem a;
    MediaItem b;
    b.exe_path = "";
    EXPECT_NE(a, b);
}

// NaN is unequal to itself, and this carries over to the entry and to any snapshot that holds it.
// Code that looks for changes by comparing snapshots would see one each time.
TEST(ItemEquality, NanVolumeIsNeverEqualEvenToItself) {
    MediaItem a = full_item();
    a.volume = std::numeric_limits<float>::quiet_NaN();
    const MediaItem b = a;
    EXPECT_NE(a, b);
    EXPECT_NE(MediaSnapshot{a}, MediaSnapshot{b});
}

TEST(SnapshotEquality, SameLengthAndEqualEntriesAtEachPosition) {
    MediaItem a = full_item();
    MediaItem b = full_item();
    b.key = "exe:other";
    EXPECT_EQ((MediaSnapshot{a, b}), (MediaSnapshot{a, b}));
    // The same entries in another order are a different snapshot, so snapshots should be sorted
    // before they are compared.
    EXPECT_NE((MediaSnapshot{a, b}), (MediaSnapshot{b, a}));
    EXPECT_NE((MediaSnapshot{a, b}), (MediaSnapshot{a}));
}

// The lookup returns the address of the first exact match, so with a repeated key items[1] wins
// over items[2]. Letter case counts, and a bare prefix such as "exe:" matches nothing.
TEST(FindItem, TheEntryWithTheKeyExactly) {
    MediaSnapshot items(3);
    items[0].key = "exe:a";
    items[1].key = "exe:b";
    items[2].key = "exe:b";
    EXPECT_EQ(find_item(items, "exe:b"), &items[1]);
    EXPECT_EQ(find_item(items, "EXE:B"), nullptr);
    EXPECT_EQ(find_item(items, "exe:"), nullptr);
    EXPECT_EQ(find_item(MediaSnapshot{}, "exe:a"), nullptr);
    // The span covers only the first entry, so "exe:b" is not found although the full list holds
    // it.
    const std::span<const MediaItem> shown(items.data(), 1);
    EXPECT_EQ(find_item(shown, "exe:a"), &items[0]);
    EXPECT_EQ(find_item(shown, "exe:b"), nullptr);
}

}  // namespace
}  // namespace velora
