#include "render/app_icon.h"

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

}  // namespace velora
