// Frame inputs for drawing one panel on its own: the layout holds only that panel's block, at a
// fixed origin, and the fixture owns the tiles the inputs borrow.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "layout/panel_blocks.h"
#include "platform/fake/recording_canvas.h"
#include "render/frame_inputs.h"

namespace velora::test {

// Builds FrameInputs for a single card, settings panel or page, and picks calls out of a recorded
// drawing by operation, text or rectangle. A test takes a PanelFrame from one of the factories,
// adjusts `in`, passes it to a draw function and reads the positions it expects from `in.layout`.
// The PanelFrame must outlive any use of `in`, because the tiles live beside it.
inline constexpr PointF kPanelOrigin{8.0F, 8.0F};

struct PanelFrame {
    std::vector<MediaItem> tiles;
    FrameInputs in;

    static PanelFrame card(MediaItem item) {
        PanelFrame f;
        // Overwrites the caller's key so that the tile and the panel opened on it agree.
        item.key = "demo:card";
        f.tiles = {std::move(item)};
        f.in.panel = DockPanel::tile_card("demo:card");
        f.in.layout.card = card_block_at(kPanelOrigin);
        f.in.tiles = f.tiles;
        return f;
    }
    static PanelFrame settings() {
        PanelFrame f;
        f.in.panel = DockPanel::of(DockPanelKind::Settings);
        f.in.layout.settings = settings_block_at(kPanelOrigin);
        return f;
    }
    static PanelFrame page(PageKind kind) {
        PanelFrame f;
        f.in.layout.page = page_block_at(kind, kPanelOrigin);
        f.in.layout.page_kind = kind;
        return f;
    }
    // Copies keep their own tiles.
    PanelFrame() = default;
    // Declaring this copy also suppresses the implicit move, so returning a frame from a factory
    // either builds it in place or comes through here. Without the rebinding, `in.tiles` would
    // still refer to the other frame's vector.
    PanelFrame(const PanelFrame& o) : tiles(o.tiles), in(o.in) { in.tiles = tiles; }
    PanelFrame& operator=(const PanelFrame&) = delete;
};

inline MediaItem playing_item(float volume = 0.64F) {
    MediaItem item;
    item.name = "Player";
    item.title = "Song";
    item.volume = volume;
    item.has_volume = true;
    item.window = 0x10;
    return item;
}

using platform::fake::DrawCall;
using platform::fake::DrawOp;

inline std::vector<DrawCall> calls_of(const std::vector<DrawCall>& calls, DrawOp op) {
    std::vector<DrawCall> out;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(out),
                 [&](const DrawCall& c) { return c.op == op; });
    return out;
}

inline std::optional<DrawCall> text_call(const std::vector<DrawCall>& calls, std::string_view text) {
    for (const DrawCall& c : calls) {
        if (c.op == DrawOp::DrawText && c.text == text) {
            return c;
        }
    }
    return std::nullopt;
}

// Calls whose shape rectangle equals `rect` (within a hundredth of a unit).
inline std::vector<DrawCall> calls_at(const std::vector<DrawCall>& calls, DrawOp op, const RectF& rect) {
    std::vector<DrawCall> out;
    for (const DrawCall& c : calls) {
        const auto& r = c.shape.rect;
        // Testing both differences avoids an absolute value; a NaN coordinate matches nothing.
        auto near = [](float a, float b) { return a - b < 0.01F && b - a < 0.01F; };
        if (c.op == op && near(r.x, rect.x) && near(r.y, rect.y) && near(r.width, rect.width) &&
            near(r.height, rect.height)) {
            out.push_back(c);
        }
    }
    return out;
}

// Centre line of a one-unit border drawn just inside `r`: {8, 8, 100, 40} becomes {8.5, 8.5, 99,
// 39}.
inline RectF inset_half(const RectF& r) {
    return {r.x + 0.5F, r.y + 0.5F, r.width - 1.0F, r.height - 1.0F};
}

}  // namespace velora::test
