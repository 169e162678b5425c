/*
 * Paints a rounded tile with a play mark and two arcs through the shared canvas primitives,
 * rasterises that drawing into a square bitmap, and turns premultiplied pixels into straight
 * alpha. The drawing holds no state, so app_icon_bitmap and any other caller with an open canvas
 * get the same picture from draw_app_icon.
 */
#include "render/app_icon.h"

#include <algorithm>
#include <array>

#include "render/palette.h"
#include "render/primitives.h"

namespace velora {

void draw_app_icon(platform::Canvas& canvas, float size) {
    const float s = size / 64.0F;  // drawn on a 64-unit grid
    // A rounded tile in the dock's audio cyan running into the video coral.
    fill_round_rect_vgradient(canvas, 2.0F * s, 2.0F * s, 60.0F * s, 60.0F * s, 15.0F * s,
                              palette::kAppIconTop, palette::kAppIconBottom);
    fill_round_rect(canvas, 2.0F * s, 2.0F * s, 60.0F * s, 26.0F * s, 15.0F * s, palette::kWhite(0x1F));
    // A play mark with two sound waves.
    const std::array<PointF, 3> play{PointF{16.0F * s, 20.0F * s}, PointF{16.0F * s, 44.0F * s},
                                     PointF{35.0F * s, 32.0F * s}};
    fill_polygon(canvas, play, palette::kWhite(0xFF));
    const PointF centre{34.0F * s, 32.0F * s};
    canvas.stroke_arc(centre, 9.0F * s, -50.0F, 100.0F, palette::kWhite(0xF2), 3.6F * s);
    canvas.stroke_arc(centre, 17.0F * s, -50.0F, 100.0F, palette::kWhite(0xCC), 3.6F * s);
}

platform::Bitmap app_icon_bitmap(platform::CanvasFactory& canvases, int size) {
    platform::Bitmap bmp = platform::blank_bitmap(size, size);
    // Opened at scale 1.0 so that a layout unit is one pixel and `size` serves for both.
    if (auto canvas = canvases.open(bmp, 1.0F)) {
        draw_app_icon(*canvas, static_cast<float>(size));
        canvas->flush();
    }
    return bmp;
}

std::vector<std::uint32_t> straight_alpha(const platform::Bitmap& bitmap) {
    std::vector<std::uint32_t> out;
    out.reserve(bitmap.pixels.size());
    for (std::uint32_t px : bitmap.pixels) {
        const std::uint32_t a = px >> 24;
        // Zero alpha carries no colour to recover, and the division below would be by zero.
        if (a == 0) {
            out.push_back(0);
            continue;
        }
        // Adding a / 2 before dividing rounds to nearest: c = 64 at a = 128 gives (16320 + 64) /
        // 128 = 128. The cap keeps a channel larger than its alpha from spilling into the
        // neighbouring byte.
        auto un = [&](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
        out.push_back(a << 24 | un(px >> 16 & 0xFF) << 16 | un(px >> 8 & 0xFF) << 8 | un(px & 0xFF));
    }
    return out;
}

}  // namespace velora
