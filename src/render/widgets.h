// Composite widgets shared by the dock, the panels and the pages: slider, switch, card frame,
// tooltip card and page header. Coordinates are layout units in window space.
#pragma once

#include <optional>
#include <string_view>

#include "layout/dock_layout.h"
#include "platform/canvas.h"

namespace velora {

// Track from x1 to x2 centred on y; value is clamped to 0..1.
void draw_slider(platform::Canvas& canvas, float x1, float x2, float y, float value, bool hovered,
                 bool dimmed);

void draw_switch(platform::Canvas& canvas, const RectF& rect, bool on, bool hovered);

// Corner radius of the panels and pages that open beside a dock.
inline constexpr float kPanelRadius = 16.0F;

// Shadowed, bordered background of panels, cards and the tooltip.
void draw_card_frame(platform::Canvas& canvas, const RectF& rect, float radius);

// `rect` includes the 8-unit margin around the visible card.
// With a cover, the picture sits left of the texts, kTooltipCoverSize square.
void draw_tooltip_card(platform::Canvas& canvas, const RectF& rect, std::string_view title,
                       std::optional<std::string_view> detail, bool is_toast,
                       const platform::Bitmap* cover = nullptr);

// Title, version line and the header separator of the About and User Guide pages; separator_y is
// in window coordinates (page top plus the page's separator offset).
void draw_page_header(platform::Canvas& canvas, const RectF& page, const RectF& title_rect,
                      const RectF& version_rect, float separator_y, std::string_view title);

}  // namespace velora
