// Layers shown from kept pictures: whatever input of a layer changes, the next frame shows the new
// picture, and a kept picture looks like the calls drawn one by one. Compared pixel by pixel with
// the same calls drawn by a canvas that keeps nothing; compositing a kept picture may round a
// channel by a level or two where the direct drawing blends layer by layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <string>

#include "pixels.h"
#include "platform/cairo/cairo_canvas.h"
#include "platform/fake/fake_desktop.h"
#include "platform/fake/recording_canvas.h"
#include "render/present.h"

namespace velora {
namespace {

using platform::Bitmap;
using platform::Canvas;
using platform::Color;
using platform::RoundRect;
using platform::TextAlign;
using platform::TextStyle;

constexpr int kRounding = 3;
// A change any eye sees, far beyond the rounding.
constexpr int kVisible = 16;

int max_diff(const Bitmap& a, const Bitmap& b) {
    if (a.width != b.width || a.height != b.height) {
        return 256;
    }
    int worst = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        worst = std::max(worst, test::max_channel_diff(test::argb(a.pixels[i]), test::argb(b.pixels[i])));
    }
    return worst;
}

// Every kind of call in one layer, with a clip set outside it.
struct Scene {
    int width = 150;
    int height = 120;
    float scale = 1.5F;
    RectF clip{0, 0, 80, 58};  // whole pixels at 1.5
    Color fill = 0xFF2060A0;
    RoundRect box{RectF{4, 4, 40, 30}, 6.0F};
    Color top = 0xF0FFCC00;
    Color bottom = 0x80003366;
    float pen = 1.5F;
    std::array<PointF, 3> triangle{PointF{50, 6}, PointF{70, 20}, PointF{52, 30}};
    RectF ellipse{8, 36, 18, 12};
    float arc_sweep = 270.0F;
    PointF line_end{72, 50};
    std::string text = "Layer";
    TextStyle style{12.0F, true, 0xFFF1F5F9, TextAlign::Near, false};
    RectF text_rect{30, 34, 44, 16};
    Bitmap icon = solid_icon(0xFF22AA44);
    RectF icon_rect{56, 30, 14, 14};
    PointF shift{0, 0};         // the whole layer moved by this much
    bool static_layer = false;  // a layer kept for the session

    static Bitmap solid_icon(std::uint32_t px) {
        Bitmap b = platform::blank_bitmap(8, 8);
        std::fill(b.pixels.begin(), b.pixels.end(), px);
        return b;
    }

    void draw(Canvas& c) const {
        const auto at = [this](float x, float y) { return PointF{x + shift.x, y + shift.y}; };
        const auto moved = [this](RectF r) { return RectF{r.x + shift.x, r.y + shift.y, r.width, r.height}; };
        c.set_clip(clip);
        if (static_layer) {
            c.begin_static_layer();
        } else {
            c.begin_layer();
        }
        c.fill_round_rect(RoundRect{moved(box.rect), box.radius}, fill);
        c.fill_round_rect_vgradient(RoundRect{moved(RectF{4, 40, 70, 16}), 8.0F}, 40.0F + shift.y,
                                    56.0F + shift.y, top, bottom);
        c.stroke_round_rect(RoundRect{moved(RectF{6, 6, 36, 26}), 5.0F}, 0xC0FFFFFF, pen);
        const std::array<PointF, 3> corners{at(triangle[0].x, triangle[0].y),
                                            at(triangle[1].x, triangle[1].y),
                                            at(triangle[2].x, triangle[2].y)};
        c.fill_polygon(corners, 0xFFFF7A60);
        c.fill_ellipse(moved(ellipse), 0xFFF8FAFC);
        c.stroke_arc(at(66, 48), 7.0F, 0.0F, arc_sweep, 0xEB6EA8FF, 1.8F);
        c.stroke_line(at(4, 52), at(line_end.x, line_end.y), 0xFFFFFFFF, 2.0F, platform::LineCap::Round);
        const std::array<PointF, 3> check{at(60, 10), at(64, 14), at(72, 6)};
        c.stroke_polyline(check, 0xEB34548C, 1.8F);
        c.draw_image(icon, moved(icon_rect));
        c.draw_text(text, moved(text_rect), style);
        c.end_layer();
        c.reset_clip();
        c.flush();
    }
};

Bitmap draw_with(platform::CanvasFactory& factory, const Scene& scene) {
    Bitmap bmp = platform::blank_bitmap(scene.width, scene.height);
    if (auto canvas = factory.open(bmp, scene.scale)) {
        scene.draw(*canvas);
    }
    return bmp;
}

Bitmap draw_direct(const Scene& scene) {
    Bitmap bmp = platform::blank_bitmap(scene.width, scene.height);
    if (auto canvas = platform::cairo::open_cairo_canvas(bmp, scene.scale)) {
        scene.draw(*canvas);
    }
    return bmp;
}

struct LayerInputCase {
    const char* name;
    std::function<void(Scene&)> change;
};

class LayerInputTest : public ::testing::TestWithParam<LayerInputCase> {};

TEST_P(LayerInputTest, ChangedInputGivesTheNewPicture) {
    platform::cairo::CairoCanvasFactory factory;
    Scene scene;
    const Bitmap before = draw_direct(scene);
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_LE(max_diff(draw_with(factory, scene), before), kRounding) << "frame " << frame;
    }
    ASSERT_EQ(factory.kept_pictures(), 1U);

