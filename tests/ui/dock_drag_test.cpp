/*
 * Drives dragging from the outside: a drag test sets the fake desktop's pointer and buttons, runs
 * frame steps, and reads the result from the docks, the settings and the list of saved settings. A
 * drag goes through settling, press, moves and release in that order, because the press has to
 * land on a dock that has finished growing under the pointer. The same path is checked for the
 * dock body, the opacity slider and the volume slider, which take different kinds of pointer
 * capture. The last tests call the snapping functions directly with plain numbers.
 */
#include "ui/dock_drag.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "dock_steps.h"
#include "layout/dock_layout.h"
#include "ui/frame_step.h"
#include "ui/visibility.h"

namespace velora {
namespace {

using namespace std::chrono_literals;
using test::item;

using test::kHighDpi;
using test::kPrimary;

// Not a testing::Test itself: the suites below add either Test or TestWithParam, and a Test base
// here would give each of them two.
class DragFixture : public test::DockSteps {
  protected:
    // Rests the pointer on the body 2 units inside its top-left (or, with from_right, its top-right)
    // corner until the dock has grown around it, then holds the left button down.
    void grab_body(std::size_t i, bool from_right = false) {
        // The point is a function of the layout because growth moves the corner. rest_on works it
        // out again in each of its rounds, where a fixed point could end up off the body.
        rest_on(i, [from_right](const DockLayout& l) {
            return PointF{from_right ? l.body.right() - 2.0F : l.body.x + 2.0F, l.body.y + 2.0F};
        });
        desktop.buttons.left = true;
        step();
        // An ASSERT in a helper returns from the helper alone. After a failed grab the calling
        // test runs on, so its later failures may just follow from this one.
        ASSERT_EQ(dock(i).pointer_capture.kind, PointerCaptureKind::DockDrag);
    }

    void release() {
        desktop.buttons.left = false;
        step();
    }

    // Compares the key exactly, so an entry whose letter case differs from the device name is not
    // found here. The test about letter case reads the entries by index for that reason.
    std::optional<PlaceEntry> place_of(std::size_t i) const {
        for (const PlaceEntry& e : state.settings.places) {
            if (e.display_key == state.docks.at(i).display.device_name) {
                return e;
            }
        }
        return std::nullopt;
    }

    // Where the body is on the screen and how big, as the window shows it now.
    struct Body {
        std::int32_t left, top, right, bottom;
    };
    Body body_on_screen(std::size_t i) {
        const DockLayout l = placed(i);
        // Right and bottom are exclusive, start plus size: a body flush with a work area that ends
        // at 1920 has right equal to 1920.
        return {l.body_screen_x, l.body_screen_y, l.body_screen_x + l.body_pixel_width,
                l.body_screen_y + l.body_pixel_height};
    }

