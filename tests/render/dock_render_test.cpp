/*
 * Checks how dock tiles, the empty-dock text and the tooltip card are drawn, from two sides. A
 * recording canvas keeps the list of draw calls, which pins down order, exact colours and
 * geometry; a Cairo canvas on a 64 x 64 bitmap shows what those calls come to as pixels. The tile
 * tests build their frame with OneTile and pass its inputs to record_tiles, paint_tiles or both,
 * which run the same draw_tiles. The empty-text and tooltip tests fill in a layout by hand and use
 * the recorder alone.
 */
#include "render/dock_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unordered_map>

#include "layout/dock_tiles.h"
#include "pixels.h"
#include "platform/cairo/cairo_canvas.h"
#include "platform/fake/recording_canvas.h"

namespace velora {
namespace {

using platform::Bitmap;
using platform::fake::DrawCall;
using platform::fake::DrawOp;
using platform::fake::RecordingCanvas;

// The title stays empty; a test that needs one sets it afterwards.
MediaItem item(std::string key, std::string name, PlaybackState state) {
    MediaItem m;
    m.key = std::move(key);
    m.name = std::move(name);
    m.state = state;
    return m;
}

// One 44-unit tile at (10, 10) in a 64 x 64 window (k = 1, corner radius 13).
struct OneTile {
    std::vector<MediaItem> tiles;
    // The inputs hold a pointer to this map, so a OneTile has to outlive every draw made with its
    // inputs, and a copy of it would still point at the first object's map.
    std::unordered_map<std::string, DockTile> effects;
    FrameInputs inputs;

