// Dock geometry over any tile count, scroll position, scale from 0.5 to 4, work area (empty,
// inverted, at the ends of the i32 range), anchor, placement, panel and tooltip: every rectangle is
// finite with no negative size, the visible slots are real tiles, and the window has a size.
#include "layout/dock_layout.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "fuzz_check.h"
#include "layout/dock.h"

namespace {

using velora::RectF;

// Zero width or height passes, so a rectangle that covers nothing is accepted, and x and y may be
// negative. The finite test is needed besides the size test because positive infinity is also >=
// 0.
void check_rect(const RectF& r) {
    FUZZ_CHECK(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height));
    FUZZ_CHECK(r.width >= 0.0F && r.height >= 0.0F);
}

void check_point(velora::PointF p) {
    FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y));
}

// Runs on the same layout twice, after place_dock and after layout_tooltip. The dock passed in
// must be the one the layout was made from, since the slots index its tiles: with 3 tiles there
// may be at most 3 slots, with none no slot at all.
void check_layout(const velora::DockLayout& layout, const velora::Dock& dock) {
    FUZZ_CHECK(layout.slots.size() <= velora::kMaxVisibleTiles);
    FUZZ_CHECK(layout.slots.size() <= dock.tiles.size());
    for (const velora::TileSlot& slot : layout.slots) {
        check_rect(slot.rect());
        FUZZ_CHECK(slot.tile_index < dock.tiles.size());
    }
    check_rect(layout.body);
    check_rect(layout.clip);
    check_rect(layout.empty_text);
    check_rect(layout.tooltip);
    check_rect(layout.page.page);
    // The card and settings rectangles are held to the rules only while their present flag is set;
    // the tooltip above is checked either way.
    if (layout.card.present) {
        check_rect(layout.card.card);
        check_rect(layout.card.volume_slider);
        check_rect(layout.card.button);
    }
    if (layout.settings.present) {
        check_rect(layout.settings.panel);
        check_rect(layout.settings.opacity_hit);
        check_rect(layout.settings.done);
    }
    check_point(layout.arrow.tip);
    FUZZ_CHECK(std::isfinite(layout.window_size.width) && std::isfinite(layout.window_size.height));
    // Stricter than check_rect: even a dock with no tiles must give a window that is more than
    // zero wide and high.
    FUZZ_CHECK(layout.window_size.width > 0.0F && layout.window_size.height > 0.0F);
    FUZZ_CHECK(layout.body_pixel_width >= 1 && layout.body_pixel_height >= 1);
}

velora::ScreenRect screen_rect(FuzzedDataProvider& in) {
    velora::ScreenRect r;
    if (in.ConsumeBool()) {
        // Anywhere in the i32 range, inverted and empty ones included.
        r.left = in.ConsumeIntegral<std::int32_t>();
        r.top = in.ConsumeIntegral<std::int32_t>();
        r.right = in.ConsumeIntegral<std::int32_t>();
        r.bottom = in.ConsumeIntegral<std::int32_t>();
    } else {
        // Right and bottom are built from left and top, so this branch can give an empty rectangle
        // but not an inverted one. Left 8000 plus width 8000 is 16000, far from overflow.
        r.left = in.ConsumeIntegralInRange<std::int32_t>(-8000, 8000);
        r.top = in.ConsumeIntegralInRange<std::int32_t>(-8000, 8000);
        r.right = r.left + in.ConsumeIntegralInRange<std::int32_t>(0, 8000);
        r.bottom = r.top + in.ConsumeIntegralInRange<std::int32_t>(0, 8000);
    }
    return r;
}

// kCenterCoordinate has its own case because a draw over the whole 32-bit range would hardly ever
// hit that one value.
std::int32_t coordinate(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 2)) {
        case 0:
            return velora::kCenterCoordinate;
        case 1:
            return in.ConsumeIntegralInRange<std::int32_t>(-8000, 8000);
        default:
            return in.ConsumeIntegral<std::int32_t>();
    }
}

}  // namespace

