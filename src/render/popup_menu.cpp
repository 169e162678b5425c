/*
 * Builds a popup menu in three stages: the layout stacks one row per entry in layout units, the
 * painter draws the card and the rows from that layout, and the last stage renders both into a
 * bitmap at a scale and turns the rows into pixel spans. Rows and entries are paired by index, so
 * layout and painter need the same entries in the same order. An id of 0 marks a separator in
 * both.
 */
#include "render/popup_menu.h"

#include <algorithm>
#include <cmath>

#include "layout/pixels.h"
#include "render/palette.h"
#include "render/primitives.h"
#include "render/widgets.h"
#include "text/utf.h"

namespace velora {
namespace {

constexpr float kPadding = 6.0F;
constexpr float kRowHeight = 30.0F;
constexpr float kSeparatorHeight = 9.0F;
constexpr float kTextInset = 16.0F;
constexpr float kTextSize = 13.0F;
constexpr float kMinWidth = 168.0F;
constexpr float kRadius = 10.0F;

// Wide (CJK, full-width) characters take about a full em, others a little over half.
float estimate_text_width(std::string_view utf8) {
    float width = 0.0F;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // decode_utf8 moves pos past the character it reads; nothing else in the loop advances it.
        char32_t cp = decode_utf8(utf8, pos);
        bool wide = (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
                    (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
                    (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
                    (cp >= 0xFFE0 && cp <= 0xFFE6);
        // A wide character adds 13 units and another one 7.54, so two wide and three narrow ones
        // come to 48.62.
        width += wide ? kTextSize : kTextSize * 0.58F;
    }
    return width;
}

}  // namespace

PopupMenuLayout layout_popup_menu(std::span<const platform::MenuEntry> entries) {
    PopupMenuLayout layout;
    float text_width = 0.0F;
    for (const auto& e : entries) {
        text_width = std::max(text_width, estimate_text_width(e.text));
    }
    // Inset and padding on both sides take 44 units, so a text estimated above 124 widens the menu
    // past its minimum of 168.
    layout.width = std::ceil(std::max(kMinWidth, text_width + 2.0F * kTextInset + 2.0F * kPadding));
    float y = kPadding;
    // An entry, a separator and an entry start at 6, 36 and 45 and give a height of 81; no entries
    // give 12.
    for (const auto& e : entries) {
        const float h = e.id == 0 ? kSeparatorHeight : kRowHeight;
        layout.rows.push_back({kPadding, y, layout.width - 2.0F * kPadding, h});
        y += h;
    }
    layout.height = y + kPadding;
    return layout;
}

void draw_popup_menu(platform::Canvas& canvas, const PopupMenuLayout& layout,
                     std::span<const platform::MenuEntry> entries, int highlighted) {
    // The frame's soft shadow needs a few units of room on every side.
    const RectF card{3.0F, 2.0F, layout.width - 6.0F, layout.height - 7.0F};
    draw_card_frame(canvas, card, kRadius);
    // The second bound keeps the row access in range should the layout hold fewer rows than there
    // are entries.
    for (std::size_t i = 0; i < entries.size() && i < layout.rows.size(); ++i) {
        const auto& e = entries[i];
        const auto& r = layout.rows[i];
        if (e.id == 0) {
            plain_line(canvas, r.x + 10.0F, r.y + r.height / 2.0F, r.x + r.width - 10.0F,
                       r.y + r.height / 2.0F, palette::kWhite(0x24));
            continue;
        }
        // A disabled entry gets no highlight even under the pointer, and -1 matches no index.
        if (static_cast<int>(i) == highlighted && e.enabled) {
            fill_round_rect(canvas, r.x + 2.0F, r.y + 1.0F, r.width - 4.0F, r.height - 2.0F, 7.0F,
                            palette::kAccent(0x33));
        }
        // The text box is the menu width less 44, the same sum the layout added, so it is no
        // narrower than the widest estimate.
        const RectF text{r.x + kTextInset - kPadding + 4.0F, r.y, r.width - 2.0F * kTextInset, r.height};
        draw_text(canvas, e.text, text, kTextSize, false,
                  e.enabled ? palette::kTextBright(0xF0) : palette::kTextMuted(0x66),
                  platform::TextAlign::Near, false);
    }
}

PaintedMenu paint_popup_menu(platform::CanvasFactory& canvases, std::span<const platform::MenuEntry> entries,
                             int highlighted, float scale) {
    const PopupMenuLayout layout = layout_popup_menu(entries);
    PaintedMenu picture;
    picture.width = pixels::ceil_size_px(layout.width, scale);
    picture.height = pixels::ceil_size_px(layout.height, scale);
    platform::Bitmap bmp = platform::blank_bitmap(picture.width, picture.height);
    if (auto canvas = canvases.open(bmp, scale)) {
        draw_popup_menu(*canvas, layout, entries, highlighted);
        canvas->flush();
    }
    // The canvas is gone by now, so the pixels can be moved out. If none could be opened, the
    // picture is still returned with its size and row spans.
    picture.pixels = std::move(bmp.pixels);
    for (const RectF& row : layout.rows) {
        // Truncated to whole pixels: at scale 1.25 a row from 6 to 36 becomes 7 to 45. The next
        // row starts at that same 45, so the spans leave no gap.
        picture.row_spans.emplace_back(static_cast<int>(row.y * scale),
                                       static_cast<int>((row.y + row.height) * scale));
    }
    return picture;
}

}  // namespace velora
