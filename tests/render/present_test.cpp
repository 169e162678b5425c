/*
 * Checks the way a dock gets from its state to its window's pixels. Three table-driven groups
 * cover the arithmetic on its own: opacity scaling, the fade factor and the bitmap size. The
 * PresentDockTest fixture then runs `present_dock` against a fake desktop at a fixed time; tests
 * read the pixels the desktop received when Cairo drew them, or the recorded calls when order or
 * text matters. CardInputsTest shares the fixture but stops at `frame_inputs`, before anything is
 * drawn.
 */
#include "render/present.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "pixels.h"
#include "platform/cairo/cairo_canvas.h"
#include "platform/fake/fake_desktop.h"
#include "platform/fake/recording_canvas.h"

namespace velora {
namespace {

using platform::Bitmap;
using platform::fake::CallKind;
using platform::fake::DrawCall;
using platform::fake::DrawOp;
using platform::fake::FakeDesktop;

// One premultiplied pixel before and after the pass, packed with alpha in the top byte.
struct OpacityCase {
    std::uint32_t in;
    float factor;
    std::uint32_t out;
};

class OpacityPassTest : public ::testing::TestWithParam<OpacityCase> {};

// Colour bytes must shrink together with alpha, or the pixel would no longer be valid
// premultiplied data. The second pixel starts at zero and shows that empty areas stay empty.
TEST_P(OpacityPassTest, ScalesEveryByteOfNonZeroPixels) {
    const OpacityCase& c = GetParam();
    Bitmap bmp = platform::blank_bitmap(2, 1);
    bmp.pixels[0] = c.in;
    apply_opacity(bmp, c.factor);
    EXPECT_EQ(bmp.pixels[0], c.out) << std::hex << bmp.pixels[0];
    EXPECT_EQ(bmp.pixels[1], 0U);
}

INSTANTIATE_TEST_SUITE_P(
    Pixels, OpacityPassTest,
    ::testing::Values(OpacityCase{0xFF1030FFU, 0.92F, 0xEB0E2CEBU},   // 255 -> 235, 16 -> 14, 48 -> 44
                      OpacityCase{0x30FF1010U, 0.92F, 0x2CEB0E0EU},   // every byte, alpha included
                      OpacityCase{0x00000001U, 0.5F, 0x00000000U},    // non-zero, so scaled (to zero)
                      OpacityCase{0xFF1030FFU, 0.999F, 0xFF1030FFU},  // nearly opaque: no pass
                      OpacityCase{0xFF1030FFU, 1.0F, 0xFF1030FFU},
                      OpacityCase{0xFFFFFFFFU, 0.0F, 0x0D0D0D0DU}));  // clamped to 0.05: L = 13

struct FactorCase {
    std::uint8_t opacity;
    float activity;
    float factor;
};

class AlphaFactorTest : public ::testing::TestWithParam<FactorCase> {};

// The factor runs from the idle opacity at activity 0 to fully opaque at activity 1. With opacity
// 92 and activity 0.5 it is 0.92 + 0.08 * 0.5 = 0.96.
TEST_P(AlphaFactorTest, IdleOpacityBlendsWithActivity) {
    const FactorCase& c = GetParam();
    EXPECT_NEAR(dock_alpha_factor(c.opacity, c.activity), c.factor, 1e-6);
}

// The edge cases fix the limits: opacity 20 is raised to 0.30, activity 2 and -1 act as 1 and 0,
// and a NaN activity counts as idle.
INSTANTIATE_TEST_SUITE_P(Levels, AlphaFactorTest,
                         ::testing::Values(FactorCase{92, 0.0F, 0.92F}, FactorCase{92, 1.0F, 1.0F},
                                           FactorCase{92, 0.5F, 0.96F}, FactorCase{20, 0.0F, 0.30F},
                                           FactorCase{100, 0.0F, 1.0F}, FactorCase{30, 2.0F, 1.0F},
                                           FactorCase{30, -1.0F, 0.30F}, FactorCase{92, NAN, 0.92F}));

struct ExtentCase {
    float units;
    float scale;
    std::int32_t pixels;
};

class BitmapExtentTest : public ::testing::TestWithParam<ExtentCase> {};

// Rounding up keeps a partly covered last pixel: 100.2 units at scale 1 need 101 pixels. Zero,
// negative and NaN sizes still give one pixel, and 3e9 stops at the largest 32-bit integer instead
// of overflowing.
TEST_P(BitmapExtentTest, CeilingAtLeastOneSaturated) {
    EXPECT_EQ(bitmap_extent(GetParam().units, GetParam().scale), GetParam().pixels);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BitmapExtentTest,
                         ::testing::Values(ExtentCase{100.0F, 1.5F, 150}, ExtentCase{100.2F, 1.0F, 101},
                                           ExtentCase{0.0F, 2.0F, 1}, ExtentCase{-5.0F, 1.0F, 1},
                                           ExtentCase{3e9F, 1.0F, 2147483647}, ExtentCase{NAN, 1.0F, 1}));

MediaItem tile(std::string key, std::string name, PlaybackState state) {
    MediaItem m;
    m.key = std::move(key);
    m.name = std::move(name);
    // Reads `m.name`, since the parameter `name` has already been moved from.
    m.title = "Title of " + m.name;
    m.state = state;
    return m;
}

class PresentDockTest : public ::testing::Test {
  protected:
    PresentDockTest() {
        desktop.displays = FakeDesktop::three_displays();
        settings.language = Language::English;
    }

