// The dirty rectangle a frame is handed over with: the rule over the layers two frames showed, and
// the rectangle the presenter computes for real docks drawn by the Cairo canvas. A rectangle that
// misses a changed pixel leaves the window showing a stale one, so every frame here is also checked
// against a window that copies only the rectangle it is given.
#include "render/frame_damage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "layout/dock_layout.h"
#include "platform/cairo/cairo_canvas.h"
#include "platform/fake/fake_desktop.h"
#include "render/present.h"

namespace velora {
namespace {

using platform::ShownLayer;
using platform::fake::FakeDesktop;

ShownLayer layer(std::uint64_t content, std::int32_t left, std::int32_t top, std::int32_t right,
                 std::int32_t bottom) {
    return ShownLayer{content, ScreenRect{left, top, right, bottom}};
}

ShownFrame frame(std::vector<ShownLayer> layers) {
    ShownFrame f;
    f.width = 200;
    f.height = 80;
    f.scale = 1.0F;
    f.opacity_level = 255;
    f.complete = true;
    f.layers = std::move(layers);
    return f;
}

// body, two tiles, a tooltip
const ShownFrame kLast =
    frame({layer(10, 0, 20, 200, 80), layer(20, 10, 30, 60, 70), layer(30, 70, 30, 120, 70)});

struct DamageCase {
    const char* name;
    std::function<void(ShownFrame&)> change;
    ScreenRect dirty;
};

class FrameDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(FrameDamageTest, UnionOfWhatDiffers) {
    ShownFrame now = kLast;
    GetParam().change(now);
    EXPECT_EQ(frame_damage(&kLast, now), GetParam().dirty) << GetParam().name;
}

const ScreenRect kWhole{0, 0, 200, 80};

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameDamageTest,
    ::testing::Values(
        DamageCase{"nothing changed", [](ShownFrame&) {}, ScreenRect{}},
        DamageCase{"one tile drawn anew", [](ShownFrame& f) { f.layers[1].content = 21; },
                   ScreenRect{10, 30, 60, 70}},
        DamageCase{"one tile moved",
                   [](ShownFrame& f) {
                       f.layers[2].box = ScreenRect{80, 30, 130, 70};
                   },
                   ScreenRect{70, 30, 130, 70}},
        DamageCase{"a tooltip appears", [](ShownFrame& f) { f.layers.push_back(layer(40, 20, 0, 90, 25)); },
                   ScreenRect{20, 0, 90, 25}},
        DamageCase{"a layer goes", [](ShownFrame& f) { f.layers.erase(f.layers.begin() + 2); },
                   ScreenRect{70, 30, 120, 70}},
        DamageCase{"a layer the canvas could not name", [](ShownFrame& f) { f.layers[1].content = 0; },
                   ScreenRect{10, 30, 60, 70}},
        DamageCase{"two changes",
                   [](ShownFrame& f) {
                       f.layers[1].content = 22;
                       f.layers[2].content = 33;
                   },
                   ScreenRect{10, 30, 120, 70}},
        DamageCase{"boxes beyond the picture are cut to it",
                   [](ShownFrame& f) { f.layers.push_back(layer(50, 150, -10, 260, 30)); },
                   ScreenRect{150, 0, 200, 30}},
        DamageCase{"the common layers in another order",
                   [](ShownFrame& f) { std::swap(f.layers[1], f.layers[2]); }, kWhole},
        DamageCase{"a new size", [](ShownFrame& f) { f.width = 201; }, ScreenRect{0, 0, 201, 80}},
        DamageCase{"a new scale", [](ShownFrame& f) { f.scale = 1.5F; }, kWhole},
        DamageCase{"a new opacity", [](ShownFrame& f) { f.opacity_level = 235; }, kWhole},
        DamageCase{"something outside the layers", [](ShownFrame& f) { f.complete = false; }, kWhole}));

TEST(FrameDamage, FirstFrameAndAfterAnIncompleteOneIsWhole) {
    EXPECT_EQ(frame_damage(nullptr, kLast), kWhole);
    ShownFrame incomplete = kLast;
    incomplete.complete = false;
    EXPECT_EQ(frame_damage(&incomplete, kLast), kWhole);
}

MediaItem item(std::string key, PlaybackState state) {
    MediaItem m;
    m.key = key;
    m.name = "App " + key;
    m.title = "Title of " + key;
    m.state = state;
    return m;
}

// Docks drawn by the Cairo canvas and shown in fake windows; each case changes the dock between
// frames and says where the change may show.
class PresentedDamageTest : public ::testing::Test {
  protected:
    PresentedDamageTest() {
        desktop.displays = FakeDesktop::three_displays();
        desktop.keep_shown = true;
        settings.language = Language::English;
    }