    // Two tiles give a body of known length, 120 units, on which the size and limit checks below
    // depend.
    void add_tiles() { state.items = {item("exe:a"), item("exe:b")}; }
};

struct SnapCase {
    // Becomes the end of the test's name, so it may hold letters, digits and underscores and has
    // to be unique within its suite.
    const char* name;
    std::size_t dock;
    // Screen pixels, not dock units.
    platform::Point cursor;
    Placement expected;
};

class SnapTest : public DragFixture, public ::testing::TestWithParam<SnapCase> {};

TEST_P(SnapTest, DocksToTheNearestEdgeWithinTheSnapDistance) {
    const SnapCase& c = GetParam();
    add_tiles();
    settle();
    grab_body(c.dock);
    // A single step has to be enough: both the placement and the window position are read right
    // after it, with the button still held.
    move_to(c.cursor);
    EXPECT_EQ(dock(c.dock).placement, c.expected);

    // The window is already where the placement puts the body, inside the work area.
    const ScreenRect wa = dock(c.dock).display.work_area;
    const Body b = body_on_screen(c.dock);
    EXPECT_GE(b.left, wa.left);
    EXPECT_LE(b.right, wa.right);
    EXPECT_GE(b.top, wa.top);
    EXPECT_LE(b.bottom, wa.bottom);
    // The snapped edge must be flush, while the position along that edge follows the pointer. A
    // free body has no flush edge, so the four bounds above are its whole check.
    switch (c.expected) {
        case Placement::Left:
            EXPECT_EQ(b.left, wa.left);
            break;
        case Placement::Right:
            EXPECT_EQ(b.right, wa.right);
            break;
        case Placement::Top:
            EXPECT_EQ(b.top, wa.top);
            break;
        case Placement::Bottom:
            EXPECT_EQ(b.bottom, wa.bottom);
            break;
        case Placement::None:
            break;
    }
}

// Distance runs from the pointer, not the body, to the edge of the work area, and the limit itself
// still snaps: 1920 - 1892 = 28 goes right, 1920 - 1891 = 29 stays free. At scale 1.5 the reach is
// 42 pixels, so on the display starting at 1920 the last x that snaps left is 1962. In a corner
// the smaller distance wins and a tie goes to the side edge: {10, 1030} is 10 from both left and
// bottom. A pointer past the edge has a negative distance and still snaps.
INSTANTIATE_TEST_SUITE_P(
    Edges, SnapTest,
    ::testing::Values(SnapCase{"left_at_28", kPrimary, {28, 520}, Placement::Left},
                      SnapCase{"free_at_29_from_left", kPrimary, {29, 520}, Placement::None},
                      SnapCase{"right_at_28", kPrimary, {1892, 520}, Placement::Right},
                      SnapCase{"free_at_29_from_right", kPrimary, {1891, 520}, Placement::None},
                      SnapCase{"top_at_28", kPrimary, {960, 28}, Placement::Top},
                      SnapCase{"free_at_29_from_top", kPrimary, {960, 29}, Placement::None},
                      SnapCase{"bottom_at_28", kPrimary, {960, 1012}, Placement::Bottom},
                      SnapCase{"free_at_29_from_bottom", kPrimary, {960, 1011}, Placement::None},
                      SnapCase{"scale_1_5_left_at_42", kHighDpi, {1962, 520}, Placement::Left},
                      SnapCase{"scale_1_5_free_at_43", kHighDpi, {1963, 520}, Placement::None},
                      SnapCase{"scale_1_5_bottom_at_42", kHighDpi, {2880, 998}, Placement::Bottom},
                      SnapCase{"corner_tie_goes_left", kPrimary, {10, 10}, Placement::Left},
                      SnapCase{"corner_top_nearer", kPrimary, {10, 9}, Placement::Top},
                      SnapCase{"corner_left_nearer", kPrimary, {9, 10}, Placement::Left},
                      SnapCase{"top_right_tie_goes_right", kPrimary, {1910, 10}, Placement::Right},
                      SnapCase{"bottom_left_tie_goes_left", kPrimary, {10, 1030}, Placement::Left},
                      SnapCase{"bottom_left_bottom_nearer", kPrimary, {10, 1031}, Placement::Bottom},
                      SnapCase{"past_the_left_edge", kPrimary, {-300, 520}, Placement::Left}),
    [](const auto& info) { return std::string(info.param.name); });

struct SideCase {
    const char* name;
    std::size_t dock;
    platform::Point cursor;
    Placement expected;
    std::int32_t width;   // the vertical body: thickness 68 units
    std::int32_t height;  // two tiles: 2 x 44 + 8 + 2 x 12 = 120 units
    // Left edge of the body on the screen. For a dock on the right it is the work area's right
    // edge less the width, 1920 - 68 = 1852.
    std::int32_t x;
};

class SideEdgeTest : public DragFixture, public ::testing::TestWithParam<SideCase> {};

TEST_P(SideEdgeTest, ForcesTheVerticalSizeAndIsStoredForThatDisplay) {
    const SideCase& c = GetParam();
    add_tiles();
    settle();
    // Precondition: with the setting horizontal, the vertical body checked further down can come
    // from the side placement alone.
    ASSERT_FALSE(state.settings.vertical);
    grab_body(c.dock);
    move_to(c.cursor);
    ASSERT_EQ(dock(c.dock).placement, c.expected);
    // Taken while the button is still held, so comparing the stored entry with it shows that the
    // release keeps exactly what was on the screen.
    const DockLayout layout = placed(c.dock);
    EXPECT_TRUE(layout.vertical);
    EXPECT_EQ(layout.body_pixel_width, c.width);
    EXPECT_EQ(layout.body_pixel_height, c.height);
    EXPECT_EQ(layout.body_screen_x, c.x);
    // The forced orientation belongs to this dock's placement. Writing it to the shared setting
    // would turn the docks on the other displays as well.
    EXPECT_FALSE(state.settings.vertical);

    release();
    const std::optional<PlaceEntry> entry = place_of(c.dock);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->placement, c.expected);
    EXPECT_EQ(entry->x, c.x);
    EXPECT_EQ(entry->y, layout.body_screen_y);
    EXPECT_EQ(state.settings.places.size(), 1U);  // no other display was touched
    // The list was not cleared beforehand, so a size of one also shows that settling, pressing and
    // moving wrote nothing.
    ASSERT_EQ(saved.size(), 1U);
    EXPECT_EQ(saved.back().places, state.settings.places);
}

// At scale 1.5 the sizes are 68 x 1.5 = 102 and 120 x 1.5 = 180, and the right-hand body starts at
// 3840 - 102 = 3738.
INSTANTIATE_TEST_SUITE_P(
    Sides, SideEdgeTest,
    ::testing::Values(SideCase{"left", kPrimary, {5, 400}, Placement::Left, 68, 120, 0},
                      SideCase{"right", kPrimary, {1915, 400}, Placement::Right, 68, 120, 1920 - 68},
                      SideCase{"left_scale_1_5", kHighDpi, {1925, 400}, Placement::Left, 102, 180, 1920},
                      SideCase{
                          "right_scale_1_5", kHighDpi, {3835, 400}, Placement::Right, 102, 180, 3840 - 102}),
    [](const auto& info) { return std::string(info.param.name); });

class DragTest : public DragFixture, public ::testing::Test {};

TEST_F(DragTest, BodyFollowsThePointerFromWhereItWasGrabbed) {
    add_tiles();
    settle();
    grab_body(kPrimary);
    move_to({960, 500});
    ASSERT_EQ(dock(kPrimary).placement, Placement::None);
    const Body before = body_on_screen(kPrimary);
    const WindowBounds window_before = dock(kPrimary).window_rect;
    // The pointer sits 2 units inside the body's top-left corner, as when it was grabbed.
    EXPECT_EQ(before.left, 960 - 2);
    EXPECT_EQ(before.top, 500 - 2);

    // The grab offset is kept, so the body moves exactly as far as the pointer: 997 - 960 = 37 and
    // 477 - 500 = -23. The window must shift by the same amount, since the body keeps its place
    // inside it.
    move_to({997, 477});
    const Body after = body_on_screen(kPrimary);
    EXPECT_EQ(after.left - before.left, 37);
    EXPECT_EQ(after.top - before.top, -23);
    EXPECT_EQ(dock(kPrimary).window_rect.x - window_before.x, 37);
    EXPECT_EQ(dock(kPrimary).window_rect.y - window_before.y, -23);
    EXPECT_EQ(desktop.cursor_shape, platform::CursorShape::Move);
}

TEST_F(DragTest, BodyIsKeptInsideTheWorkArea) {
    add_tiles();
    settle();
    // Held 2 units inside the top-right corner: the body hangs left of and below the pointer.
    grab_body(kPrimary, true);
    // The pointer is 2 pixels inside the right edge, which puts that edge at 102, and a wider body
    // would start left of the screen. At 100 pixels the left edge is out of reach, so this is
    // limiting and not snapping.
    move_to({100, 500});
    EXPECT_EQ(dock(kPrimary).placement, Placement::None);
    EXPECT_EQ(body_on_screen(kPrimary).left, 0);

    // 1040 - 1000 = 40 is beyond the reach of 28, so the body stays free. Its top would be at 998,
    // which leaves too little room below, and it is pushed up.
    move_to({960, 1000});
    EXPECT_EQ(dock(kPrimary).placement, Placement::None);
    EXPECT_EQ(body_on_screen(kPrimary).bottom, 1040);

    move_to({30, 10});  // top edge within reach, the left edge not
    EXPECT_EQ(dock(kPrimary).placement, Placement::Top);
    EXPECT_EQ(body_on_screen(kPrimary).left, 0);
    EXPECT_EQ(body_on_screen(kPrimary).top, 0);
    EXPECT_EQ(dock(kPrimary).anchor, (DockAnchor{0, 0}));

    // The bottom is 30 pixels away and out of reach, so left wins. The vertical body is 120 high,
    // which limits its top to 1040 - 120 = 920.
    move_to({5, 1010});  // the left edge, low down: the vertical body would reach below the bottom
    EXPECT_EQ(dock(kPrimary).placement, Placement::Left);
    EXPECT_EQ(body_on_screen(kPrimary).bottom, 1040);

    // What is remembered is the limited position, not where the pointer would have put it.
    release();
    const std::optional<PlaceEntry> entry = place_of(kPrimary);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(*entry, (PlaceEntry{dock(kPrimary).display.device_name, 0, 1040 - 120, Placement::Left}));
}

TEST_F(DragTest, VerticalSettingKeepsTheVerticalBodyAtTopAndBottom) {
    add_tiles();
    // Set before settling, so the dock is already laid out vertically when it is grabbed. The left
    // and right edges force this shape, while here the top edge leaves the choice to the setting.
    state.settings.vertical = true;
    settle();
    grab_body(kPrimary);
    move_to({960, 5});
    ASSERT_EQ(dock(kPrimary).placement, Placement::Top);
    const DockLayout layout = placed(kPrimary);
    EXPECT_EQ(layout.body_pixel_width, 68);
    EXPECT_EQ(layout.body_pixel_height, 120);
}

TEST_F(DragTest, TheFileIsWrittenOnceAtTheEndOfTheDrag) {
    add_tiles();
    settle();
    saved.clear();
    grab_body(kPrimary);
    // The path goes free, left, free, right, top and free again, so the placement changes several
    // times during the drag and each change must stay unwritten.
    for (const platform::Point p : std::vector<platform::Point>{
             {960, 500}, {10, 500}, {700, 300}, {1915, 200}, {1200, 20}, {800, 600}}) {
        move_to(p);
    }
    EXPECT_TRUE(saved.empty());
    // Read before the release, which has to store the place of the last move without shifting it.
    const DockAnchor anchor = dock(kPrimary).anchor;
    release();
    ASSERT_EQ(saved.size(), 1U);
    ASSERT_EQ(saved[0].places.size(), 1U);
    EXPECT_EQ(saved[0].places[0],
              (PlaceEntry{dock(kPrimary).display.device_name, anchor.x, anchor.y, Placement::None}));
    EXPECT_FALSE(dock(kPrimary).pointer_capture.active());
    // Later steps must not take the change as still pending and write it a second time.
    settle();
    EXPECT_EQ(saved.size(), 1U);
}

TEST_F(DragTest, AnExistingEntryForTheDisplayIsUpdatedWhateverItsLetterCase) {
    // The display is named with capitals and the first key is not. A lookup that minds letter case
    // would add a third entry, which the size check below catches, and the entry of the other
    // display must stay as it is.
    state.settings.places = {PlaceEntry{"\\\\.\\display1", 5, 5, Placement::Top},
                             PlaceEntry{"\\\\.\\DISPLAY3", 7, 7, Placement::Right}};
    add_tiles();
    settle();
    grab_body(kPrimary);
    move_to({5, 300});
    release();
    ASSERT_EQ(state.settings.places.size(), 2U);
    EXPECT_EQ(state.settings.places[0].placement, Placement::Left);
    EXPECT_EQ(state.settings.places[0].x, 0);
    EXPECT_EQ(state.settings.places[1], (PlaceEntry{"\\\\.\\DISPLAY3", 7, 7, Placement::Right}));
}

struct ThresholdCase {
    const char* name;
    // With no answer the limit is 8 pixels on each axis. Zero, negative and absurdly large answers
    // are expected to give the same limit.
    std::optional<platform::DragThreshold> reported;  // what the desktop answers
    // Each offset counts from the press and not from the move before it, so {30, 0} then {1, 0}
    // ends one pixel right of the press.
    std::vector<platform::Point> moves;               // offsets from the press, in order
    bool drags;                                       // the dock moved and its place is stored
};

class DragThresholdTest : public DragFixture, public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(DragThresholdTest, TheDockMovesAndIsStoredOnlyBeyondTheThreshold) {
    const ThresholdCase& c = GetParam();
    desktop.threshold = c.reported;
    add_tiles();
    settle();
    saved.clear();
    // Anchor and placement are read before the press but the window after it, because growing
    // under the pointer changes the window without being a drag.
    const DockAnchor anchor = dock(kPrimary).anchor;
    const Placement placement = dock(kPrimary).placement;
    const int reads = desktop.drag_threshold_reads;
    grab_body(kPrimary);
    EXPECT_EQ(desktop.drag_threshold_reads, reads + 1);      // asked once, at the press
    const WindowBounds window = dock(kPrimary).window_rect;  // grown around the resting pointer
    ASSERT_TRUE(desktop.cursor.has_value());
    const platform::Point press = *desktop.cursor;
    for (const platform::Point d : c.moves) {
        move_to({press.x + d.x, press.y + d.y});
    }
    release();
    EXPECT_FALSE(dock(kPrimary).pointer_capture.active());
    if (c.drags) {
        // A net move of one pixel is enough here, as when the pointer goes out by 30 and comes
        // back to 1.
        EXPECT_NE(dock(kPrimary).window_rect, window);
        ASSERT_TRUE(place_of(kPrimary).has_value());
        EXPECT_EQ(saved.size(), 1U);
        return;
    }
    EXPECT_EQ(dock(kPrimary).anchor, anchor);
    EXPECT_EQ(dock(kPrimary).placement, placement);
    EXPECT_EQ(dock(kPrimary).window_rect, window);
    EXPECT_FALSE(place_of(kPrimary).has_value());
    // Gives a delayed write time to appear before the list is checked.
    settle();
    EXPECT_TRUE(saved.empty());
    // Still the automatic place: centred on the display's work area.
    const Body b = body_on_screen(kPrimary);
    EXPECT_NEAR((b.left + b.right) / 2, 960, 1);
}

// The limit is inclusive and applies to each axis alone: {-8, 8} is still a click, {9, 0} is a
// drag. With limits 2 and 20, 19 down is a click and 3 right is a drag. A zero limit taken
// literally would make {5, 5} a drag, and one of 1 << 30 would make {40, 0} a click.
INSTANTIATE_TEST_SUITE_P(
    Clicks, DragThresholdTest,
    ::testing::Values(
        ThresholdCase{"still_click", std::nullopt, {}, false},
        ThresholdCase{"default_8_at_8", std::nullopt, {{8, 0}, {-8, 8}, {0, -8}}, false},
        ThresholdCase{"default_8_at_9", std::nullopt, {{9, 0}}, true},
        ThresholdCase{"default_8_up_at_9", std::nullopt, {{0, -9}}, true},
        ThresholdCase{"desktop_4_at_4", platform::DragThreshold{4, 4}, {{4, -4}}, false},
        ThresholdCase{"desktop_4_at_5", platform::DragThreshold{4, 4}, {{-5, 0}}, true},
        ThresholdCase{"per_axis_x_2_y_20_down_19", platform::DragThreshold{2, 20}, {{2, 19}}, false},
        ThresholdCase{"per_axis_x_2_y_20_right_3", platform::DragThreshold{2, 20}, {{3, 0}}, true},
        ThresholdCase{"zero_uses_the_default", platform::DragThreshold{0, 0}, {{5, 5}}, false},
        ThresholdCase{"negative_uses_the_default", platform::DragThreshold{-3, -3}, {{9, 0}}, true},
        ThresholdCase{"absurd_uses_the_default", platform::DragThreshold{1 << 30, 1 << 30}, {{40, 0}}, true},
        // Back inside the threshold after leaving it: still a drag, the dock is where it was left.
        ThresholdCase{"out_and_back", std::nullopt, {{30, 0}, {1, 0}}, true},
        ThresholdCase{"far_off_every_display", std::nullopt, {{1 << 30, 0}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DragTest, ABodyClickLeavesAnAutomaticDockWhereTheLayoutPutsIt) {
    add_tiles();
    settle();
    grab_body(kPrimary);
    release();
    ASSERT_FALSE(place_of(kPrimary).has_value());
    // The automatic position still follows the contents: more tiles re-centre the body.
    const Body before = body_on_screen(kPrimary);
    state.items.push_back(item("exe:c"));
    state.items.push_back(item("exe:d"));
    settle();
    const Body after = body_on_screen(kPrimary);
    // The body has to be wider first, otherwise an unchanged centre would prove nothing.
    EXPECT_GT(after.right - after.left, before.right - before.left);
    EXPECT_NEAR((after.left + after.right) / 2, (before.left + before.right) / 2, 1);
}

struct ReleaseCase {
    const char* name;
    std::optional<platform::Point> cursor;  // absent: the position cannot be read
};

class ReleaseOutsideTest : public DragFixture, public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(ReleaseOutsideTest, EndsTheCaptureAtTheNextStep) {
    add_tiles();
    settle();
    grab_body(kPrimary);
    move_to({900, 400});
    const DockAnchor anchor = dock(kPrimary).anchor;
    const Placement placement = dock(kPrimary).placement;
    // Button up and pointer gone from every dock window between two steps.
    desktop.cursor = GetParam().cursor;
    // The step sees the button up and the new pointer together. The drag must end where it was
    // last held: following the pointer would carry the dock away, and an unreadable pointer gives
    // no position to follow.
    release();
    // Covers every dock, so the capture cannot have passed to the one under the pointer on the
    // other display.
    for (const Dock& d : state.docks) {
        EXPECT_FALSE(d.pointer_capture.active());
    }
    EXPECT_EQ(dock(kPrimary).anchor, anchor);
    const std::optional<PlaceEntry> entry = place_of(kPrimary);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->x, anchor.x);
    EXPECT_EQ(entry->y, anchor.y);
    EXPECT_EQ(entry->placement, placement);
    EXPECT_EQ(saved.size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(Pointers, ReleaseOutsideTest,
                         ::testing::Values(ReleaseCase{"on_another_display", platform::Point{-960, 300}},
                                           ReleaseCase{"far_off_every_display", platform::Point{9000, -9000}},
                                           ReleaseCase{"unreadable", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DragTest, OpacitySliderAcrossItsRangeWritesOnce) {
    settle();
    open_panel(state, DockPanel::of(DockPanelKind::Settings));
    settle();
    saved.clear();
    const DockLayout layout = placed(kPrimary);
    ASSERT_TRUE(layout.settings.present);
    const SliderTrack track = layout.settings.opacity_track;
    const std::int32_t y = screen(kPrimary, {0, track.y}).y;
    // Starts and ends 8 units beyond the track. The press there still takes the slider, and the
    // value is held at 30 on one side and 100 on the other. The axes convert independently, so the
    // unused one can be 0.
    const std::int32_t from = screen(kPrimary, {track.x0 - 8, 0}).x;
    const std::int32_t to = screen(kPrimary, {track.x1 + 8, 0}).x;

    desktop.cursor = platform::Point{from, y};
    desktop.buttons.left = true;
    step();
    ASSERT_EQ(dock(kPrimary).pointer_capture.kind, PointerCaptureKind::OpacityDrag);
    std::vector<int> seen{state.settings.opacity};
    // The pointer advances one pixel per step, so a jump of more than one in the opacity would be
    // a value the slider cannot be set to.
    for (std::int32_t x = from + 1; x <= to; ++x) {
        move_to({x, y + (x % 2 == 0 ? 30 : -30)});  // off the track vertically: only x counts
        seen.push_back(state.settings.opacity);
    }
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(seen.front(), 30);
    EXPECT_EQ(seen.back(), 100);
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GE(seen[i], seen[i - 1]);
        EXPECT_LE(seen[i] - seen[i - 1], 1) << "a value was skipped at step " << i;
    }
    // The pointer spent the drag 30 pixels above or below the track, and the panel must stay open
    // all the same.
    EXPECT_EQ(dock(kPrimary).panel.kind, DockPanelKind::Settings);

    release();
    ASSERT_EQ(saved.size(), 1U);
    EXPECT_EQ(saved[0].opacity, 100);
    settle();
    EXPECT_EQ(saved.size(), 1U);
}

struct VolumeDragCase {
    const char* name;
    bool muted;
    float start;      // fraction of the track where the press lands
    std::int32_t dx;  // then the pointer moves this far, device pixels
    std::int32_t dy;
    // Whether the move, apart from the press, sends a SetVolume. If so, exactly one is expected.
    bool sends;
    bool muted_after;
};

class VolumeDragTest : public DragFixture, public ::testing::TestWithParam<VolumeDragCase> {};

TEST_P(VolumeDragTest, SendsOnlyRealChangesAndUnmutes) {
    const VolumeDragCase& c = GetParam();
    connect_monitor();
    MediaItem m = item("exe:player", PlaybackState::Audio, 0.5F);
    m.muted = c.muted;
    state.items = {m};
    settle();
    rest_on_tile(kPrimary, 0);
    click(true);
    ASSERT_TRUE(dock(kPrimary).panel.is_tile_card());
    const SliderTrack track = placed(kPrimary).card.volume_track;
    // The conversion to the screen cuts off fractions, so the added 0.5 picks the nearest pixel at
    // scale 1.
    const platform::Point pressed =
        screen(kPrimary, {track.x0 + c.start * (track.x1 - track.x0) + 0.5F, track.y});
    move_to(pressed);
    desktop.buttons.left = true;
    step();
    ASSERT_EQ(dock(kPrimary).pointer_capture.kind, PointerCaptureKind::VolumeDrag);
    // Reading the commands also empties the list, so what is read after the move comes from the
    // move alone.
    commands_sent();  // the press's own level
    // Read after the press, because the press already sets the level: an entry at 0.5 pressed at
    // 0.3 of the track is near 0.3 by now.
    const float level_before = state.items[0].volume;

    move_to({pressed.x + c.dx, pressed.y + c.dy});
    std::vector<float> sent;
    for (const MonitorCommand& cmd : commands_sent()) {
        if (const auto* v = std::get_if<SetVolume>(&cmd)) {
            sent.push_back(v->level);
        }
    }
    if (c.sends) {
        ASSERT_EQ(sent.size(), 1U);
        EXPECT_FLOAT_EQ(sent[0], state.items[0].volume);
        // The level must have moved by more than 0.004, so sending the old level again with a
        // rounding difference does not pass as a change.
        EXPECT_GT(std::fabs(sent[0] - level_before), 0.004F);
    } else {
        EXPECT_TRUE(sent.empty());
        EXPECT_FLOAT_EQ(state.items[0].volume, level_before);
    }
    EXPECT_EQ(state.items[0].muted, c.muted_after);
    EXPECT_TRUE(dock(kPrimary).panel.is_tile_card());
    // Even 40 pixels off the track, a held drag must not start the countdown that closes the card.
    EXPECT_FALSE(dock(kPrimary).panel_close_at.has_value());

    release();
    EXPECT_FALSE(dock(kPrimary).pointer_capture.active());
}

// At the low end, 20 pixels further left is still the lowest level, so nothing is sent and the
// entry stays muted. Moving 30 pixels right raises the level, and that same change unmutes it.
INSTANTIATE_TEST_SUITE_P(
    Cases, VolumeDragTest,
    ::testing::Values(VolumeDragCase{"off_the_track_vertically_sends_nothing", false, 0.3F, 0, 40, false,
                                     false},
                      VolumeDragCase{"thirty_pixels_right_sends", false, 0.3F, 30, 0, true, false},
                      VolumeDragCase{"muted_at_zero_dragged_up_unmutes", true, 0.0F, 30, 0, true, false},
                      VolumeDragCase{"muted_at_zero_stays_muted", true, 0.0F, -20, 0, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DragTest, AnEntryMutedDuringAVolumeDragIsUnmutedAtTheSameLevel) {
    connect_monitor();
    state.items = {item("exe:player", PlaybackState::Audio, 0.5F)};
    settle();
    rest_on_tile(kPrimary, 0);
    click(true);
    const SliderTrack track = placed(kPrimary).card.volume_track;
    const platform::Point pressed =
        screen(kPrimary, {track.x0 + 0.3F * (track.x1 - track.x0) + 0.5F, track.y});
    move_to(pressed);
    desktop.buttons.left = true;
    step();
    ASSERT_EQ(dock(kPrimary).pointer_capture.kind, PointerCaptureKind::VolumeDrag);
    commands_sent();
    const float level = state.items[0].volume;
    state.items[0].muted = true;  // muted elsewhere while the button is held
    // The pointer has not moved, so the level is the same, yet it is sent again because the entry
    // is muted while held above zero. Comparing the whole list shows that one SetVolume does it,
    // with no separate command to unmute.
    step();
    EXPECT_EQ(commands_sent(), std::vector<MonitorCommand>{MonitorCommand(SetVolume{"exe:player", level})});
    EXPECT_FALSE(state.items[0].muted);
    // The entry is unmuted now, so holding still must go back to sending nothing instead of
    // repeating the level in each step.
    step();
    EXPECT_TRUE(commands_sent().empty());
}

struct SnapDistanceCase {
    float scale;
    std::int32_t distance;
};

class SnapDistanceTest : public ::testing::TestWithParam<SnapDistanceCase> {};

TEST_P(SnapDistanceTest, ScalesWithTheDockAndNeverDropsBelowHalf) {
    EXPECT_EQ(snap_distance(GetParam().scale), GetParam().distance);
}

INSTANTIATE_TEST_SUITE_P(Scales, SnapDistanceTest,
                         ::testing::Values(SnapDistanceCase{1.0F, 28}, SnapDistanceCase{1.5F, 42},
                                           SnapDistanceCase{1.25F, 35}, SnapDistanceCase{0.5F, 14},
                                           SnapDistanceCase{0.1F, 14}, SnapDistanceCase{2.0F, 56}));

// At the smallest 32-bit value the distance to the opposite edge no longer fits: 1920 +
// 2147483648. Wrapped around it would turn negative and look like a very near edge.
TEST(SnapPlacementTest, APointerFarOffTheDisplayDoesNotWrapAround) {
    const ScreenRect wa{0, 0, 1920, 1040};
    EXPECT_EQ(snap_placement({std::numeric_limits<std::int32_t>::max(), 500}, wa, 28), Placement::Right);
    EXPECT_EQ(snap_placement({std::numeric_limits<std::int32_t>::min(), 500}, wa, 28), Placement::Left);
    EXPECT_EQ(snap_placement({900, std::numeric_limits<std::int32_t>::min()}, wa, 28), Placement::Top);
}

TEST(SnapPlacementTest, EqualLeftAndRightDistancesGoLeftAndANearerBottomWins) {
    // The area is narrower than twice the reach, so both sides can be near at once: x 20 is 20
    // from each. At y 1030 the bottom is 10 away and wins, and at y 1020 it is 20 away and ties
    // with both.
    const ScreenRect narrow{0, 0, 40, 1040};
    EXPECT_EQ(snap_placement({20, 500}, narrow, 28), Placement::Left);
    EXPECT_EQ(snap_placement({20, 1030}, narrow, 28), Placement::Bottom);
    EXPECT_EQ(snap_placement({20, 1020}, narrow, 28), Placement::Left);  // bottom as near: the earlier edge
}

}  // namespace
}  // namespace velora
