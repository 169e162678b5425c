// Geometry of one dock window in layout units (1/96 inch, window coordinates): the body and its
// tiles, the panel attached beside it with every control rectangle, the tooltip card, and where
// the body goes on the display. Drawing and hit testing both read these rectangles, so they are
// computed once here and nowhere else.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "media/media_item.h"
#include "platform/clock.h"
#include "platform/geometry.h"
#include "platform/text_measure.h"

namespace velora {

// The dock record (layout/dock.h, included at the end) keeps its last layout, so the layout types
// come first and the dock is named here only by reference.
enum class DockPanelKind : std::uint8_t;
struct DockPanel;
struct Dock;

struct LineF {
    PointF from;
    PointF to;
    friend bool operator==(const LineF&, const LineF&) = default;
};

// A horizontal slider track from x0 to x1 at height y.
struct SliderTrack {
    float x0 = 0.0F;
    float x1 = 0.0F;
    float y = 0.0F;
    friend bool operator==(const SliderTrack&, const SliderTrack&) = default;
};

// A tile's rectangle and which tile it shows.
struct TileSlot : RectF {
    std::uint64_t tile_index = 0;  // into the dock's tiles

    const RectF& rect() const { return *this; }
    friend bool operator==(const TileSlot&, const TileSlot&) = default;
};

inline constexpr std::size_t kMaxVisibleTiles = 7;

// The visible slots, held in place: a dock is laid out several times per frame and a layout must
// not allocate.
class TileSlots {
  public:
    using value_type = TileSlot;
    using const_iterator = const TileSlot*;
    using iterator = TileSlot*;

    void push_back(const TileSlot& slot) {
        if (count_ < kMaxVisibleTiles) {
            slots_[count_++] = slot;
        }
    }
    void clear() { count_ = 0; }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    static constexpr std::size_t capacity() { return kMaxVisibleTiles; }
    const TileSlot& operator[](std::size_t i) const { return slots_[i]; }
    TileSlot& operator[](std::size_t i) { return slots_[i]; }
    const TileSlot& front() const { return slots_[0]; }
    const TileSlot& back() const { return slots_[count_ - 1]; }
    const TileSlot* begin() const { return slots_.data(); }
    const TileSlot* end() const { return slots_.data() + count_; }
    TileSlot* begin() { return slots_.data(); }
    TileSlot* end() { return slots_.data() + count_; }

    friend bool operator==(const TileSlots& a, const TileSlots& b) {
        return a.count_ == b.count_ && std::equal(a.begin(), a.end(), b.begin());
    }

