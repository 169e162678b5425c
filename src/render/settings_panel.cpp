// The settings panel: idle opacity slider, the two switches, the icon order segments, and at the
// bottom either the colour legend or the last launch-at-sign-in error, beside the Done button.
#include <algorithm>
#include <array>
#include <string>

#include "config/ui_text.h"
#include "render/dock_render.h"
#include "render/palette.h"
#include "render/panel_parts.h"
#include "render/panels.h"
#include "render/primitives.h"
#include "render/widgets.h"

namespace velora {

namespace {

using platform::Canvas;
using platform::Color;
using platform::TextAlign;

constexpr Color kLabel = palette::kTextSoft(0xF0);
constexpr Color kHint = palette::kTextFaint(0x8C);

void label(Canvas& canvas, std::string_view text, const RectF& rect) {
    draw_text(canvas, text, rect, 13.0F, false, kLabel, TextAlign::Near, false);
}

void hint(Canvas& canvas, std::string_view text, const RectF& rect) {
    draw_text(canvas, text, rect, 10.5F, false, kHint, TextAlign::Near, false);
}

// Selected is tested before hot for all three colours, so pointing at the chosen segment does not
// change its look.
void draw_segment(Canvas& canvas, const RectF& r, std::string_view text, bool selected, bool hot) {
    const Color fill = selected ? palette::kAccent(0x38)
                       : hot    ? palette::kWhite(0x1A)
                                : palette::kWhite(0x0E);
    const Color border = selected ? palette::kAccent(0x96)
                         : hot    ? palette::kWhite(0x3C)
                                  : palette::kWhite(0x1C);
    const Color ink = selected ? palette::kTextBright(0xFA)
                      : hot    ? palette::kTextSoft(0xE4)
                               : palette::kTextMuted(0xA5);
    draw_outlined_button(canvas, r, 9.0F, text, ButtonLook{fill, border, ink, 11.5F, selected});
}

void draw_legend(Canvas& canvas, const SettingsBlock& s, const UiText& texts) {
    // Paired with the names below by index, so both arrays must keep the same order.
    constexpr std::array<PlaybackState, 4> kStates{PlaybackState::Audio, PlaybackState::Video,
                                                   PlaybackState::Paused, PlaybackState::NonMedia};
    const std::array<std::string_view, 4> names{texts.state_audio, texts.state_video, texts.state_paused,
                                                texts.state_non_media};
    constexpr float kDot = 7.2F;
    // The names hang from the panel's top while the dots follow legend_y; moving one without the
    // other pulls them apart.
    const float label_y = s.panel.y + 310.0F;
    for (std::size_t i = 0; i < kStates.size(); ++i) {
        // Entries are 60 units apart. The third has its dot centred at legend_x + 143 and its name
        // from 151 to 198, just short of the fourth dot, whose left edge is at 199.4.
        const float step = 60.0F * static_cast<float>(i);
        const float cx = s.legend_x + 23.0F + step;
        // The glow colour gets full alpha here, so the dot is opaque whatever strength the glow is
        // drawn with elsewhere.
        fill_ellipse(canvas, cx - kDot / 2.0F, s.legend_y - kDot / 2.0F, kDot, kDot,
                     platform::with_alpha(tile_colors(kStates[i]).glow_rgb, 0xFF));
        // Wrapping is on, unlike in the panel's other texts, because a name has only 47 units of
        // width.
        draw_text(canvas, names[i], RectF{s.legend_x + 31.0F + step, label_y, 47.0F, 32.0F}, 11.0F, false,
                  palette::kTextMuted(0xBE), TextAlign::Near, true);
    }
}

}  // namespace

// Paints the panel from the frame inputs alone, back to front: card, title and separators, the
// setting rows, then the bottom line. Each block's braces matter, because a CanvasLayer ends its
// layer when it goes out of scope; without them the layers would stay open inside one another
// until the function returned.
void draw_settings_panel(Canvas& canvas, const FrameInputs& inputs) {
    const SettingsBlock& s = inputs.layout.settings;
    // draw_frame makes the same test; repeating it lets a direct call without a placed panel draw
    // nothing.
    if (!s.present) {
        return;
    }
    const UiText& texts = ui_text(inputs.language);
    const HotControl& hot = inputs.hot;
    // One layer per row: moving over or dragging one control redraws that row alone. The frame and
    // the title row show no setting, so their pictures are kept for the session (static layers).
    {
        // The card must come first, as the rows are painted over it.
        const CanvasLayer layer(canvas, CanvasLayer::Kind::Static);
        draw_card_frame(canvas, s.panel, kPanelRadius);
    }
    {
        const CanvasLayer layer(canvas, CanvasLayer::Kind::Static);
        draw_text(canvas, texts.settings_title, s.title, 16.0F, true, palette::kTextBright(0xFA),
                  TextAlign::Near, false);
        draw_text(canvas, version_line, s.version, 10.0F, false, palette::kTextFaint(0x87), TextAlign::Far,
                  false);
        // The separators depend on the layout and not on any setting, so they can share the
        // title's static layer.
        for (const LineF& line : s.separators) {
            plain_line(canvas, line.from.x, line.from.y, line.to.x, line.to.y, palette::kWhite(0x1A));
        }
    }
    {
        const CanvasLayer layer(canvas);
        // A stored value below the floor still shows, and slides, as the floor.
        const int p = std::clamp<int>(inputs.idle_opacity, kMinOpacity, kMaxOpacity);
        label(canvas, texts.idle_opacity, s.opacity_label);
        // Number and slider both use the limited value, so they cannot disagree.
        draw_text(canvas, format_percent(p), s.opacity_value, 13.0F, true, palette::kAccent(0xFA),
                  TextAlign::Far, false);
        // Maps the allowed range to 0 to 1: with limits of 30 and 100, 65 gives 35 / 70 = 0.5 and
        // 30 gives 0. The casts come before the division, as whole numbers would give 0 for
        // everything below the maximum.
        draw_slider(canvas, s.opacity_track.x0, s.opacity_track.x1, s.opacity_track.y,
                    static_cast<float>(p - kMinOpacity) / static_cast<float>(kMaxOpacity - kMinOpacity),
                    hot.kind == HotKind::Opacity, false);
    }
    {
        const CanvasLayer layer(canvas);
        label(canvas, texts.launch_at_startup, s.launch_label);
        hint(canvas, texts.launch_at_startup_hint, s.launch_detail);
        // The position shows the launch state from the inputs, while the hot flag only marks the
        // pointer being on this control.
        draw_switch(canvas, s.launch_switch, inputs.launch_at_startup, hot.kind == HotKind::Autostart);
    }
    {
        const CanvasLayer layer(canvas);
        draw_text(canvas, texts.icon_order, s.order_label, 13.0F, false, kLabel, TextAlign::Near, false);
        // The position in this array is compared with the numeric value of icon_order, so the
        // names must follow the order of that enum. A value beyond the third would leave no
        // segment selected.
        const std::array<std::string_view, 3> orders{texts.order_playback, texts.order_name,
                                                     texts.order_color};
        for (std::size_t i = 0; i < orders.size(); ++i) {
            const bool selected = static_cast<std::size_t>(inputs.icon_order) == i;
            // The segment number counts only while the hot control is an order segment, so a value
            // left there by another kind lights nothing.
            const bool is_hot = hot.kind == HotKind::OrderSegment && hot.segment == i;
            draw_segment(canvas, s.order_segments[i], orders[i], selected, is_hot);
        }
    }
    {
        const CanvasLayer layer(canvas);
        label(canvas, texts.screen_only_label, s.screen_only_label);
        hint(canvas, texts.screen_only_hint, s.screen_only_detail);
        draw_switch(canvas, s.screen_only_switch, inputs.screen_only, hot.kind == HotKind::ScreenOnly);
    }
    {
        // The legend is as static as the title; an error message is not.
        const bool error = inputs.settings_error.has_value() && !inputs.settings_error->empty();
        // The kind has to be known before the layer opens, because the constructor picks the begin
        // call from it. An empty message counts as no error and leaves the legend in place.
        const CanvasLayer layer(canvas, error ? CanvasLayer::Kind::Ordinary : CanvasLayer::Kind::Static);
        if (error) {
            // The message takes the legend's place and is not wrapped, so it stays on one line.
            draw_text(canvas, *inputs.settings_error, s.error_text, 10.5F, false, palette::kDanger(0xF0),
                      TextAlign::Near, false);
        } else {
            draw_legend(canvas, s, texts);
        }
    }
    // This layer needs no braces: the button is the last thing drawn, and the layer ends with the
    // function.
    const CanvasLayer layer(canvas);
    const bool done_hot = hot.kind == HotKind::Done;
    // Hovering brightens fill and border; the text colour stays the same.
    draw_outlined_button(canvas, s.done, 10.0F, texts.done,
                         ButtonLook{done_hot ? palette::kWhite(0x28) : palette::kWhite(0x14),
                                    done_hot ? palette::kWhite(0x38) : palette::kWhite(0x24),
                                    palette::kTextSoft(0xEB), 11.5F, true});
}

}  // namespace velora