    // The window is created first because the dock keeps its handle, and the 1 x 1 bounds are only
    // a placeholder until a frame is presented. Tiles get keys "demo:0", "demo:1" and so on, and
    // cycle through the four playback states.
    Dock make(std::size_t display_index, std::size_t tiles, Placement placement = Placement::None) {
        const auto window = desktop.create_dock_window(WindowBounds{0, 0, 1, 1});
        Dock dock = make_dock(desktop.displays[display_index], *window, DockAnchor{}, placement, now);
        const PlaybackState states[] = {PlaybackState::Audio, PlaybackState::Video, PlaybackState::Paused,
                                        PlaybackState::NonMedia};
        for (std::size_t i = 0; i < tiles; ++i) {
            dock.tiles.push_back(
                tile("demo:" + std::to_string(i), "App " + std::to_string(i), states[i % 4]));
        }
        return dock;
    }

    // Passes a pointer to the fixture's settings, so a test must change `settings` before it
    // presents.
    PresentSettings present() const { return PresentSettings{&settings, false, std::nullopt}; }

    FakeDesktop desktop;
    Settings settings;
    platform::cairo::CairoCanvasFactory cairo;
    // A fixed instant, well after the clock's epoch, makes expiry checks independent of real time
    // and leaves room for moments in the past.
    platform::Instant now = platform::Instant{} + std::chrono::seconds(100);
};

// Nothing but the body and its shadows may cover a dock without panel, tooltip or glow; inside the
// body everything is nearly opaque.
TEST_F(PresentDockTest, NonOpaqueAreaMatchesLayoutRectangles) {
    // Both passes share one fake desktop, so the update count below accumulates: 1 after the first
    // display, 2 after the second.
    for (std::size_t display : {0U, 2U}) {  // scale 1 and 1.5
        Dock dock = make(display, 3);
        present_dock(dock, present(), desktop, cairo, {}, now);
        ASSERT_EQ(desktop.count(CallKind::Update), display == 0 ? 1U : 2U);
        const auto& window = desktop.windows.at(dock.window);
        const float s = dock.scale;
        // Recomputes the layout from the presented dock to get the rectangles its pixels should
        // match.
        const DockLayout layout = place_dock(dock, dock.panel, settings.vertical);
        const std::int32_t w = bitmap_extent(layout.window_size.width, s);
        const std::int32_t h = bitmap_extent(layout.window_size.height, s);
        ASSERT_EQ(window.pixels.size(), static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        EXPECT_EQ(window.bounds, (WindowBounds{dock.window_rect.x, dock.window_rect.y, w, h}));
        EXPECT_EQ(dock.window_rect.width, w);
        EXPECT_FALSE(dock.dirty);

        const RectF& b = layout.body;
        const float r = 22.0F;
        int outside = 0;
        int thin_inside = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::uint32_t p = window.pixels[static_cast<std::size_t>(y * w + x)];
                // Samples at the pixel's centre in layout units: at scale 1.5, column 10 lies at
                // 10.5 / 1.5 = 7 units.
                const float ux = (static_cast<float>(x) + 0.5F) / s;
                const float uy = (static_cast<float>(y) + 0.5F) / s;
                // The allowed margin is lopsided: 8.5 units below the body, 4.5 at the sides and
                // only half a unit above.
                const bool in_shadow =
                    ux >= b.x - 4.5F && ux <= b.right() + 4.5F && uy >= b.y - 0.5F && uy <= b.bottom() + 8.5F;
                if (p != 0 && !in_shadow) {
                    ++outside;
                }
                // Two crossing bands cover the body except its four corner squares, where rounding
                // makes pixels thin. The 2-unit inset keeps the anti-aliased edges out.
                const bool core =
                    (ux >= b.x + r && ux <= b.right() - r && uy >= b.y + 2 && uy <= b.bottom() - 2) ||
                    (ux >= b.x + 2 && ux <= b.right() - 2 && uy >= b.y + r && uy <= b.bottom() - r);
                if (core && (p >> 24) < 0xF5) {
                    ++thin_inside;
                }
            }
        }
        EXPECT_EQ(outside, 0) << "scale " << s;
        EXPECT_EQ(thin_inside, 0) << "scale " << s;
        // The free dock's anchor is where the body went.
        EXPECT_EQ(dock.anchor, (DockAnchor{layout.body_screen_x, layout.body_screen_y}));
    }
}

TEST_F(PresentDockTest, IdleDockFadesToIdleOpacity) {
    Dock dock = make(0, 2, Placement::Bottom);
    dock.activity = 0.0F;
    settings.opacity = 92;
    present_dock(dock, present(), desktop, cairo, {}, now);
    const auto& pixels = desktop.windows.at(dock.window).pixels;
    ASSERT_FALSE(pixels.empty());
    // The maximum over the whole window catches any pixel the fade missed, as it would exceed 235.
    // Equality also requires that something was fully opaque before the fade.
    std::uint32_t max_alpha = 0;
    for (std::uint32_t p : pixels) {
        max_alpha = std::max(max_alpha, p >> 24);
    }
    EXPECT_EQ(max_alpha, 235U);  // opaque tile pixels, 255 -> 235
}

// When the factory yields no canvas there is no bitmap to send, so the window must receive no
// update.
TEST_F(PresentDockTest, FailedCanvasStillClearsDirtyAndKeepsTheWindow) {
    Dock dock = make(0, 2);
    platform::fake::RecordingCanvasFactory failing;
    failing.fail = true;
    present_dock(dock, present(), desktop, failing, {}, now);
    EXPECT_FALSE(dock.dirty);
    EXPECT_EQ(desktop.count(CallKind::Update), 0U);
}

TEST_F(PresentDockTest, DrawOrderPanelBodyTilesTooltip) {
    Dock dock = make(0, 2);
    dock.panel = DockPanel::of(DockPanelKind::Settings);
    dock.toast = Toast{"Notice", std::nullopt, now + std::chrono::seconds(2)};
    platform::fake::RecordingCanvasFactory rec;
    present_dock(dock, present(), desktop, rec, {}, now);
    ASSERT_EQ(desktop.count(CallKind::Update), 1U);
    const auto& calls = *rec.last_calls;
    // A search that finds nothing returns `calls.size()`. The last check below puts the toast
    // before the end, and the chain of comparisons then proves that the three earlier searches
    // succeeded too.
    auto first = [&](auto pred) { return std::find_if(calls.begin(), calls.end(), pred) - calls.begin(); };
    // The width test keeps a narrower shape with the same fill from being taken for the panel.
    const auto panel = first([](const DrawCall& d) {
        return d.op == DrawOp::FillRoundRectGradient && d.color == 0xFC1E222FU && d.shape.rect.width > 300;
    });
    const auto body = first(
        [](const DrawCall& d) { return d.op == DrawOp::FillRoundRectGradient && d.color == 0xF71F2330U; });
    const auto tiles = first(
        [](const DrawCall& d) { return d.op == DrawOp::FillRoundRectGradient && d.color == 0xFF24C1EAU; });
    const auto toast =
        first([](const DrawCall& d) { return d.op == DrawOp::DrawText && d.text == "Notice"; });
    EXPECT_LT(panel, body);
    EXPECT_LT(body, tiles);
    EXPECT_LT(tiles, toast);
    EXPECT_LT(toast, static_cast<std::ptrdiff_t>(calls.size()));
}

TEST_F(PresentDockTest, ExpiredToastIsNotShown) {
    Dock dock = make(0, 1);
    // Expires exactly at `now`, the boundary: a toast whose end has been reached is already over.
    dock.toast = Toast{"Notice", std::string("Detail"), now};
    platform::fake::RecordingCanvasFactory rec;
    present_dock(dock, present(), desktop, rec, {}, now);
    for (const DrawCall& d : *rec.last_calls) {
        EXPECT_NE(d.text, "Notice");
    }
}

struct CardCase {
    const char* name;
    bool window_visible;
    int switched_offset_s;  // switched_until relative to now; 0 = none
    bool tile_present;
    bool switched;
    bool has_window;
};

// WithParamInterface adds the parameter without a second ::testing::Test base, which TestWithParam
// would bring in beside the one from PresentDockTest.
class CardInputsTest : public PresentDockTest, public ::testing::WithParamInterface<CardCase> {};

TEST_P(CardInputsTest, SwitchedAndWindowFlagsOnlyForThePresentTile) {
    const CardCase& c = GetParam();
    Dock dock = make(0, 2);
    // Only the second tile, "demo:1", has this window handle; the card is opened on that tile or
    // on a key no tile has.
    dock.tiles[1].window = 0x77;
    if (c.window_visible) {
        desktop.foreign_visible_windows.push_back(0x77);
    }
    // An offset of 0 leaves `switched_until` as `make_dock` set it, instead of setting it to
    // `now`.
    if (c.switched_offset_s != 0) {
        dock.switched_until = now + std::chrono::seconds(c.switched_offset_s);
    }
    dock.panel = DockPanel::tile_card(c.tile_present ? "demo:1" : "demo:gone");
    // An empty layout is enough, because the checked values come from the dock, the desktop and
    // the settings.
    const FrameInputs in = frame_inputs(dock, DockLayout{}, present(), desktop, now);
    EXPECT_EQ(in.switched, c.switched);
    EXPECT_EQ(in.card_has_window, c.has_window);
    EXPECT_EQ(in.language, Language::English);
}

// In "tile_gone" the window is visible and the switch has three seconds left, yet both flags are
// false: a missing tile overrides them. In "switch_expired" the time passed a second ago, which
// clears only the switched flag.
INSTANTIATE_TEST_SUITE_P(Cards, CardInputsTest,
                         ::testing::Values(CardCase{"visible", true, 0, true, false, true},
                                           CardCase{"hidden_window", false, 0, true, false, false},
                                           CardCase{"switched", true, 3, true, true, true},
                                           CardCase{"switch_expired", true, -1, true, false, true},
                                           CardCase{"tile_gone", true, 3, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velora
