/*
 * Checks that lay_out_dock reuses the layout it made while its inputs stay the same and computes a
 * new one once an input changes. A World holds those inputs, and each table entry alters it after
 * a first layout has been made. The next result is compared with one built directly through
 * place_dock and layout_tooltip, and a measure that counts its calls shows whether a repeated
 * request did the work again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "layout/dock_layout.h"
#include "layout_fixtures.h"

namespace velora {
namespace {

using test::at;

// Counts what it is asked, so a test sees whether a layout was computed or taken as kept.
class CountingMeasure final : public platform::TextMeasure {
  public:
    // Width depends on the byte count alone, so "A title of some length", 22 bytes, measures 154.
    // Two instances therefore agree, which lets layouts made with different measures be compared
    // for equality.
    float text_width(std::string_view utf8, float, bool, platform::TextLanguage, float) override {
        ++asked;
        return 7.0F * static_cast<float>(utf8.size());
    }
    int asked = 0;
};

struct World {
    Dock dock = test::full_hd_dock(Placement::Bottom);
    bool vertical = false;
    std::optional<Language> language = Language::English;
    platform::Instant now = at(1);
    CountingMeasure measure;

    // The hovered index, its key and the visible flag are set together so that a tooltip is laid
    // out, which gives the measure text to count.
    World() {
        dock.tiles = test::numbered_items(10);
        dock.tiles[3].title = "A title of some length";
        dock.hovered_tile = 3;
        dock.hover_key = dock.tiles[3].key;
        dock.tooltip_visible = true;
    }

    // Goes round lay_out_dock and whatever it keeps, so the result depends on the current fields
    // alone. The dock has to be placed first, since layout_tooltip works on the placed layout.
    DockLayout fresh() const {
        DockLayout layout = place_dock(dock, dock.panel, vertical);
        layout_tooltip(dock, layout, language, now, &measure_for_fresh);
        return layout;
    }

    // The fresh layout measures with a measure of its own, so it never disturbs the count.
    mutable CountingMeasure measure_for_fresh;
};

struct ChangeCase {
    // Also serves as the suffix of the test's name, where GoogleTest accepts only letters, digits
    // and underscores and requires each to be unique.
    const char* what;
    std::function<void(World&)> change;
    // GoogleTest finds this by argument-dependent lookup and prints the label in failure messages,
    // as a std::function has no readable form.
    friend void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.what; }
};

class KeptLayoutTest : public ::testing::TestWithParam<ChangeCase> {};

// After any change to what a layout depends on, the kept layout is the one computed afresh, and
// the window rectangle follows it; asked again with nothing changed, it is taken as kept.
TEST_P(KeptLayoutTest, FollowsEveryInputAndIsKeptWhileNothingChanges) {
    World w;
    (void)lay_out_dock(w.dock, w.vertical, w.language, w.now, &w.measure);
    // A layout has already been made for the unchanged World, so a change that went unnoticed
    // would bring back the old one.
    GetParam().change(w);

    const DockLayout expected = w.fresh();
    w.measure.asked = 0;
    const DockLayout first = lay_out_dock(w.dock, w.vertical, w.language, w.now, &w.measure);
    EXPECT_EQ(first, expected);
    // lay_out_dock also writes the window rectangle into the dock, and it must match the new
    // layout rather than the previous one.
    EXPECT_EQ(w.dock.window_rect, dock_window_rect(expected, w.dock.scale));

    // The repeat is compared with this count rather than with zero, because the first call may
    // itself have had to measure.
    const int asked = w.measure.asked;
    const DockLayout again = lay_out_dock(w.dock, w.vertical, w.language, w.now, &w.measure);
    EXPECT_EQ(again, expected);
    EXPECT_EQ(w.measure.asked, asked) << "laid out again with nothing changed";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, KeptLayoutTest,
    ::testing::Values(
        ChangeCase{"nothing", [](World&) {}},
        ChangeCase{"activity_of_an_edge_dock", [](World& w) { w.dock.activity = 0.4F; }},
        ChangeCase{"scroll", [](World& w) { w.dock.scroll = 2; }},
        ChangeCase{"a_tile_more", [](World& w) { w.dock.tiles.push_back(test::item("demo:new", "new")); }},
        ChangeCase{"fewer_tiles_than_slots", [](World& w) { w.dock.tiles.resize(4); }},
        ChangeCase{"hovered_tile_title",
                   [](World& w) { w.dock.tiles[3].title = "Another, much longer title here"; }},
        ChangeCase{"hover_moves",
                   [](World& w) {
                       // Index and key move together; a key that no longer matches the hovered
                       // tile is a case of its own.
                       w.dock.hovered_tile = 5;
                       w.dock.hover_key = w.dock.tiles[5].key;
                   }},
        ChangeCase{"hovered_key_gone", [](World& w) { w.dock.tiles[3].key = "demo:other"; }},
        ChangeCase{"tooltip_hidden", [](World& w) { w.dock.tooltip_visible = false; }},
        ChangeCase{"settings_panel", [](World& w) { w.dock.panel = DockPanel::of(DockPanelKind::Settings); }},
        ChangeCase{"tile_card", [](World& w) { w.dock.panel = DockPanel::tile_card(w.dock.tiles[2].key); }},
        ChangeCase{"card_tile_moves",
                   [](World& w) {
                       // The card names its tile by key. Laying out before the swap means a layout
                       // is kept with that tile at index 2, and the next one has to find it at
                       // index 6.
                       w.dock.panel = DockPanel::tile_card(w.dock.tiles[2].key);
                       (void)lay_out_dock(w.dock, w.vertical, w.language, w.now, &w.measure);
                       std::swap(w.dock.tiles[2], w.dock.tiles[6]);
                   }},
        ChangeCase{"card_tile_gains_a_media_session",
                   [](World& w) {
                       w.dock.panel = DockPanel::tile_card(w.dock.tiles[2].key);
                       (void)lay_out_dock(w.dock, w.vertical, w.language, w.now, &w.measure);
                       // The panel and the tile's key stay as they were, so only the tile's own
                       // data tells that the card's layout is out of date.
                       w.dock.tiles[2].aumid = "app.id";
                   }},
        ChangeCase{"hovered_tile_cover",
                   [](World& w) { w.dock.tiles[3].cover = std::make_shared<const CoverArt>(); }},
        ChangeCase{"card_tile_scrolled_away",
                   [](World& w) {
                       w.dock.panel = DockPanel::tile_card(w.dock.tiles[0].key);
                       (void)lay_out_dock(w.dock, w.vertical, w.language, w.now, &w.measure);
                       w.dock.scroll = 3;
                   }},
        ChangeCase{"toast",
                   [](World& w) {
                       w.dock.toast = Toast{"Notice", std::string("Detail"), at(3)};
                   }},
        ChangeCase{"toast_text",
                   [](World& w) {
                       w.dock.toast = Toast{"Notice", std::nullopt, at(3)};
                       (void)lay_out_dock(w.dock, w.vertical, w.language, w.now, &w.measure);
                       // Only the text changes; the toast is present before and after, with the
                       // same expiry.
                       w.dock.toast->title = "A longer notice than the first one";
                   }},
        ChangeCase{"toast_expires",
                   [](World& w) {
                       w.dock.toast = Toast{"Notice", std::nullopt, at(2)};
                       (void)lay_out_dock(w.dock, w.vertical, w.language, w.now, &w.measure);
                       // Nothing in the dock changes here. Time alone passes the expiry, from 1 to
                       // 2.5 with the toast ending at 2, so a kept layout cannot be judged by the
                       // dock's fields only.
                       w.now = at(2.5);
                   }},
        ChangeCase{"placement", [](World& w) { w.dock.placement = Placement::Left; }},
        ChangeCase{"free_dock_anchor",
                   [](World& w) {
                       // The anchor is set along with a free placement, so the case covers both
                       // inputs at once.
                       w.dock.placement = Placement::None;
                       w.dock.anchor = DockAnchor{-500, 5000};  // clamped onto the work area
                   }},
        ChangeCase{"work_area", [](World& w) { w.dock.display.work_area.bottom -= 300; }},
        ChangeCase{"scale", [](World& w) { w.dock.scale = 1.5F; }},
        ChangeCase{"vertical_setting",
                   [](World& w) {
                       w.dock.placement = Placement::None;
                       w.vertical = true;
                   }},
        ChangeCase{"language", [](World& w) { w.language = Language::Chinese; }}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.what); });

// The measure is part of what a layout depends on: a layout made without one is not kept for a
// caller that measures.
TEST(KeptLayout, AnotherMeasureLaysOutAgain) {
    World w;
    // Without a measure the text widths are estimated, and this layout is the one on hand when the
    // measuring call arrives.
    const DockLayout estimated = lay_out_dock(w.dock, w.vertical, w.language, w.now, nullptr);
    w.measure.asked = 0;
    const DockLayout measured = lay_out_dock(w.dock, w.vertical, w.language, w.now, &w.measure);
    EXPECT_GT(w.measure.asked, 0);
    EXPECT_EQ(measured, w.fresh());
    // Guards the test itself: if the estimate happened to equal the measured tooltip, the equality
    // above could not tell the two layouts apart.
    EXPECT_NE(measured.tooltip, estimated.tooltip);
}

}  // namespace
}  // namespace velora