    GetParam().change(scene);
    const Bitmap after = draw_direct(scene);
    ASSERT_GT(max_diff(after, before), kVisible) << "the change must show";
    // Drawn anew the first time, from its own kept picture after that.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_LE(max_diff(draw_with(factory, scene), after), kRounding) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, LayerInputTest,
    ::testing::Values(LayerInputCase{"fill_colour", [](Scene& s) { s.fill = 0xFFA02020; }},
                      LayerInputCase{"rectangle", [](Scene& s) { s.box.rect.x += 3.0F; }},
                      LayerInputCase{"radius", [](Scene& s) { s.box.radius = 15.0F; }},
                      LayerInputCase{"gradient_top", [](Scene& s) { s.top = 0xF000CCFF; }},
                      LayerInputCase{"gradient_bottom", [](Scene& s) { s.bottom = 0xFFFF3366; }},
                      LayerInputCase{"pen_width", [](Scene& s) { s.pen = 4.0F; }},
                      LayerInputCase{"polygon_point",
                                     [](Scene& s) {
                                         s.triangle[1] = PointF{78, 10};
                                     }},
                      LayerInputCase{"ellipse", [](Scene& s) { s.ellipse.width = 8.0F; }},
                      LayerInputCase{"arc_sweep", [](Scene& s) { s.arc_sweep = 90.0F; }},
                      LayerInputCase{"line_end",
                                     [](Scene& s) {
                                         s.line_end = PointF{40, 56};
                                     }},
                      LayerInputCase{"text", [](Scene& s) { s.text = "Other"; }},
                      LayerInputCase{"text_size", [](Scene& s) { s.style.size = 9.0F; }},
                      LayerInputCase{"text_weight", [](Scene& s) { s.style.bold = false; }},
                      LayerInputCase{"text_colour", [](Scene& s) { s.style.color = 0xFFFF0000; }},
                      LayerInputCase{"text_alignment", [](Scene& s) { s.style.align = TextAlign::Far; }},
                      // The same bitmap object with new pixels, as an icon cache refilling a slot would do.
                      LayerInputCase{"icon_pixels_in_place",
                                     [](Scene& s) {
                                         std::fill(s.icon.pixels.begin(), s.icon.pixels.end(), 0xFFDD2222U);
                                     }},
                      LayerInputCase{"icon_one_pixel", [](Scene& s) { s.icon.pixels[27] = 0xFF0000FFU; }},
                      LayerInputCase{"icon_place", [](Scene& s) { s.icon_rect.x -= 6.0F; }},
                      LayerInputCase{"scale", [](Scene& s) { s.scale = 1.0F; }},
                      LayerInputCase{"target_size", [](Scene& s) { s.width = 90; }},
                      LayerInputCase{"clip_outside_the_layer",
                                     [](Scene& s) {
                                         s.clip = RectF{0, 0, 50, 40};
                                     }}),
    [](const auto& info) { return std::string(info.param.name); });

