/*
 * Checks how rebuild_dock_tiles turns a media snapshot into the tiles of two docks: which dock
 * receives an item, in what order the tiles stand, and when a dock is marked dirty. A test often
 * rebuilds once for a baseline and again with changed input, so what the docks hold after the
 * first call takes part in the second. Field changes, screen filtering and ordering run as
 * parameter tables, while freezing under the pointer has a fixture that gives the first dock a
 * window. The closing tests call tiles_equal, avatar_index and fallback_hue directly.
 */
#include "layout/dock_tiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "layout_fixtures.h"

namespace velora {
namespace {

using test::item;

// Keeps tile order and duplicate keys, so one comparison with a literal list checks order, count
// and membership together.
std::vector<std::string> keys_of(const Dock& dock) {
    std::vector<std::string> keys;
    for (const MediaItem& m : dock.tiles) {
        keys.push_back(m.key);
    }
    return keys;
}

// Two side-by-side displays, the primary on the left; the cursor parked far away.
class TilesTest : public ::testing::Test {
  protected:
    // The second display starts at x = 1920, exactly where the first ends, so a centre on that
    // shared edge has to be assigned to one of them. Tests rely on index 0 being the primary.
    void SetUp() override {
        docks.push_back(test::dock_on(test::display({0, 0, 1920, 1080}, true)));
        docks.push_back(test::dock_on(test::display({1920, 0, 3840, 1080}, false)));
    }

    // Acts on the same docks and scratch at each call, so a later call sees the tiles left by an
    // earlier one. The default options leave the screen filter off and order by playback state; a
    // test of freezing has to pass its own cursor position.
    void rebuild(const MediaSnapshot& items, TileOptions options = {}, const IconHueLookup& hue = {},
                 std::int32_t cx = -100000, std::int32_t cy = -100000) {
        rebuild_dock_tiles(scratch, docks, items, options, hue, cx, cy);
    }

    // Called between the baseline rebuild and the one under test; otherwise a flag raised by the
    // baseline would be mistaken for a change.
    void clear_dirty() {
        for (Dock& d : docks) {
            d.dirty = false;
        }
    }

