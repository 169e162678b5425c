// The media row at the top of a tile card whose entry has a media session.
#pragma once

#include "config/settings.h"
#include "layout/dock_layout.h"
#include "layout/hot_control.h"
#include "media/media_item.h"
#include "platform/canvas.h"
#include "render/dock_render.h"

namespace velora {

// Draws nothing for a card without the media row.
void draw_card_media_row(platform::Canvas& canvas, const CardBlock& card, const MediaItem& item, HotKind hot,
                         Language language, const TileIconLookup& icons);

}  // namespace velora