// Cairo rasterises a shape cut by a clip edge otherwise than it masks a picture there; the scene's
// text lies across the lower edges, the triangle across the right ones.
class ClipEdgeTest : public ::testing::TestWithParam<RectF> {};

TEST_P(ClipEdgeTest, LayerUnderTheClipLooksAsDrawnDirectly) {
    platform::cairo::CairoCanvasFactory factory;
    Scene scene;
    scene.clip = GetParam();
    const Bitmap direct = draw_direct(scene);
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_LE(max_diff(draw_with(factory, scene), direct), kRounding) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(Clips, ClipEdgeTest,
                         ::testing::Values(RectF{0, 0, 60, 45},            // lower edge halves a pixel row
                                           RectF{0.3F, 0, 80, 60},         // left edge cuts a pixel column
                                           RectF{0, 0, 60, 44},            // whole pixels
                                           RectF{-0.5F, -0.5F, 81, 61}));  // cuts pixels beyond the layer

struct MoveCase {
    const char* name;
    PointF shift;
    std::size_t pictures;  // kept after the move
};

class LayerMoveTest : public ::testing::TestWithParam<MoveCase> {};

// A layer moved on the target (a panel opening above the tiles moves them down the window) is
// shown from its kept picture when it moved by whole steps of units and pixels, and drawn anew
// otherwise (or when it reaches beyond the target); it looks right either way.
TEST_P(LayerMoveTest, MovedLayerLooksAsDrawnDirectly) {
    platform::cairo::CairoCanvasFactory factory;
    Scene scene;
    scene.clip = RectF{0, 0, 80, 60};
    for (int frame = 0; frame < 2; ++frame) {
        draw_with(factory, scene);
    }
    ASSERT_EQ(factory.kept_pictures(), 1U);
    scene.shift = GetParam().shift;
    scene.clip.x += GetParam().shift.x;
    scene.clip.y += GetParam().shift.y;
    const Bitmap direct = draw_direct(scene);
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_LE(max_diff(draw_with(factory, scene), direct), kRounding) << "frame " << frame;
    }
    EXPECT_EQ(factory.kept_pictures(), GetParam().pictures);
}