  private:
    std::array<TileSlot, kMaxVisibleTiles> slots_{};
    std::size_t count_ = 0;
};

// Where a panel goes relative to the body, and which way a tooltip arrow points.
enum class Side : std::uint8_t { Above = 0, Below = 1, Left = 2, Right = 3, None = 255 };

enum class PageKind : std::uint8_t { Language = 0, About = 1, UserGuide = 2, None = 255 };

// Settings panel, all rectangles in window units.
struct SettingsBlock {
    bool present = false;
    RectF panel;
    RectF title;
    RectF version;
    std::array<LineF, 3> separators{};  // below the header, above the order row, above the footer
    RectF opacity_label;
    RectF opacity_value;
    SliderTrack opacity_track;
    RectF opacity_hit;
    RectF launch_label;
    RectF launch_detail;
    RectF launch_switch;
    RectF launch_hit;
    RectF order_label;
    std::array<RectF, 3> order_segments{};  // playback, name, color
    RectF screen_only_label;
    RectF screen_only_detail;
    RectF screen_only_switch;
    RectF screen_only_hit;
    RectF error_text;
    float legend_y = 0.0F;  // centre line of the colour legend's dots
    float legend_x = 0.0F;  // panel left edge; dot i is centred at legend_x + 23 + 60i
    RectF done;
    friend bool operator==(const SettingsBlock&, const SettingsBlock&) = default;
};

// Tile card, then the rectangle of the tile the card belongs to. A card whose tile has a media
// session opens with the media row (cover, track, previous / play-pause / next); the volume and
// button rows below it then sit kMediaRowHeight lower.
struct CardBlock {
    bool present = false;
    RectF card;
    bool media_row = false;
    RectF cover;
    RectF track_title;
    RectF track_artist;
    RectF previous;
    RectF play_pause;
    RectF next;
    LineF media_separator;
    RectF volume_glyph;
    PointF glyph_centre;
    RectF volume_slider;  // hit area
    SliderTrack volume_track;
    RectF volume_percent;
    LineF separator;
    RectF button;
    bool tile_present = false;
    RectF tile;
    friend bool operator==(const CardBlock&, const CardBlock&) = default;
};

// Language, About and User Guide pages share one block. Items a page does not have are absent
// (separators, content) or zero-sized (the language page's Close button).
struct PageBlock {
    RectF page;
    RectF title;
    RectF second;  // language page: description; About and User Guide: version
    std::optional<LineF> header_separator;
    std::optional<RectF> content;  // x, y, width; height runs to the footer separator
    std::optional<LineF> footer_separator;
    RectF close;
    RectF chinese;
    RectF english;
    friend bool operator==(const PageBlock&, const PageBlock&) = default;
};

struct Arrow {
    PointF tip;
    Side side = Side::None;
    friend bool operator==(const Arrow&, const Arrow&) = default;
};

struct SizeF {
    float width = 0.0F;
    float height = 0.0F;
    friend bool operator==(const SizeF&, const SizeF&) = default;
};

struct DockLayout {
    TileSlots slots;  // one per visible tile, in order
    SettingsBlock settings;
    RectF body;
    RectF clip;  // body shrunk by 1 on every side; tiles are clipped to it
    RectF empty_text;
    CardBlock card;
    bool tooltip_present = false;
    RectF tooltip;  // the card with an 8-unit margin on every side
    PageBlock page;
    PageKind page_kind = PageKind::None;
    Arrow arrow;
    SizeF window_size;
    bool vertical = false;
    bool attached = false;  // a panel is attached
    // Filled by place_dock: the body in device pixels as measured without a panel, and its
    // top-left corner on the screen.
    std::int32_t body_pixel_width = 0;
    std::int32_t body_pixel_height = 0;
    std::int32_t body_screen_x = 0;
    std::int32_t body_screen_y = 0;
    friend bool operator==(const DockLayout&, const DockLayout&) = default;
};

// Everything a dock's layout is computed from, as it was when the kept layout was computed: the
// display, scale, placement, anchor and expand level, the orientation setting, the visible range
// and where the card's tile is (and whether it has a media row), the panel, the toast and the hovered tile's
// texts, the language and the text measure. Equal inputs give an equal layout, so a dock is laid out again
// only when one of them changed.
struct DockLayoutInputs {
    ScreenRect work_area;
    float scale = 0.0F;
    float expand = 0.0F;
    std::int32_t anchor_x = 0;
    std::int32_t anchor_y = 0;
    std::uint64_t scroll = 0;
    std::size_t tile_count = 0;
    std::size_t card_tile = 0;    // index of the card's tile in the tiles; tile_count when none
    bool card_media_row = false;  // the card's tile has a media session (a taller card)
    std::string panel_key;
    std::optional<Language> language;
    const platform::TextMeasure* measure = nullptr;
    Placement placement = Placement::None;
    DockPanelKind panel_kind{};
    bool vertical_setting = false;
    bool toast = false;  // an unexpired toast: its texts below
    std::string toast_title;
    std::optional<std::string> toast_detail;
    bool tooltip = false;  // a hovered tile's tooltip may show: the tile below
    std::size_t hovered_tile = 0;
    bool hover_key_shown = false;
    MediaItem hovered_item;
};

// A dock's layout as last computed, with what it was computed from.
struct KeptDockLayout {
    bool valid = false;
    DockLayoutInputs inputs;
    DockLayout layout;
    WindowBounds window_rect;  // dock_window_rect of the layout
};

// Panel sizes in layout units.
inline constexpr SizeF kTileCardSize{250.0F, 96.0F};
inline constexpr float kMediaRowHeight = 56.0F;
// A tooltip with a cover is this much wider: the cover (kTooltipCoverSize) and the gap after it,
// less the texts' own left margin that the cover takes.
inline constexpr float kTooltipCoverSpace = kTooltipCoverSize + 4.0F;

// The tile card with or without its media row.
SizeF tile_card_size(bool media_row);
// Whether the card of this entry has the media row: the entry comes from a media session.
bool card_has_media_row(const MediaItem& item);
inline constexpr SizeF kSettingsPanelSize{344.0F, 354.0F};
inline constexpr SizeF kLanguagePageSize{380.0F, 200.0F};
inline constexpr SizeF kAboutPageSize{410.0F, 448.0F};
inline constexpr SizeF kUserGuidePageSize{450.0F, 494.0F};

// Width x height of a panel; 0 x 0 for none. The tile card's is the one without the media row.
SizeF panel_size(DockPanelKind kind);
// The size of the panel as attached for these tiles: the tile card's with its media row when the
// card's entry has one.
SizeF attached_panel_size(std::span<const MediaItem> tiles, const DockPanel& panel);

// Sizes that follow from the expand level: tile S, gap G, padding P, thickness T = S + 2P.
struct DockMetrics {
    float tile = 0.0F;
    float gap = 0.0F;
    float padding = 0.0F;
    float thickness = 0.0F;
};
DockMetrics dock_metrics(float expand);

// 1 for a free dock; otherwise the activity clamped to 0..1.
float dock_expand(const Dock& dock);

// Vertical when the orientation setting says so or the dock sits on the left or right edge.
bool dock_is_vertical(Placement placement, bool vertical_setting);

// The screen position of a body of width x height pixels wanted at (x, y): kept inside the work
// area (its top-left corner wins when the body is larger), then pulled onto the edge the placement
// names.
struct BodyOrigin {
    std::int64_t x = 0;
    std::int64_t y = 0;
};
BodyOrigin place_body(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
                      const ScreenRect& work_area, Placement placement);

// Index of the first visible tile: min(first_request, max(0, count - 7)).
std::uint64_t first_visible_tile(std::size_t tile_count, std::uint64_t first_request);

// Lays out the body, its tiles and the attached panel. `side` is Above or Below for a horizontal
// dock and Left or Right for a vertical one. A tile card whose tile is not visible counts as no panel.
DockLayout layout_dock(std::span<const MediaItem> tiles, std::uint64_t first_request, const DockPanel& panel,
                       float expand, Side side, bool vertical);

// Positions the dock on its display's work area from its placement and anchor, and lays it out
// with its panel on the side that has room. Fills the body_* fields.
DockLayout place_dock(const Dock& dock, const DockPanel& panel, bool vertical_setting);

// The tooltip card's two lines: sizes in layout units, the first bold.
inline constexpr float kTooltipTitleSize = 12.2F;
inline constexpr float kTooltipDetailSize = 10.5F;
// The widest a tooltip card grows to fit its lines (window units); longer lines end in an ellipsis.
inline constexpr float kTooltipMaxWidth = 280.0F;

// Adds the toast card or the hovered tile's tooltip card and its arrow to a placed layout,
// shifting the layout by whole device pixels when the card would start left of or above the window.
// With `measure` the card is at least as wide as its lines are drawn (up to kTooltipMaxWidth);
// without, as wide as their per-character estimates.
void layout_tooltip(const Dock& dock, DockLayout& layout, std::optional<Language> language,
                    platform::Instant now, platform::TextMeasure* measure = nullptr);

// Where the window goes so that the body lands where place_dock put it, and its pixel size.
WindowBounds dock_window_rect(const DockLayout& layout, float scale);

// The layout the dock is drawn and hit-tested with (placed, tooltip added); the window rectangle
// and a free dock's anchor are taken from it. It is kept in the dock and computed again only when
// something it is computed from changed (DockLayoutInputs), so the frame step, the input handling
// and the presenter of one frame share one layout.
const DockLayout& lay_out_dock(Dock& dock, bool vertical_setting, std::optional<Language> language,
                               platform::Instant now, platform::TextMeasure* measure = nullptr);

// Where the body goes without a panel: its size in device pixels and its top-left corner on the
// screen (the body_* fields of place_dock's layout), without laying out the rest.
struct BodyPlacement {
    std::int32_t pixel_width = 0;
    std::int32_t pixel_height = 0;
    std::int64_t x = 0;
    std::int64_t y = 0;
};
BodyPlacement place_dock_body(const Dock& dock, bool vertical_setting);

// Estimated widths of a tooltip's first and second line, layout units.
float tooltip_title_width(std::string_view utf8);
float tooltip_detail_width(std::string_view utf8);

}  // namespace velora

// The dock record holds a KeptDockLayout, so it is defined after the layout types; a file that
// includes this header alone gets it too.
#include "layout/dock.h"  // IWYU pragma: export