    // Levels of zero leave the map empty, so those tests also cover a tile that has no effects
    // entry. Any level above zero is stored, even one too faint to draw, which leaves the
    // threshold to the drawing code.
    explicit OneTile(MediaItem m, DockTile levels = {}) {
        tiles.push_back(std::move(m));
        if (levels.glow > 0.0F || levels.mark > 0.0F) {
            // The key is read back from the stored tile because m has already been moved from.
            effects[tiles[0].key] = levels;
        }
        // The second value is the index into the tile list, here the only tile.
        inputs.layout.slots.push_back(TileSlot{{10, 10, 44, 44}, 0});
        inputs.layout.body = RectF{0, 0, 64, 64};
        inputs.layout.clip = RectF{1, 1, 62, 62};
        inputs.tiles = tiles;
        inputs.tile_effects = &effects;
    }
};

Bitmap paint_tiles(const FrameInputs& inputs, const TileIconLookup& icons = {}) {
    Bitmap bmp = platform::blank_bitmap(64, 64);
    // At scale 1 a layout unit is one pixel, so the tests can use layout coordinates to pick
    // pixels.
    auto canvas = platform::cairo::open_cairo_canvas(bmp, 1.0F);
    draw_tiles(*canvas, inputs, icons);
    // Pending drawing has to reach the bitmap before it is returned and read.
    canvas->flush();
    return bmp;
}

// With the default empty lookup a tile falls back to its letter avatar. The scale is what the
// recorder reports to the drawing code; recorded shapes stay in layout units.
std::vector<DrawCall> record_tiles(const FrameInputs& inputs, const TileIconLookup& icons = {},
                                   float scale = 1.0F) {
    RecordingCanvas rec(scale);
    draw_tiles(rec, inputs, icons);
    return rec.calls;
}

// Expected colour of a vertical gradient from top to bottom over [y0, y0 + h] at pixel row y.
test::Argb lerp(std::uint32_t top, std::uint32_t bottom, float t) {
    const test::Argb a = test::argb(top);
    const test::Argb b = test::argb(bottom);
    // Adding 0.5 before the cast rounds to nearest, as channels are not negative. Red from 0x24 to
    // 0x0A at t = 0.602 is 36 - 15.66 + 0.5 = 20.84, so 20.
    auto mix = [t](int u, int v) { return static_cast<int>(u + (v - u) * t + 0.5F); };
    return {mix(a.a, b.a), mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

// The gradient's end colours, at the tile's top and bottom edge, as 0xAARRGGBB.
struct StateCase {
    PlaybackState state;
    std::uint32_t top;
    std::uint32_t bottom;
};

class TileGradientTest : public ::testing::TestWithParam<StateCase> {};

TEST_P(TileGradientTest, StateColoursAtKnownPoints) {
    const StateCase& c = GetParam();
    OneTile f(item("k", "", c.state));
    const Bitmap bmp = paint_tiles(f.inputs);
    // Between the rim and the icon square, below the gloss, clear of the rounded corners.
    const std::pair<int, int> points[] = {{14, 36}, {14, 44}, {30, 50}, {50, 40}};
    // The icon square is 0.64 * 44 = 28.16 units wide and so spans 17.92 to 46.08 on both axes;
    // each point has an x or a row outside that range.
    for (const auto& [x, row] : points) {
        // The half samples the middle of the pixel row, 10 is the tile's top and 44 its height:
        // row 36 gives 26.5 / 44 = 0.602.
        const float t = (static_cast<float>(row) + 0.5F - 10.0F) / 44.0F;
        const test::Argb want = lerp(c.top, c.bottom, t);
        const test::Argb got = test::straight_at(bmp, x, row);
        EXPECT_LE(test::max_channel_diff(got, want), 3)
            << "at " << x << "," << row << " got " << test::describe(got) << " want " << test::describe(want);
    }
    // Outside the tile nothing is drawn when it does not glow.
    EXPECT_EQ(bmp.at(7, 32), 0U);
}

INSTANTIATE_TEST_SUITE_P(States, TileGradientTest,
                         ::testing::Values(StateCase{PlaybackState::Audio, 0xFF24C1EA, 0xFF0A6A96},
                                           StateCase{PlaybackState::Video, 0xFFFF8467, 0xFFC03C26},
                                           StateCase{PlaybackState::Paused, 0xFF9C7F45, 0xFF5A4523},
                                           StateCase{PlaybackState::NonMedia, 0xFF6B7890, 0xFF39424F}));

struct GlowCase {
    float glow;
    bool lit;
};

class TileGlowTest : public ::testing::TestWithParam<GlowCase> {};

TEST_P(TileGlowTest, GlowLayersOnlyAboveThreshold) {
    const GlowCase& c = GetParam();
    OneTile f(item("k", "Player", PlaybackState::Audio), DockTile{c.glow, 0.0F});
    const auto calls = record_tiles(f.inputs);
    // The alpha byte is masked off because the layers share one colour at different strengths. The
    // tile's own fills and its white rim have other colours and are not counted.
    const auto glow_fills = std::count_if(calls.begin(), calls.end(), [](const DrawCall& d) {
        return (d.op == DrawOp::FillRoundRect || d.op == DrawOp::StrokeRoundRect) &&
               (d.color & 0xFFFFFFU) == 0x38D6F5;
    });
    EXPECT_EQ(glow_fills, c.lit ? 4 : 0);  // three glow layers and the halo ring

    const Bitmap bmp = paint_tiles(f.inputs);
    // Three units left of the tile, in the glow's reach.
    const test::Argb outside = test::straight_at(bmp, 7, 32);
    if (c.lit) {
        EXPECT_GT(outside.a, 20);
        // Straight colour taken back from a faint pixel is coarse: at alpha 21 one premultiplied
        // step is worth 255 / 21, about 12, hence the wide tolerance.
        EXPECT_NEAR(outside.b, 0xF5, 12);
    } else {
        EXPECT_EQ(outside.a, 0);
    }
}

// 0.005 and 0.01 do reach the drawing code as effects entries, so they show that the threshold
// itself is not lit; 0 has no entry at all.
INSTANTIATE_TEST_SUITE_P(Levels, TileGlowTest,
                         ::testing::Values(GlowCase{0.0F, false}, GlowCase{0.005F, false},
                                           GlowCase{0.01F, false}, GlowCase{0.5F, true},
                                           GlowCase{1.0F, true}));

TEST(TileGlow, FullGlowAlphasAsWritten) {
    OneTile f(item("k", "Player", PlaybackState::Video), DockTile{1.0F, 0.0F});
    const auto calls = record_tiles(f.inputs);
    std::vector<std::uint32_t> alphas;
    // Gradient fills are recorded under another op, so the tile body and the avatar stay out of
    // this list. Whole colours are compared in call order, which also fixes that the glow is laid
    // down before the shadow.
    for (const DrawCall& d : calls) {
        if (d.op == DrawOp::FillRoundRect) {
            alphas.push_back(d.color);
        }
    }
    // Glow layers, drop shadow, veil.
    const std::vector<std::uint32_t> want{0x14FF7A60, 0x26FF7A60, 0x46FF7A60, 0x2C000000, 0x12FFFFFF};
    EXPECT_EQ(alphas, want);
    // Rim alpha trunc(98 + 92.5) = 190, halo 215.
    std::vector<std::uint32_t> strokes;
    for (const DrawCall& d : calls) {
        if (d.op == DrawOp::StrokeRoundRect) {
            strokes.push_back(d.color);
        }
    }
    // Only the first two strokes are pinned, rim before halo; later strokes may follow without
    // failing the test.
    ASSERT_GE(strokes.size(), 2U);
    EXPECT_EQ(strokes[0], 0xBEFFFFFFU);
    EXPECT_EQ(strokes[1], 0xD7FF7A60U);
}

TEST(LetterAvatar, LeadingSpaceNameShowsVOnUntrimmedHashGradient) {
    OneTile f(item("k", " vlc", PlaybackState::Audio));
    const auto calls = record_tiles(f.inputs);
    const auto text =
        std::find_if(calls.begin(), calls.end(), [](const DrawCall& d) { return d.op == DrawOp::DrawText; });
    ASSERT_NE(text, calls.end());
    EXPECT_EQ(text->text, "V");
    EXPECT_TRUE(text->style.bold);
    EXPECT_EQ(text->style.align, platform::TextAlign::Center);
    // The letter is sized from the avatar square, not the tile: 0.52 * 28.16 is about 14.64 units.
    EXPECT_FLOAT_EQ(text->style.size, 0.52F * 0.64F * 44.0F);

    // The untrimmed name hashes to another gradient than the trimmed one would.
    const auto want = avatar_colors(avatar_index(" vlc"));
    // If both names fell on the same gradient, the search below could not tell whether the name
    // had been trimmed, so the test stops here.
    ASSERT_NE(avatar_index(" vlc"), avatar_index("vlc"));
    const auto grad = std::find_if(calls.begin(), calls.end(), [&](const DrawCall& d) {
        return d.op == DrawOp::FillRoundRectGradient && d.color == want[0] && d.color2 == want[1];
    });
    ASSERT_NE(grad, calls.end());
    const float d = 0.64F * 44.0F;
    // The avatar is centred in the tile: 10 + (44 - 28.16) / 2 = 17.92, with a corner radius of
    // 0.28 * 28.16, about 7.88.
    EXPECT_NEAR(grad->shape.rect.x, 10.0F + (44.0F - d) / 2.0F, 1e-4);
    EXPECT_NEAR(grad->shape.radius, 0.28F * d, 1e-4);

    // On the canvas: the avatar's top-left corner area shows the gradient's top colour.
    const Bitmap bmp = paint_tiles(f.inputs);
    const test::Argb corner = test::straight_at(bmp, 22, 24);
    const test::Argb top = test::argb(want[0]);
    // Row 24 already lies (24.5 - 17.92) / 28.16, about 23 percent, down the gradient, so the
    // colour has moved some way from the top one and the tolerance allows for that.
    EXPECT_LE(std::abs(corner.r - top.r), 24);
    EXPECT_LE(std::abs(corner.b - top.b), 24);
}

struct LetterCase {
    const char* name;
    const char* letter;
};

class AvatarLetterTest : public ::testing::TestWithParam<LetterCase> {};

// Characters that are neither letter nor digit are skipped. When nothing qualifies, the name "--"
// falls back to its own "-", while an empty or blank name gives "?".
TEST_P(AvatarLetterTest, PicksFirstLetterOrDigitInUpperCase) {
    EXPECT_EQ(avatar_letter(GetParam().name), GetParam().letter);
}

// Some literals are split because a hex escape takes in every hex digit after it: the e of "eta",
// the 5 and the c of "clair" would otherwise join the byte before them. Upper-casing may lengthen
// the text, as ß becomes "SS".
INSTANTIATE_TEST_SUITE_P(Names, AvatarLetterTest,
                         ::testing::Values(LetterCase{" vlc", "V"}, LetterCase{"", "?"},
                                           LetterCase{"   ", "?"}, LetterCase{"7zip", "7"},
                                           LetterCase{"-=x", "X"},
                                           LetterCase{"\xC3\x9F"
                                                      "eta",
                                                      "SS"},               // ß
                                           LetterCase{"\xC2\xA9 x", "X"},  // © is not a letter
                                           LetterCase{"\xC2\xB1"
                                                      "5",
                                                      "5"},  // ± is not a number
                                           LetterCase{"\xC3\xA9"
                                                      "clair",
                                                      "\xC3\x89"},  // é -> É
                                           LetterCase{"网易云", "网"}, LetterCase{"--", "-"}));

// Expected counts of calls after the disc, with shadows included: the two polygons of the paused
// mark are one shadow and one white shape.
struct MarkCase {
    PlaybackState state;
    int lines;
    int polygons;
    int bars;
};

class ActionMarkTest : public ::testing::TestWithParam<MarkCase> {};

TEST_P(ActionMarkTest, ShapeFollowsState) {
    const MarkCase& c = GetParam();
    // The mark is fully shown and the glow is zero, so no glow layers are recorded.
    OneTile f(item("k", "Player", c.state), DockTile{0.0F, 1.0F});
    const auto calls = record_tiles(f.inputs);
    // The dark disc lies under the mark, so finding it marks where the mark's own shapes begin in
    // the call list.
    const auto disc = std::find_if(calls.begin(), calls.end(), [](const DrawCall& d) {
        return d.op == DrawOp::FillEllipse && d.color == 0x5C080A10;
    });
    ASSERT_NE(disc, calls.end());
    // The slice below drops the last call without looking at it; this makes sure that it is the
    // clip reset and not a shape of the mark.
    ASSERT_EQ(calls.back().op, DrawOp::ResetClip);
    const auto after = std::vector<DrawCall>(disc + 1, calls.end() - 1);
    auto count = [&](DrawOp op) {
        return std::count_if(after.begin(), after.end(), [&](const DrawCall& d) { return d.op == op; });
    };
    EXPECT_EQ(count(DrawOp::StrokeLine), c.lines);
    EXPECT_EQ(count(DrawOp::FillPolygon), c.polygons);
    EXPECT_EQ(count(DrawOp::FillRoundRect), c.bars);
    // Shadows (alpha 84) come before the white shapes (alpha 232).
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front().color, 0x54000000U);
    EXPECT_EQ(after.back().color, 0xE8FFFFFFU);
}

INSTANTIATE_TEST_SUITE_P(States, ActionMarkTest,
                         ::testing::Values(MarkCase{PlaybackState::NonMedia, 2, 2, 0},
                                           MarkCase{PlaybackState::Paused, 0, 2, 0},
                                           MarkCase{PlaybackState::Audio, 0, 0, 4},
                                           MarkCase{PlaybackState::Video, 0, 0, 4}));

// 0.004 is above zero and so is stored by OneTile, which means the drawing code itself has to
// leave the mark out. The disc is the ellipse looked for, and without it there is no mark.
TEST(ActionMark, FaintMarkIsNotDrawn) {
    OneTile f(item("k", "Player", PlaybackState::Audio), DockTile{0.0F, 0.004F});
    const auto calls = record_tiles(f.inputs);
    EXPECT_TRUE(std::none_of(calls.begin(), calls.end(),
                             [](const DrawCall& d) { return d.op == DrawOp::FillEllipse; }));
}

TEST(DrawTiles, SlotPastTheListIsSkippedAndTilesAreClipped) {
    OneTile f(item("k", "Player", PlaybackState::Audio));
    // Index 5 points past the single tile. The slot starts at x = 60, beyond the real tile's right
    // edge at 54, so a shape starting at 55 or more would give it away.
    f.inputs.layout.slots.push_back(TileSlot{{60, 10, 44, 44}, 5});
    const auto calls = record_tiles(f.inputs);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().op, DrawOp::SetClip);
    EXPECT_EQ(calls.front().shape.rect, (platform::RectF{1, 1, 62, 62}));
    EXPECT_EQ(calls.back().op, DrawOp::ResetClip);
    EXPECT_TRUE(
        std::none_of(calls.begin(), calls.end(), [](const DrawCall& d) { return d.shape.rect.x >= 55.0F; }));
}

TEST(DrawTiles, IconReplacesAvatar) {
    OneTile f(item("k", "Player", PlaybackState::Audio));
    Bitmap icon = platform::blank_bitmap(16, 16);
    // Opaque green cannot be confused with the tile's own gradient or an avatar.
    std::fill(icon.pixels.begin(), icon.pixels.end(), 0xFF00FF00U);
    float asked_px = 0.0F;
    const auto calls = record_tiles(
        f.inputs,
        [&](const MediaItem&, float px) {
            asked_px = px;
            return &icon;
        },
        1.5F);
    const auto image =
        std::find_if(calls.begin(), calls.end(), [](const DrawCall& d) { return d.op == DrawOp::DrawImage; });
    ASSERT_NE(image, calls.end());
    const float d = 0.64F * 44.0F;
    // The image rectangle stays in layout units, about 28.16 wide at 17.92, although the
    // recorder's scale is 1.5; only the size asked of the lookup is in device pixels, 28.16 * 1.5
    // = 42.24.
    EXPECT_EQ(image->shape.rect,
              (platform::RectF{10.0F + (44.0F - d) / 2.0F, 10.0F + (44.0F - d) / 2.0F, d, d}));
    // The icon is asked for in the size it is drawn on the device, so the lookup can hand out the
    // kept copy that suits it.
    EXPECT_FLOAT_EQ(asked_px, d * 1.5F);
    EXPECT_TRUE(
        std::none_of(calls.begin(), calls.end(), [](const DrawCall& c) { return c.op == DrawOp::DrawText; }));
    // Drawn: the icon's green fills the middle of the tile.
    const Bitmap bmp = paint_tiles(f.inputs, [&](const MediaItem&, float) { return &icon; });
    // The pixel at 32 is the tile's centre, 10 + 44 / 2.
    const test::Argb mid = test::straight_at(bmp, 32, 32);
    EXPECT_GE(mid.g, 250);
    EXPECT_LE(mid.r, 5);
}

// The expected texts, one per draw call: a single entry for a line or wrapped text, one per
// character for stacked Chinese.
struct EmptyCase {
    const char* name;
    bool vertical;
    Language language;
    std::vector<std::string> texts;
    bool wrap;
    float size;
};

class EmptyTextTest : public ::testing::TestWithParam<EmptyCase> {};

TEST_P(EmptyTextTest, OrientationAndScriptDecideTheShape) {
    const EmptyCase& c = GetParam();
    DockLayout layout;
    layout.vertical = c.vertical;
    layout.empty_text = c.vertical ? RectF{12, 20, 60, 120} : RectF{20, 8, 132, 68};
    RecordingCanvas rec;
    draw_empty_text(rec, layout, 1.0F, c.language);
    EXPECT_EQ(rec.texts(), c.texts);
    // The text comparison above also catches a canvas with no calls, for which this loop would
    // check nothing.
    for (std::size_t i = 0; i < rec.calls.size(); ++i) {
        const DrawCall& d = rec.calls[i];
        EXPECT_EQ(d.style.wrap, c.wrap);
        EXPECT_FLOAT_EQ(d.style.size, c.size);
        EXPECT_EQ(d.color, 0xBE94A3B8U);
        EXPECT_EQ(d.style.align, platform::TextAlign::Center);
        if (c.texts.size() > 1) {
            // Stacked characters share the height of the text area evenly: six of them get 120 / 6
            // = 20 units each, so the third starts at 20 + 2 * 20 = 60.
            const float cell = 120.0F / static_cast<float>(c.texts.size());
            EXPECT_FLOAT_EQ(d.shape.rect.y, 20.0F + cell * static_cast<float>(i));
            EXPECT_FLOAT_EQ(d.shape.rect.height, cell);
        } else {
            EXPECT_EQ(d.shape.rect, layout.empty_text);
        }
    }
}

// The name function gives each case a readable test name; GoogleTest wants these unique and made
// of letters, digits and underscores, which is why the names use no spaces.
INSTANTIATE_TEST_SUITE_P(
    Docks, EmptyTextTest,
    ::testing::Values(
        EmptyCase{"horizontal_english", false, Language::English, {"No media playing"}, false, 12.5F},
        EmptyCase{"horizontal_chinese", false, Language::Chinese, {"暂无媒体播放"}, false, 12.5F},
        EmptyCase{
            "vertical_chinese", true, Language::Chinese, {"暂", "无", "媒", "体", "播", "放"}, false, 12.0F},
        EmptyCase{"vertical_english", true, Language::English, {"No media playing"}, true, 12.0F}),
    [](const auto& info) { return std::string(info.param.name); });

// The side says where the card sits relative to the tile, so the tip is at the opposite edge of
// the tile's direction reversed: a card above has its tip at the bottom.
struct ArrowCase {
    const char* name;
    Side side;
    PointF tip;
    PointF base_a;
    PointF base_b;
};

class TooltipArrowTest : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(TooltipArrowTest, TriangleOutOfTheCardTowardsTheTile) {
    const ArrowCase& c = GetParam();
    std::vector<MediaItem> tiles{item("k", "Player", PlaybackState::Audio)};
    tiles[0].title = "Song";
    FrameInputs in;
    in.tiles = tiles;
    in.hovered_tile = 0;
    in.layout.tooltip_present = true;
    in.layout.tooltip = RectF{0, 0, 120, 60};
    // The layout supplies only the tip and the side; the two base corners have to be worked out by
    // the drawing code.
    in.layout.arrow = Arrow{c.tip, c.side};
    RecordingCanvas rec;
    draw_tooltip(rec, in);
    const auto poly = std::find_if(rec.calls.begin(), rec.calls.end(),
                                   [](const DrawCall& d) { return d.op == DrawOp::FillPolygon; });
    ASSERT_NE(poly, rec.calls.end());
    EXPECT_EQ(poly->color, 0xFC10121AU);
    ASSERT_EQ(poly->points.size(), 3U);
    EXPECT_EQ(poly->points[0], c.tip);
    EXPECT_EQ(poly->points[1], c.base_a);
    EXPECT_EQ(poly->points[2], c.base_b);
    // Two slanted edges, flat-capped plain lines ending at the tip.
    const auto lines = std::count_if(poly, rec.calls.end(), [&](const DrawCall& d) {
        return d.op == DrawOp::StrokeLine && d.color == 0x28FFFFFFU && d.points[1] == poly->points[0];
    });
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(rec.texts(), (std::vector<std::string>{"Song", "Player"}));
}

// The base lies 6 units back from the tip and 6.5 to either side: a tip at (40, 59) gives y = 53
// and x = 46.5 and 33.5. The corners keep the same turning direction on all four sides.
INSTANTIATE_TEST_SUITE_P(
    Sides, TooltipArrowTest,
    ::testing::Values(ArrowCase{"above", Side::Above, {40, 59}, {46.5F, 53}, {33.5F, 53}},
                      ArrowCase{"below", Side::Below, {40, 1}, {33.5F, 7}, {46.5F, 7}},
                      ArrowCase{"left", Side::Left, {119, 30}, {113, 23.5F}, {113, 36.5F}},
                      ArrowCase{"right", Side::Right, {1, 30}, {7, 36.5F}, {7, 23.5F}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Tooltip, ArrowOutsideTheCardAndToastCards) {
    std::vector<MediaItem> tiles{item("k", "Player", PlaybackState::Audio)};
    FrameInputs in;
    in.tiles = tiles;
    in.hovered_tile = 0;
    in.layout.tooltip_present = true;
    in.layout.tooltip = RectF{0, 0, 120, 60};
    // The card ends at y = 60, so a tip at 70 lies outside it and the arrow is left out while the
    // card is still asked for.
    in.layout.arrow = Arrow{PointF{40, 70}, Side::Above};
    RecordingCanvas rec;
    draw_tooltip(rec, in);
    EXPECT_TRUE(std::none_of(rec.calls.begin(), rec.calls.end(),
                             [](const DrawCall& d) { return d.op == DrawOp::FillPolygon; }));

    // A toast shows its own texts in amber, with no arrow.
    in.toast_title = "Notice";
    in.toast_detail = "Detail";
    // This tip would give an arrow on an ordinary tooltip, so its absence below is due to the
    // toast. The hovered tile is also still set, yet its name must not appear.
    in.layout.arrow = Arrow{PointF{40, 59}, Side::Above};
    // A fresh recorder keeps the calls of the first card out of the toast's list.
    RecordingCanvas toast;
    draw_tooltip(toast, in);
    EXPECT_EQ(toast.texts(), (std::vector<std::string>{"Notice", "Detail"}));
    EXPECT_TRUE(std::none_of(toast.calls.begin(), toast.calls.end(),
                             [](const DrawCall& d) { return d.op == DrawOp::FillPolygon; }));
    const auto title = std::find_if(toast.calls.begin(), toast.calls.end(),
                                    [](const DrawCall& d) { return d.op == DrawOp::DrawText; });
    EXPECT_EQ(title->color, 0xFAFFDC80U);
}

}  // namespace
}  // namespace velora