// At scale 1.5 a step is 2 units, 3 pixels.
INSTANTIATE_TEST_SUITE_P(Moves, LayerMoveTest,
                         ::testing::Values(MoveCase{"whole_steps", PointF{6, -2}, 1U},
                                           MoveCase{"one_unit", PointF{1, 0}, 2U},
                                           MoveCase{"fraction_of_a_unit", PointF{0, 0.25F}, 2U},
                                           MoveCase{"partly_off_the_target", PointF{-20, 40}, 1U},
                                           MoveCase{"back_inside", PointF{2, 2}, 1U}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LayerCacheTest, StaysWithinItsBytesAndEntries) {
    platform::cairo::CairoCanvasFactory factory;
    Scene scene;
    scene.width = 600;
    scene.height = 600;
    scene.scale = 2.0F;
    scene.clip = RectF{0, 0, 300, 300};
    for (int i = 0; i < 120; ++i) {
        scene.box.rect.width = 40.0F + static_cast<float>(i);
        scene.text_rect.width = 200.0F;
        draw_with(factory, scene);
        draw_with(factory, scene);
        ASSERT_LE(factory.kept_bytes(), platform::cairo::kMaxKeptLayerBytes);
    }
    // The newest layers are still kept.
    EXPECT_GT(factory.kept_pictures(), 0U);
    EXPECT_LE(max_diff(draw_with(factory, scene), draw_direct(scene)), kRounding);
}

// A static layer (a panel's frame) outlives the frames an ordinary picture survives unshown and the
// factory it was drawn with: a panel opened again over the same texts is composited. Any change to
// its calls (scale, text, place, colour) shows at once, drawn anew.
struct StaticChangeCase {
    const char* name;
    std::function<void(Scene&)> change;
};

class StaticLayerTest : public ::testing::TestWithParam<StaticChangeCase> {};

TEST_P(StaticLayerTest, KeptForTheSessionAndAChangeDrawsAnew) {
    const auto texts = platform::cairo::make_cairo_text_cache();
    Scene panel;
    panel.static_layer = true;
    const Bitmap want = draw_direct(panel);
    {
        platform::cairo::CairoCanvasFactory first(texts);
        draw_with(first, panel);
        EXPECT_LE(max_diff(draw_with(first, panel), want), kRounding);
        EXPECT_EQ(first.kept_pictures(), 0U) << "not among the frame's pictures";
        Scene other;
        for (std::uint64_t frame = 0; frame <= 2 * platform::cairo::kMaxUnusedLayerFrames; ++frame) {
            other.box.rect.x = 4.0F + static_cast<float>(frame);
            draw_with(first, other);
        }
    }
    ASSERT_EQ(platform::cairo::kept_static_pictures(*texts), 1U);
    platform::cairo::CairoCanvasFactory again(texts);
    EXPECT_LE(max_diff(draw_with(again, panel), want), kRounding);
    EXPECT_EQ(platform::cairo::kept_static_pictures(*texts), 1U);

    Scene changed = panel;
    GetParam().change(changed);
    const Bitmap changed_want = draw_direct(changed);
    ASSERT_GT(max_diff(changed_want, want), kVisible) << "the change must show";
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_LE(max_diff(draw_with(again, changed), changed_want), kRounding) << "frame " << frame;
    }
    EXPECT_EQ(platform::cairo::kept_static_pictures(*texts), 2U) << "each kept beside the other";
    EXPECT_LE(max_diff(draw_with(again, panel), want), kRounding);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, StaticLayerTest,
    ::testing::Values(StaticChangeCase{"Scale", [](Scene& s) { s.scale = 2.0F; }},
                      StaticChangeCase{"Text", [](Scene& s) { s.text = "Other"; }},
                      StaticChangeCase{"Size", [](Scene& s) { s.box.rect.width = 30.0F; }},
                      StaticChangeCase{"Colour", [](Scene& s) { s.fill = 0xFFA02060; }}),
    [](const ::testing::TestParamInfo<StaticChangeCase>& info) { return std::string(info.param.name); });

// A frame names each layer it shows so that the next frame can tell what changed; a static layer
// (kept in the session's store) drawn where a frame's layer was, with other content, must not
// carry that layer's name.
TEST(LayerCacheTest, StaticAndFrameLayersAreNeverNamedAlike) {
    platform::cairo::CairoCanvasFactory factory;
    Scene ordinary;
    Scene panel = ordinary;
    panel.static_layer = true;
    panel.fill = 0xFFA02060;
    const auto names = [&](const Scene& scene) {
        Bitmap bmp = platform::blank_bitmap(scene.width, scene.height);
        std::vector<std::uint64_t> got;
        if (auto canvas = factory.open(bmp, scene.scale)) {
            scene.draw(*canvas);
            if (const platform::ShownLayers* shown = canvas->shown_layers()) {
                for (const platform::ShownLayer& layer : shown->layers) {
                    got.push_back(layer.content);
                }
            }
        }
        return got;
    };
    const std::vector<std::uint64_t> first = names(ordinary);
    const std::vector<std::uint64_t> second = names(panel);
    ASSERT_EQ(first.size(), 1U);
    ASSERT_EQ(second.size(), 1U);
    EXPECT_NE(first[0], 0U);
    EXPECT_NE(second[0], 0U);
    EXPECT_NE(first[0], second[0]);
}

// Frames of other pictures (a dock animating) let a picture not shown again go.
TEST(LayerCacheTest, PictureNotShownForSomeFramesIsDropped) {
    platform::cairo::CairoCanvasFactory factory;
    Scene kept;
    draw_with(factory, kept);
    draw_with(factory, kept);
    ASSERT_EQ(factory.kept_pictures(), 1U);
    Scene other;
    for (std::uint64_t frame = 1; frame <= platform::cairo::kMaxUnusedLayerFrames; ++frame) {
        other.box.rect.x = 4.0F + static_cast<float>(frame);
        draw_with(factory, other);
        ASSERT_EQ(factory.kept_pictures(), 1U) << "frame " << frame;
    }
    other.box.rect.x = 2.0F;
    draw_with(factory, other);
    EXPECT_EQ(factory.kept_pictures(), 0U);
    EXPECT_LE(max_diff(draw_with(factory, kept), draw_direct(kept)), kRounding);
}