    Dock make(std::size_t display, std::size_t tiles) {
        const auto window = desktop.create_dock_window(WindowBounds{0, 0, 1, 1});
        Dock dock = make_dock(desktop.displays[display], *window, DockAnchor{}, Placement::Bottom, now);
        const PlaybackState states[] = {PlaybackState::Audio, PlaybackState::Paused, PlaybackState::NonMedia};
        for (std::size_t i = 0; i < tiles; ++i) {
            dock.tiles.push_back(item(std::to_string(i), states[i % 3]));
        }
        return dock;
    }

    // Presents the dock and checks the frame: the window that copies only the dirty part shows what
    // a whole copy shows, and every pixel that changed since the last frame lies in the rectangle.
    ScreenRect present(Dock& dock) {
        const PresentSettings settings_view{&settings, false, std::nullopt};
        present_dock(dock, settings_view, desktop, cairo, {}, now, &shown);
        const platform::fake::FakeWindow& w = desktop.windows.at(dock.window);
        EXPECT_EQ(w.shown, w.pixels) << "the window shows stale pixels";
        if (last_pixels.size() == w.pixels.size() && w.bounds.width == last_bounds.width) {
            ScreenRect changed;
            for (std::int32_t y = 0; y < w.bounds.height; ++y) {
                for (std::int32_t x = 0; x < w.bounds.width; ++x) {
                    const auto i = static_cast<std::size_t>(y * w.bounds.width + x);
                    if (w.pixels[i] != last_pixels[i]) {
                        changed = unite(changed, ScreenRect{x, y, x + 1, y + 1});
                    }
                }
            }
            EXPECT_EQ(unite(changed, w.dirty), clamp_to_picture(w.dirty, w.bounds.width, w.bounds.height))
                << "changed pixels outside the dirty rectangle";
        }
        last_pixels = w.pixels;
        last_bounds = w.bounds;
        return w.dirty;
    }

    // The pointer on a tile, its glow fully up (or on none, every glow down).
    static void hover(Dock& dock, std::optional<std::size_t> index) {
        dock.hovered_tile = index;
        dock.hover_key.reset();
        for (MediaItem& tile : dock.tiles) {
            dock.tile_effects[tile.key].glow = 0.0F;
        }
        if (index) {
            dock.hover_key = dock.tiles[*index].key;
            dock.tile_effects[dock.tiles[*index].key].glow = 1.0F;
        }
    }

    // Two frames make every layer a kept picture; the third is the dock at rest.
    void settle(Dock& dock) {
        for (int i = 0; i < 3; ++i) {
            dock.dirty = true;
            present(dock);
        }
    }

