/*
 * Turns a dock's state into the picture its window shows. The dock is laid out first; the frame
 * step then sizes a bitmap from the window rectangle, gathers dock and settings state into frame
 * inputs, draws from them, compares the result with the frame last recorded for that window, fades
 * the pixels and hands them to the desktop. Fading comes after drawing has been flushed and the
 * canvas released, because it rewrites the finished pixels in place.
 */
#include "render/present.h"

#include <algorithm>
#include <cmath>

#include "layout/pixels.h"
#include "render/panels.h"
#include "render/primitives.h"

namespace velora {

std::int32_t bitmap_extent(float units, float scale) {
    return pixels::ceil_size_px(units, scale);
}

// Idle docks sit at the stored opacity and rise to full as activity reaches 1: opacity 40 with
// activity 0.5 gives 0.4 + 0.6 * 0.5 = 0.7. A NaN activity counts as idle.
float dock_alpha_factor(std::uint8_t idle_opacity, float activity) {
    const float s = static_cast<float>(std::clamp<int>(idle_opacity, kMinOpacity, kMaxOpacity)) / 100.0F;
    const float a = std::clamp(activity, 0.0F, 1.0F);
    return s + (1.0F - s) * (std::isnan(activity) ? 0.0F : a);
}

std::uint32_t opacity_level(float factor) {
    // The floor keeps a dock faintly visible: 0.05, also used for NaN, gives level 13, and 0.5
    // gives 128.
    const float a = std::isnan(factor) ? 0.05F : std::clamp(factor, 0.05F, 1.0F);
    if (a >= 0.999F) {
        return 255;
    }
    return static_cast<std::uint32_t>(std::lround(a * 255.0F));
}

void apply_opacity(platform::Bitmap& bitmap, float factor) {
    const std::uint32_t level = opacity_level(factor);
    if (level == 255) {
        return;
    }
    for (std::uint32_t& p : bitmap.pixels) {
        if (p == 0) {
            continue;
        }
        // All four bytes, alpha included, shrink by the same level, which keeps the pixel
        // premultiplied: no colour byte can end up above alpha. The division drops the remainder,
        // so 200 at level 128 becomes 100.
        const std::uint32_t b0 = ((p & 0xFFU) * level) / 255U;
        const std::uint32_t b1 = (((p >> 8) & 0xFFU) * level) / 255U;
        const std::uint32_t b2 = (((p >> 16) & 0xFFU) * level) / 255U;
        const std::uint32_t b3 = ((p >> 24) * level) / 255U;
        p = b0 | (b1 << 8) | (b2 << 16) | (b3 << 24);
    }
}

FrameInputs frame_inputs(const Dock& dock, DockLayout layout, const PresentSettings& present,
                         platform::Desktop& desktop, platform::Instant now) {
    FrameInputs in;
    in.hovered_tile = dock.hovered_tile;
    in.hot = dock.hot;
    in.layout = std::move(layout);
    in.tiles = dock.tiles;
    in.panel = dock.panel;
    // Only the address is stored, so the dock must outlive the returned inputs.
    in.tile_effects = &dock.tile_effects;
    in.settings_error = present.settings_error;
    // A toast whose expiry equals now is already over.
    if (dock.toast && dock.toast->expiry > now) {
        in.toast_title = dock.toast->title;
        in.toast_detail = dock.toast->detail;
    }
    in.expand = dock_expand(dock);
    if (dock.panel.is_tile_card()) {
        if (const MediaItem* item = find_item(dock.tiles, dock.panel.key)) {
            in.switched = dock.switched_until.has_value() && *dock.switched_until > now;
            in.card_has_window = item->window.has_value() && desktop.is_window_visible(*item->window);
        }
    }
    in.launch_at_startup = present.launch_at_startup;
    // Without settings these fields keep the defaults of FrameInputs; with settings but no chosen
    // language, Chinese is used.
    if (present.settings != nullptr) {
        const Settings& s = *present.settings;
        in.screen_only = s.screen_only;
        in.language = s.language.value_or(Language::Chinese);
        in.icon_order = s.sort;
        in.idle_opacity = s.opacity;
    }
    return in;
}

void draw_frame(platform::Canvas& canvas, const FrameInputs& inputs, const TileIconLookup& icons) {
    const DockLayout& layout = inputs.layout;
    // Set before anything is drawn, so that every text of the frame is shaped in the interface
    // language.
    canvas.set_text_language(text_language(inputs.language));
    // Each part is a layer of its own (the panels mark theirs, a layer for each control), so a part
    // that looks as in the last frame need not be drawn again while another (a hovered tile's glow,
    // a slider being dragged) changes.
    // The card draws itself only for an entry it finds.
    if (layout.card.present) {
        draw_tile_card(canvas, inputs, icons);
    }
    if (layout.settings.present) {
        draw_settings_panel(canvas, inputs);
    }
    if (layout.page_kind != PageKind::None) {
        draw_page(canvas, inputs);
    }
    {
        // The braces end this layer before the tiles are drawn; without them the tiles would fall
        // inside the body's layer.
        const CanvasLayer layer(canvas);
        draw_dock_body(canvas, layout);
    }
    draw_tiles(canvas, inputs, icons);
    // Drawn last so the tooltip lies over everything else; its layer ends when the function
    // returns.
    const CanvasLayer layer(canvas);
    draw_tooltip(canvas, inputs);
}

void present_frame(const Dock& dock, const DockLayout& layout, const PresentSettings& present,
                   platform::Desktop& desktop, platform::CanvasFactory& canvases, const TileIconLookup& icons,
                   platform::Instant now, ShownFrames* shown) {
    static const Settings kDefaults{};
    const Settings& settings = present.settings != nullptr ? *present.settings : kDefaults;

    const WindowBounds rect = dock_window_rect(layout, dock.scale);
    const std::int32_t width = rect.width;
    const std::int32_t height = rect.height;
    // Both sides are widened before multiplying, since the product of two 32-bit sizes could
    // overflow. A picture of 8192 by 8192 is exactly at the limit and still drawn.
    const std::uint64_t pixel_count = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if (pixel_count > kMaxPresentPixels) {
        return;
    }
    platform::Bitmap bitmap = platform::blank_bitmap(width, height);
    // If no canvas opens, neither the window nor its recorded frame is touched.
    if (auto canvas = canvases.open(bitmap, dock.scale)) {
        const FrameInputs inputs = frame_inputs(dock, layout, present, desktop, now);
        draw_frame(*canvas, inputs, icons);
        canvas->flush();
        const float fade = dock_alpha_factor(settings.opacity, dock.activity);
        // Without a record to compare with, the whole picture counts as changed.
        ScreenRect dirty = whole_picture(width, height);
        if (shown != nullptr) {
            ShownFrame frame;
            frame.width = width;
            frame.height = height;
            frame.scale = dock.scale;
            // The rounded level is recorded, the same value the pixels are scaled by, since a fade
            // alters the picture even when the drawing calls are the same.
            frame.opacity_level = opacity_level(fade);
            if (const platform::ShownLayers* layers = canvas->shown_layers()) {
                frame.complete = layers->complete;
                frame.layers = layers->layers;
            }
            ShownFrame& last = (*shown)[dock.window];
            // Compared before the record is overwritten below. A record with no width holds no
            // earlier frame, so null is passed for it.
            dirty = frame_damage(last.width > 0 ? &last : nullptr, frame);
            last = std::move(frame);
        }
        canvas.reset();
        apply_opacity(bitmap, fade);
        desktop.update_dock_window(dock.window, WindowBounds{rect.x, rect.y, width, height},
                                   platform::PixelView{bitmap.pixels.data(), width, height}, dirty);
    }
}

void present_dock(Dock& dock, const PresentSettings& present, platform::Desktop& desktop,
                  platform::CanvasFactory& canvases, const TileIconLookup& icons, platform::Instant now,
                  ShownFrames* shown) {
    static const Settings kDefaults{};
    const Settings& settings = present.settings != nullptr ? *present.settings : kDefaults;
    // The text measure comes from the same factory that opens the canvas, and the layout is
    // finished before the frame reads the dock.
    const DockLayout& layout =
        lay_out_dock(dock, settings.vertical, settings.language, now, canvases.text_measure());
    present_frame(dock, layout, present, desktop, canvases, icons, now, shown);
    // A failed frame is not retried until something changes or the dock animates.
    dock.dirty = false;
}

}  // namespace velora