// A layer that sets the clip leaves it set for the calls after it, kept picture or not.
TEST(LayerCacheTest, LayerChangingTheClipKeepsItsEffectAfterwards) {
    const auto draw = [](Canvas& c) {
        c.begin_layer();
        c.set_clip(RectF{0, 0, 20, 20});
        c.fill_round_rect(RoundRect{RectF{0, 0, 40, 40}, 0.0F}, 0xFF00FF00);
        c.end_layer();
        c.fill_round_rect(RoundRect{RectF{0, 0, 40, 40}, 0.0F}, 0xFFFF0000);
        c.flush();
    };
    platform::cairo::CairoCanvasFactory factory;
    for (int frame = 0; frame < 3; ++frame) {
        Bitmap bmp = platform::blank_bitmap(40, 40);
        auto canvas = factory.open(bmp, 1.0F);
        ASSERT_NE(canvas, nullptr);
        draw(*canvas);
        canvas.reset();
        EXPECT_EQ(bmp.at(10, 10), 0xFFFF0000U) << "frame " << frame;
        EXPECT_EQ(bmp.at(30, 30), 0U) << "frame " << frame;
    }
}

// Presenting real frames: the third present of an unchanged dock comes from kept pictures, and a
// change of what the frame shows reaches the window in the very next present.
struct PresentScene {
    platform::fake::FakeDesktop desktop;
    Settings settings;
    Dock dock;
    platform::Instant now = platform::Instant{} + std::chrono::seconds(100);

    explicit PresentScene(std::uint32_t dpi) {
        desktop.record = false;
        platform::DisplayInfo display;
        display.device_name = "\\\\.\\DISPLAY1";
        display.monitor_rect = {0, 0, 1920, 1080};
        display.work_area = {0, 0, 1920, 1040};
        display.dpi = dpi;
        display.primary = true;
        desktop.displays = {display};
        const auto window = desktop.create_dock_window({});
        dock = make_dock(display, *window, DockAnchor{}, Placement::Bottom, now);
        const PlaybackState states[] = {PlaybackState::Audio, PlaybackState::Video, PlaybackState::Paused,
                                        PlaybackState::NonMedia};
        for (int i = 0; i < 5; ++i) {
            MediaItem m;
            m.key = "demo:" + std::to_string(i);
            m.name = "Player " + std::to_string(i);
            m.title = "Track " + std::to_string(i);
            m.artist = "Artist";
            m.state = states[i % 4];
            m.volume = 0.5F;
            m.has_volume = true;
            dock.tiles.push_back(m);
        }
        settings.language = Language::English;
    }

    void hover(std::size_t index, float glow) {
        dock.hovered_tile = index;
        dock.hover_key = dock.tiles[index].key;
        dock.tooltip_visible = true;
        dock.tile_effects[dock.tiles[index].key] = DockTile{glow, glow};
    }

    Bitmap present(platform::CanvasFactory& canvases) {
        present_dock(dock, PresentSettings{&settings, false, std::nullopt}, desktop, canvases, {}, now);
        const auto& window = desktop.windows.at(dock.window);
        Bitmap bmp;
        bmp.width = window.bounds.width;
        bmp.height = window.bounds.height;
        bmp.pixels = window.pixels;
        return bmp;
    }

    Bitmap present_uncached() {
        platform::cairo::CairoCanvasFactory fresh;
        return present(fresh);
    }
};

struct FrameChangeCase {
    const char* name;
    std::function<void(PresentScene&)> base;
    std::function<void(PresentScene&)> change;
};

class FrameChangeTest : public ::testing::TestWithParam<std::tuple<FrameChangeCase, std::uint32_t>> {};