    FakeDesktop desktop;
    Settings settings;
    platform::cairo::CairoCanvasFactory cairo;
    ShownFrames shown;
    std::vector<std::uint32_t> last_pixels;
    WindowBounds last_bounds;
    platform::Instant now = platform::Instant{} + std::chrono::seconds(100);
};

ScreenRect device(const RectF& r, float scale, float margin) {
    return ScreenRect{static_cast<std::int32_t>((r.x - margin) * scale),
                      static_cast<std::int32_t>((r.y - margin) * scale),
                      static_cast<std::int32_t>((r.right() + margin) * scale) + 1,
                      static_cast<std::int32_t>((r.bottom() + margin) * scale) + 1};
}

bool inside(ScreenRect inner, ScreenRect outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

TEST_F(PresentedDamageTest, FirstFrameWholeThenNothingWhileAtRest) {
    for (std::size_t display : {0U, 2U}) {  // scale 1 and 1.5
        Dock dock = make(display, 4);
        last_pixels.clear();
        const ScreenRect first = present(dock);
        const WindowBounds& b = desktop.windows.at(dock.window).bounds;
        EXPECT_EQ(first, whole_picture(b.width, b.height));
        settle(dock);
        dock.dirty = true;
        EXPECT_TRUE(rect_empty(present(dock))) << "scale " << dock.scale;
    }
}

TEST_F(PresentedDamageTest, HoveringATileChangesOnlyThatTile) {
    for (std::size_t display : {0U, 2U}) {
        Dock dock = make(display, 5);
        last_pixels.clear();
        settle(dock);
        hover(dock, 2);
        dock.dirty = true;
        const ScreenRect dirty = present(dock);
        const DockLayout& layout = dock.laid_out.layout;
        ASSERT_GT(layout.slots.size(), 2U);
        const WindowBounds& b = desktop.windows.at(dock.window).bounds;
        EXPECT_FALSE(rect_empty(dirty));
        EXPECT_NE(dirty, whole_picture(b.width, b.height));
        // The tile and its glow; not its neighbours' middles.
        EXPECT_TRUE(inside(dirty, device(layout.slots[2].rect(), dock.scale, 12.0F)))
            << dirty.left << "," << dirty.top << " " << dirty.right << "," << dirty.bottom;
        EXPECT_LT(dirty.left, dirty.right);
        // The same look again sends only what became a kept picture, then nothing.
        dock.dirty = true;
        present(dock);
        dock.dirty = true;
        EXPECT_TRUE(rect_empty(present(dock)));
        // Leaving the tile restores it: the same rectangle's worth of pixels.
        hover(dock, std::nullopt);
        dock.dirty = true;
        EXPECT_TRUE(inside(present(dock), device(layout.slots[2].rect(), dock.scale, 12.0F)));
    }
}

TEST_F(PresentedDamageTest, ATooltipAppearingChangesItsCardOrTheWholeResizedWindow) {
    Dock dock = make(0, 3);
    settle(dock);
    const WindowBounds before = desktop.windows.at(dock.window).bounds;
    hover(dock, 1);
    dock.tooltip_visible = true;
    dock.dirty = true;
    const ScreenRect dirty = present(dock);
    const DockLayout& layout = dock.laid_out.layout;
    ASSERT_TRUE(layout.tooltip_present);
    const WindowBounds& after = desktop.windows.at(dock.window).bounds;
    if (after.width != before.width || after.height != before.height) {
        EXPECT_EQ(dirty, whole_picture(after.width, after.height));  // the window grew for the card
    } else {
        const ScreenRect card = device(layout.tooltip, dock.scale, 0.0F);
        const ScreenRect tile = device(layout.slots[1].rect(), dock.scale, 12.0F);
        EXPECT_TRUE(inside(dirty, unite(card, tile)));
        EXPECT_NE(dirty, whole_picture(after.width, after.height));
    }
    // Once shown, resting on it sends nothing more after its pictures are kept.
    dock.dirty = true;
    present(dock);
    dock.dirty = true;
    EXPECT_TRUE(rect_empty(present(dock)));
}

TEST_F(PresentedDamageTest, AResizeIsWhole) {
    Dock dock = make(0, 3);
    settle(dock);
    dock.tiles.push_back(item("9", PlaybackState::Audio));
    dock.dirty = true;
    const ScreenRect dirty = present(dock);
    const WindowBounds& b = desktop.windows.at(dock.window).bounds;
    EXPECT_EQ(dirty, whole_picture(b.width, b.height));
}

TEST_F(PresentedDamageTest, AFadeIsWholeAndAStepOfNothingIsEmpty) {
    Dock dock = make(0, 3);
    dock.activity = 0.0F;  // at rest: faded to the idle opacity
    settings.opacity = 92;
    settle(dock);
    settings.opacity = 60;
    dock.dirty = true;
    const WindowBounds& b = desktop.windows.at(dock.window).bounds;
    EXPECT_EQ(present(dock), whole_picture(b.width, b.height));
    dock.dirty = true;
    EXPECT_TRUE(rect_empty(present(dock)));
}

// A sequence of looks, each checked against a whole copy (present() does): a stale pixel anywhere
// fails.
TEST_F(PresentedDamageTest, AWalkOverTheTilesNeverLeavesStalePixels) {
    for (std::size_t display : {0U, 1U, 2U}) {
        Dock dock = make(display, 6);
        last_pixels.clear();
        settle(dock);
        for (std::size_t step = 0; step < 14; ++step) {
            hover(dock, step % 7 == 6 ? std::nullopt : std::optional<std::size_t>(step % 7));
            dock.tooltip_visible = step % 3 == 0;
            if (step == 9) {
                dock.tiles[0].state = PlaybackState::Video;
            }
            dock.dirty = true;
            present(dock);
        }
    }
}

}  // namespace
}  // namespace velora