// Each draw takes its share of the input, so adding or moving one changes what the later draws get
// from inputs already saved.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const velora::platform::Instant now{
        std::chrono::milliseconds(in.ConsumeIntegralInRange<int>(0, 1 << 20))};

    velora::platform::DisplayInfo display;
    display.device_name = "\\\\.\\DISPLAY1";
    display.monitor_rect = screen_rect(in);
    // Half the time the work area is the whole monitor; otherwise it is drawn on its own and may
    // lie entirely outside the monitor.
    display.work_area = in.ConsumeBool() ? display.monitor_rect : screen_rect(in);
    display.dpi = in.ConsumeIntegralInRange<std::uint32_t>(velora::platform::kMinDpi, 384);

    velora::Dock dock =
        velora::make_dock(display, 1, velora::DockAnchor{coordinate(in), coordinate(in)},
                          static_cast<velora::Placement>(in.ConsumeIntegralInRange<int>(0, 4)), now);
    // Drawn independently of the dpi above, so the two need not agree.
    dock.scale = in.ConsumeFloatingPointInRange<float>(0.5F, 4.0F);
    dock.activity = in.ConsumeProbability<float>();
    // A full 64-bit scroll is nearly always far past the end; the range 0 to 40 lands around the
    // real tile counts, so both clamped and ordinary positions are reached.
    dock.scroll = in.ConsumeBool() ? in.ConsumeIntegral<std::uint64_t>()
                                   : in.ConsumeIntegralInRange<std::uint64_t>(0, 40);

    // Tile counts well past the seven visible ones; names and titles from the input.
    const std::size_t tiles = in.ConsumeIntegralInRange<std::size_t>(0, 64);
    for (std::size_t i = 0; i < tiles; ++i) {
        velora::MediaItem item;
        // The index makes every key unique, so a panel or hover key names exactly one tile.
        item.key = "demo:" + std::to_string(i);
        item.name = in.ConsumeRandomLengthString(48);
        item.title = in.ConsumeRandomLengthString(96);
        item.artist = in.ConsumeRandomLengthString(48);
        item.state = static_cast<velora::PlaybackState>(in.ConsumeIntegralInRange<int>(0, 3));
        item.volume = in.ConsumeProbability<float>();
        dock.tiles.push_back(std::move(item));
    }

    const int panel_kind = in.ConsumeIntegralInRange<int>(0, 5);
    velora::DockPanel panel = velora::DockPanel::of(static_cast<velora::DockPanelKind>(panel_kind));
    if (panel.is_tile_card()) {
        // The key is either that of a real tile or one that no tile has, like a card left open
        // after its tile went away. Testing tiles > 0 first keeps tiles - 1 from wrapping round to
        // a huge index.
        panel.key = tiles > 0 && in.ConsumeBool()
                        ? dock.tiles[in.ConsumeIntegralInRange<std::size_t>(0, tiles - 1)].key
                        : std::string("demo:gone");
    }
    dock.panel = panel;
    if (tiles > 0 && in.ConsumeBool()) {
        const std::size_t hovered = in.ConsumeIntegralInRange<std::size_t>(0, tiles - 1);
        // Index and key are set together and name the same tile.
        dock.hovered_tile = hovered;
        dock.hover_key = dock.tiles[hovered].key;
        dock.tooltip_visible = true;
    }
    if (in.ConsumeBool()) {
        velora::Toast toast;
        toast.title = in.ConsumeRandomLengthString(64);
        if (in.ConsumeBool()) {
            toast.detail = in.ConsumeRandomLengthString(64);
        }
        // With now at 5000 ms the expiry falls between 4900 and 8000 ms, so the toast may have run
        // out before layout_tooltip is given now.
        toast.expiry = now + std::chrono::milliseconds(in.ConsumeIntegralInRange<int>(-100, 3000));
        dock.toast = std::move(toast);
    }
    const bool vertical_setting = in.ConsumeBool();
    const std::optional<velora::Language> language =
        in.ConsumeBool() ? std::optional<velora::Language>(
                               static_cast<velora::Language>(in.ConsumeIntegralInRange<int>(0, 1)))
                         : std::nullopt;

    velora::DockLayout layout = velora::place_dock(dock, panel, vertical_setting);
    // Checked before the tooltip step as well, so a failure here points at place_dock and not at
    // layout_tooltip.
    check_layout(layout, dock);
    velora::layout_tooltip(dock, layout, language, now);
    check_layout(layout, dock);
    if (layout.tooltip_present) {
        // check_rect lets an empty tooltip through; one marked present must have a real size.
        FUZZ_CHECK(layout.tooltip.width > 0.0F && layout.tooltip.height > 0.0F);
    }

    const velora::WindowBounds window = velora::dock_window_rect(layout, dock.scale);
    // The layout's own window size only has to be above zero; the bounds made from it with the
    // scale must reach at least 1 each way.
    FUZZ_CHECK(window.width >= 1 && window.height >= 1);

    const std::uint64_t first = velora::first_visible_tile(tiles, dock.scroll);
    FUZZ_CHECK(first <= tiles);
    // With seven visible tiles and 10 in the dock, the first may be at most 3, however large the
    // scroll. Few enough tiles must start at 0, and testing that case first keeps the subtraction
    // from wrapping.
    FUZZ_CHECK(tiles <= velora::kMaxVisibleTiles ? first == 0 : first <= tiles - velora::kMaxVisibleTiles);
    return 0;
}