TEST_P(FrameChangeTest, KeptPicturesLookTheSameAndAChangeShowsAtOnce) {
    const auto& [c, dpi] = GetParam();
    PresentScene scene(dpi);
    c.base(scene);
    platform::cairo::CairoCanvasFactory cached;
    const Bitmap before = scene.present_uncached();
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_LE(max_diff(scene.present(cached), before), kRounding) << "frame " << frame;
    }
    ASSERT_GT(cached.kept_pictures(), 0U);

    c.change(scene);
    const Bitmap after = scene.present_uncached();
    ASSERT_GT(max_diff(after, before), kVisible) << "the change must show";
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_LE(max_diff(scene.present(cached), after), kRounding) << "frame " << frame;
    }
}

void settings_open(PresentScene& s) {
    s.dock.panel = DockPanel::of(DockPanelKind::Settings);
}
void card_open(PresentScene& s) {
    s.dock.panel = DockPanel::tile_card("demo:2");
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FrameChangeTest,
    ::testing::Combine(
        ::testing::Values(
            FrameChangeCase{"settings_language", settings_open,
                            [](PresentScene& s) { s.settings.language = Language::Chinese; }},
            FrameChangeCase{"settings_order", settings_open,
                            [](PresentScene& s) { s.settings.sort = IconOrder::Color; }},
            FrameChangeCase{"settings_hot_control", settings_open,
                            [](PresentScene& s) {
                                s.dock.hot = HotControl{HotKind::Done, 0, 0};
                            }},
            FrameChangeCase{"settings_opacity", settings_open,
                            [](PresentScene& s) { s.settings.opacity = 40; }},
            FrameChangeCase{"card_volume", card_open, [](PresentScene& s) { s.dock.tiles[2].volume = 0.9F; }},
            FrameChangeCase{"card_muted", card_open, [](PresentScene& s) { s.dock.tiles[2].muted = true; }},
            FrameChangeCase{"tooltip_title", [](PresentScene& s) { s.hover(0, 1.0F); },
                            [](PresentScene& s) { s.dock.tiles[0].title = "Another song entirely"; }},
            FrameChangeCase{"tooltip_other_tile", [](PresentScene& s) { s.hover(3, 1.0F); },
                            [](PresentScene& s) { s.hover(1, 1.0F); }},
            FrameChangeCase{"tile_glow", [](PresentScene& s) { s.hover(3, 1.0F); },
                            [](PresentScene& s) { s.hover(3, 0.3F); }},
            FrameChangeCase{"tile_state", [](PresentScene&) {},
                            [](PresentScene& s) { s.dock.tiles[0].state = PlaybackState::Video; }},
            FrameChangeCase{"tile_name", [](PresentScene&) {},
                            [](PresentScene& s) { s.dock.tiles[0].name = "Zeta"; }}),
        ::testing::Values(96U, 144U, 192U)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_dpi" + std::to_string(std::get<1>(info.param));
    });

// Every layer of a frame is closed and leaves the clip alone, so each can be kept.
TEST(FrameLayersTest, LayersCloseAndKeepTheClip) {
    PresentScene scene(96);
    scene.hover(2, 1.0F);
    settings_open(scene);
    platform::fake::RecordingCanvas rec;
    const DockLayout layout = lay_out_dock(scene.dock, false, Language::English, scene.now);
    const FrameInputs in = frame_inputs(
        scene.dock, layout, PresentSettings{&scene.settings, false, std::nullopt}, scene.desktop, scene.now);
    draw_frame(rec, in, {});
    ASSERT_FALSE(rec.layers.empty());
    std::size_t previous_end = 0;
    for (const auto& span : rec.layers) {
        ASSERT_NE(span.end, platform::fake::RecordingCanvas::LayerSpan::kOpen);
        EXPECT_GE(span.first, previous_end) << "layers do not nest";
        previous_end = span.end;
        for (std::size_t i = span.first; i < span.end; ++i) {
            EXPECT_NE(rec.calls[i].op, platform::fake::DrawOp::SetClip);
            EXPECT_NE(rec.calls[i].op, platform::fake::DrawOp::ResetClip);
        }
    }
}

}  // namespace
}  // namespace velora