    std::vector<Dock> docks;
    TileScratch scratch;
};

TEST_F(TilesTest, EmptySnapshotEmptiesDocksAndMarksOnlyThoseThatHadTiles) {
    rebuild({item("exe:a", "a")});
    // Emptied by hand so that the empty snapshot changes nothing for this dock, while the first
    // goes from one tile to none.
    docks[1].tiles.clear();
    clear_dirty();
    rebuild({});
    EXPECT_TRUE(docks[0].tiles.empty());
    EXPECT_TRUE(docks[0].dirty);
    EXPECT_FALSE(docks[1].dirty);
}

TEST_F(TilesTest, IdenticalSnapshotLeavesDocksClean) {
    const MediaSnapshot items{item("exe:a", "a"), item("exe:b", "b", PlaybackState::Paused)};
    rebuild(items);
    clear_dirty();
    rebuild(items);
    EXPECT_FALSE(docks[0].dirty);
    EXPECT_FALSE(docks[1].dirty);
}

struct DataChange {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*change)(MediaItem&);
};

class TileDataChangeTest : public TilesTest, public ::testing::WithParamInterface<DataChange> {};

TEST_P(TileDataChangeTest, AnyFieldChangeMarksDirtyWithOrderUnchanged) {
    MediaSnapshot items{item("exe:a", "a"), item("exe:b", "b")};
    // Ordering by name keeps "b" at index 1 even when its playback state changes, so the dirty
    // flag can only come from comparing the tile's fields, not from a move.
    const TileOptions by_name{false, IconOrder::Name};
    rebuild(items, by_name);
    clear_dirty();
    GetParam().change(items[1]);
    rebuild(items, by_name);
    EXPECT_TRUE(docks[0].dirty) << GetParam().what;
    // The dock must also hold the new data; raising the flag over a stale tile would not be
    // enough.
    EXPECT_EQ(docks[0].tiles[1], items[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, TileDataChangeTest,
    ::testing::Values(DataChange{"volume", [](MediaItem& m) { m.volume = 0.5F; }},
                      DataChange{"state", [](MediaItem& m) { m.state = PlaybackState::Video; }},
                      DataChange{"title", [](MediaItem& m) { m.title = "Song"; }},
                      DataChange{"window_rect",
                                 [](MediaItem& m) {
                                     m.window_rect = ScreenRect{1, 2, 3, 4};
                                 }},
                      DataChange{"muted", [](MediaItem& m) { m.muted = true; }},
                      DataChange{"exe_path", [](MediaItem& m) { m.exe_path = "C:\\a.exe"; }}));

// Both flags may be false: a window with a real position outside both displays is shown nowhere,
// whereas a minimised window or one without a position goes to the primary dock.
struct ScreenCase {
    const char* what;
    std::optional<ScreenRect> window_rect;
    bool on_first;
    bool on_second;
};

class ScreenFilterTest : public TilesTest, public ::testing::WithParamInterface<ScreenCase> {};

// With the filter on, the midpoint of the window decides, not how much of it overlaps. Edges 1800
// and 2400 give x = 2100, on the second display; 1000 and 2000 give 1500, on the first.
TEST_P(ScreenFilterTest, ItemGoesToTheDisplayHoldingItsCentre) {
    MediaItem m = item("exe:a", "a");
    m.window_rect = GetParam().window_rect;
    rebuild({m}, TileOptions{true, IconOrder::Playback});
    EXPECT_EQ(docks[0].tiles.size(), GetParam().on_first ? 1U : 0U) << GetParam().what;
    EXPECT_EQ(docks[1].tiles.size(), GetParam().on_second ? 1U : 0U) << GetParam().what;
}

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Left and top edges are inclusive, right and bottom exclusive: (1820 + 2020) / 2 = 1920 belongs
// to the second display, and (1000 + 1160) / 2 = 1080 is below both. One far-off coordinate, left
// or top, is enough to count as minimised, but -29999 is still a position and its centre hits no
// display. For edges -3 and 2 the sum -1 halves to 0, which is on the first display; rounding down
// would give -1 and lose the item.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenFilterTest,
    ::testing::Values(
        ScreenCase{"inside the first", ScreenRect{100, 100, 500, 500}, true, false},
        ScreenCase{"straddling, centre on the second", ScreenRect{1800, 100, 2400, 500}, false, true},
        ScreenCase{"straddling, centre on the first", ScreenRect{1000, 100, 2000, 500}, true, false},
        ScreenCase{"centred exactly on the shared edge", ScreenRect{1820, 100, 2020, 500}, false, true},
        ScreenCase{"centred on the bottom edge", ScreenRect{100, 1000, 300, 1160}, false, false},
        ScreenCase{"minimised window", ScreenRect{-32000, -32000, -31840, -31972}, true, false},
        ScreenCase{"minimised, only the top far off", ScreenRect{100, -32000, 300, -31970}, true, false},
        ScreenCase{"minimised, only the left far off", ScreenRect{-32000, 100, -31840, 500}, true, false},
        ScreenCase{"left at the limit is still a position", ScreenRect{-29999, 100, -29000, 500}, false,
                   false},
        ScreenCase{"no window position", std::nullopt, true, false},
        ScreenCase{"negative centre truncates toward zero", ScreenRect{-3, 10, 2, 20}, true, false}));

// The two horizontal edges add up to nearly twice kMax, beyond 32 bits, so halving a 32-bit sum
// would go wrong. The true centre, kMax - 1000, lies inside the display moved out there.
TEST_F(TilesTest, CentreOfAWindowFarOutIsComputedWithoutOverflow) {
    docks[1].display.monitor_rect = {kMax - 2000, 0, kMax, 1080};
    MediaItem m = item("exe:a", "a");
    m.window_rect = ScreenRect{kMax - 1500, 100, kMax - 500, 200};
    rebuild({m}, TileOptions{true, IconOrder::Playback});
    EXPECT_EQ(docks[1].tiles.size(), 1U);
}

TEST_F(TilesTest, MinimisedWindowIsShownNowhereWithoutAPrimaryDock) {
    // The second dock is already non-primary, so clearing this flag leaves no dock for a minimised
    // window to fall back to.
    docks[0].display.primary = false;
    MediaItem m = item("exe:a", "a");
    m.window_rect = ScreenRect{-32000, -32000, -31840, -31972};
    rebuild({m}, TileOptions{true, IconOrder::Playback});
    EXPECT_TRUE(docks[0].tiles.empty());
    EXPECT_TRUE(docks[1].tiles.empty());
}

// The window's centre, x = 2200, is on the second display, yet with the filter off the first dock
// shows the item as well, and both docks have the same order.
TEST_F(TilesTest, ScreenFilterOffShowsEverythingEverywhere) {
    MediaItem m = item("exe:a", "a");
    m.window_rect = ScreenRect{2000, 100, 2400, 500};
    rebuild({m, item("exe:b", "b")});
    EXPECT_EQ(keys_of(docks[0]), (std::vector<std::string>{"exe:a", "exe:b"}));
    EXPECT_EQ(keys_of(docks[1]), keys_of(docks[0]));
}

struct OrderCase {
    const char* what;
    IconOrder order;
    MediaSnapshot items;
    // An item without an entry makes the lookup return nullopt, and the colour order then uses the
    // fallback hue of its name: "" at 199 comes before an icon hue of 200, and "a" at 262 after
    // it.
    std::map<std::string, float> hues;  // by key; missing means no icon
    std::vector<std::string> expected;
};

class TileOrderTest : public TilesTest, public ::testing::WithParamInterface<OrderCase> {};

// Ties go to the folded name and then to the key bytes, where "K:c" precedes "k:a" because upper
// case has lower byte values. Folding has to cover non-ASCII letters: "Émile" and "éclair" then
// share their first letter and "c" beats "m", while raw bytes would put "Émile" first. In the IEEE
// total order -0 precedes +0 and a positive NaN comes last, so even odd hues have a fixed place.
TEST_P(TileOrderTest, Orders) {
    const OrderCase& c = GetParam();
    // Capturing by reference is fine here, as the parameter outlives the rebuild that calls the
    // lookup.
    IconHueLookup hue = [&c](const MediaItem& m) -> std::optional<float> {
        auto found = c.hues.find(m.key);
        if (found == c.hues.end()) {
            return std::nullopt;
        }
        return found->second;
    };
    rebuild(c.items, TileOptions{false, c.order}, hue);
    EXPECT_EQ(keys_of(docks[0]), c.expected) << c.what;
}

// Names whose fallback hues are known: "" -> 199, "a" -> 262.
INSTANTIATE_TEST_SUITE_P(
    Cases, TileOrderTest,
    ::testing::Values(
        OrderCase{"playback: video, audio, non-media, paused",
                  IconOrder::Playback,
                  {item("k:p", "p", PlaybackState::Paused), item("k:n", "n", PlaybackState::NonMedia),
                   item("k:a", "a", PlaybackState::Audio), item("k:v", "v", PlaybackState::Video)},
                  {},
                  {"k:v", "k:a", "k:n", "k:p"}},
        OrderCase{"playback: equal states by name",
                  IconOrder::Playback,
                  {item("k:2", "zed"), item("k:1", "Alpha"), item("k:3", "mid", PlaybackState::Video)},
                  {},
                  {"k:3", "k:1", "k:2"}},
        OrderCase{"name: case folded",
                  IconOrder::Name,
                  {item("k:b", "Banana"), item("k:a", "apple")},
                  {},
                  {"k:a", "k:b"}},
        OrderCase{"name: a proper prefix first",
                  IconOrder::Name,
                  {item("k:1", "vlc player"), item("k:2", "VLC")},
                  {},
                  {"k:2", "k:1"}},
        OrderCase{"name: equal names by key bytes",
                  IconOrder::Name,
                  {item("k:b", "Same"), item("k:a", "same"), item("K:c", "SAME")},
                  {},
                  {"K:c", "k:a", "k:b"}},
        OrderCase{"name: non-ASCII letters folded fully",
                  IconOrder::Name,
                  {item("k:1", "Émile"), item("k:2", "éclair")},
                  {},
                  {"k:2", "k:1"}},
        OrderCase{"color: by icon hue",
                  IconOrder::Color,
                  {item("k:1", "x"), item("k:2", "y"), item("k:3", "z")},
                  {{"k:1", 300.0F}, {"k:2", 10.0F}, {"k:3", 120.0F}},
                  {"k:2", "k:3", "k:1"}},
        OrderCase{"color: no icon sorts by fallback hue",
                  IconOrder::Color,
                  {item("k:1", "a"), item("k:2", ""), item("k:3", "x")},
                  {{"k:3", 200.0F}},
                  {"k:2", "k:3", "k:1"}},
        OrderCase{"color: equal hues by name",
                  IconOrder::Color,
                  {item("k:1", "beta"), item("k:2", "Alpha")},
                  {{"k:1", 50.0F}, {"k:2", 50.0F}},
                  {"k:2", "k:1"}},
        OrderCase{"color: IEEE total order",
                  IconOrder::Color,
                  {item("k:nan", "a"), item("k:pos", "b"), item("k:neg", "c"), item("k:m5", "d"),
                   item("k:m10", "e")},
                  {{"k:nan", std::numeric_limits<float>::quiet_NaN()},
                   {"k:pos", 0.0F},
                   {"k:neg", -0.0F},
                   {"k:m5", -5.0F},
                   {"k:m10", -10.0F}},
                  {"k:m10", "k:m5", "k:neg", "k:pos", "k:nan"}}));

TEST_F(TilesTest, ColorOrderUsesTheHueOfTheLastItemWithTheSameKey) {
    // Duplicate keys break the snapshot contract; the order must still be deterministic.
    std::map<std::string, float> by_name{{"first", 300.0F}, {"second", 5.0F}, {"other", 100.0F}};
    // Looks up by name rather than key, so the two items sharing "k:dup" can report different
    // hues, 300 and 5.
    IconHueLookup hue = [&](const MediaItem& m) -> std::optional<float> { return by_name.at(m.name); };
    rebuild({item("k:dup", "first"), item("k:o", "other"), item("k:dup", "second")},
            TileOptions{false, IconOrder::Color}, hue);
    ASSERT_EQ(docks[0].tiles.size(), 3U);
    // Both duplicates sort with hue 5, that of the later one, ahead of "other" at 100. Had the
    // first item's 300 counted, "k:o" would lead.
    EXPECT_EQ(docks[0].tiles[0].key, "k:dup");
    EXPECT_EQ(docks[0].tiles[1].key, "k:dup");
    EXPECT_EQ(docks[0].tiles[2].key, "k:o");
}

TEST_F(TilesTest, LongListsSortStablyToo) {
    MediaSnapshot items;
    // Numbering from 100 gives all keys three digits, so their byte order matches their numeric
    // order; from 0, "k:10" would sort before "k:2".
    for (int i = 0; i < 30; ++i) {
        // Three names repeated; within a name the keys ascend, so stability shows in key order.
        items.push_back(item("k:" + std::to_string(100 + i), std::string(1, static_cast<char>('c' - i % 3))));
    }
    rebuild(items, TileOptions{false, IconOrder::Name});
    ASSERT_EQ(docks[0].tiles.size(), 30U);
    for (std::size_t i = 1; i < docks[0].tiles.size(); ++i) {
        const MediaItem& a = docks[0].tiles[i - 1];
        const MediaItem& b = docks[0].tiles[i];
        // The strict comparison of neighbours also fails if a tile was repeated in place of
        // another.
        EXPECT_TRUE(a.name < b.name || (a.name == b.name && a.key < b.key)) << i;
    }
}

// The first dock's window covers (100, 900)..(500, 1000).
class FrozenTilesTest : public TilesTest {
  protected:
    // The base SetUp has to run first, since it creates the docks. WindowBounds takes a width and
    // height after the corner, unlike ScreenRect, which takes right and bottom edges.
    void SetUp() override {
        TilesTest::SetUp();
        docks[0].window_rect = WindowBounds{100, 900, 400, 100};
    }
};

TEST_F(FrozenTilesTest, PointerOverDockKeepsPlacesAndAppendsNewcomers) {
    rebuild({item("k:v", "v", PlaybackState::Video), item("k:a", "a", PlaybackState::Audio)});
    // The audio app starts video, and a new video app appears: both would sort first.
    const MediaSnapshot next{item("k:a", "a", PlaybackState::Video), item("k:n", "n", PlaybackState::Video),
                             item("k:v", "v", PlaybackState::Video)};
    // The top left corner counts as inside, so the first dock is frozen: "k:v" and "k:a" keep
    // their places and "k:n" joins at the end. The second dock is not under the pointer and sorts
    // afresh.
    rebuild(next, {}, {}, 100, 900);
    EXPECT_EQ(keys_of(docks[0]), (std::vector<std::string>{"k:v", "k:a", "k:n"}));
    // Freezing holds places only; the tile's data is still refreshed.
    EXPECT_EQ(docks[0].tiles[1].state, PlaybackState::Video);
    EXPECT_EQ(keys_of(docks[1]), (std::vector<std::string>{"k:a", "k:n", "k:v"}));

    rebuild(next, {}, {}, 500, 900);  // right edge is outside
    EXPECT_EQ(keys_of(docks[0]), (std::vector<std::string>{"k:a", "k:n", "k:v"}));
}

TEST_F(FrozenTilesTest, FrozenDockDropsVanishedTiles) {
    rebuild({item("k:b", "b"), item("k:c", "c"), item("k:d", "d")});
    // (499, 999) is the last point inside the window. "k:c" goes, "k:b" and "k:d" keep their old
    // relative order, and "k:a" is appended although it sorts first.
    rebuild({item("k:a", "a"), item("k:d", "d"), item("k:b", "b")}, {}, {}, 499, 999);
    EXPECT_EQ(keys_of(docks[0]), (std::vector<std::string>{"k:b", "k:d", "k:a"}));
}

TEST_F(FrozenTilesTest, FrozenDockWhoseTilesAllVanishedTakesThePlainOrder) {
    rebuild({item("k:z", "z")});
    // No old tile survives to hold a place, so the newcomers appear in sorted order, not in the
    // order of the snapshot.
    rebuild({item("k:b", "b"), item("k:a", "a")}, {}, {}, 200, 950);
    EXPECT_EQ(keys_of(docks[0]), (std::vector<std::string>{"k:a", "k:b"}));
}

TEST_F(FrozenTilesTest, NoFreezeWithoutTilesOrWithoutAWindow) {
    rebuild({item("k:b", "b")});
    // With zero width the window contains no point, so even a cursor on its corner does not freeze
    // the dock.
    docks[0].window_rect.width = 0;
    rebuild({item("k:a", "a"), item("k:b", "b")}, {}, {}, 100, 900);
    EXPECT_EQ(keys_of(docks[0]), (std::vector<std::string>{"k:a", "k:b"}));
}

// An empty path differs from an absent one. NaN is unequal to itself, so a tile with a NaN volume
// does not even equal its own copy.
TEST(TilesEqual, ComparesEveryFieldIncludingOptionalPresence) {
    const MediaItem base = item("k:a", "a");
    MediaItem empty_path = base;
    empty_path.exe_path = "";
    MediaItem nan_volume = base;
    nan_volume.volume = std::nanf("");
    const std::vector<MediaItem> a{base};
    EXPECT_TRUE(tiles_equal(a, std::vector<MediaItem>{base}));
    EXPECT_FALSE(tiles_equal(a, std::vector<MediaItem>{empty_path}));
    EXPECT_FALSE(tiles_equal(a, std::vector<MediaItem>{base, base}));
    EXPECT_FALSE(tiles_equal(std::vector<MediaItem>{nan_volume}, std::vector<MediaItem>{nan_volume}));
    EXPECT_TRUE(tiles_equal({}, {}));
}

struct HueCase {
    const char* name;
    std::uint32_t index;
    float hue;
};

class FallbackHueTest : public ::testing::TestWithParam<HueCase> {};

// The leading space takes part in the hash: " vlc" gives index 2 and "vlc" index 4. Different
// names may share an index, and then the hue too, as "a" and "vlc" do.
TEST_P(FallbackHueTest, FnvOfTheUntrimmedName) {
    EXPECT_EQ(avatar_index(GetParam().name), GetParam().index);
    EXPECT_EQ(fallback_hue(GetParam().name), GetParam().hue);
}

// FNV-1a 32: "" = 0x811C9DC5, "a" = 0xE40C292C, " vlc" = 0x5C0C6552, "vlc" = 0xA31F5354.
INSTANTIATE_TEST_SUITE_P(Names, FallbackHueTest,
                         ::testing::Values(HueCase{"", 1, 199.0F}, HueCase{"a", 4, 262.0F},
                                           HueCase{" vlc", 2, 160.0F}, HueCase{"vlc", 4, 262.0F}));

}  // namespace
}  // namespace velora
