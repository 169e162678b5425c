// Everything one frame of a dock is drawn from besides the canvas: the dock's hover and panel
// state, this frame's layout, and the setting values the panels show. Built by the presenter
// once per frame; the tile list and effect levels are borrowed from the dock for that frame.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

#include "config/settings.h"
#include "layout/dock.h"
#include "layout/dock_layout.h"
#include "layout/hot_control.h"
#include "media/media_item.h"

namespace velora {

struct FrameInputs {
    std::optional<std::size_t> hovered_tile;
    HotControl hot;
    DockLayout layout;
    std::span<const MediaItem> tiles;
    DockPanel panel;
    const std::unordered_map<std::string, DockTile>* tile_effects = nullptr;
    std::optional<std::string> settings_error;
    std::optional<std::string> toast_title;  // present while the toast has not expired
    std::optional<std::string> toast_detail;
    float expand = 1.0F;
    bool switched = false;         // the open card's "Switched to front" look is due
    bool card_has_window = false;  // the open card's tile names an existing, visible window
    bool launch_at_startup = false;
    bool screen_only = false;
    Language language = Language::Chinese;  // a language not yet chosen counts as Chinese
    IconOrder icon_order = IconOrder::Playback;
    std::uint8_t idle_opacity = kDefaultOpacity;  // percent, as stored

    // The tile's levels, 0 and 0 when it has no entry.
    DockTile effect_of(const std::string& key) const {
        if (tile_effects == nullptr) {
            return {};
        }
        const auto it = tile_effects->find(key);
        return it == tile_effects->end() ? DockTile{} : it->second;
    }
};

}  // namespace velora
