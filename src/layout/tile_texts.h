// The two lines a tile's tooltip card shows. Layout sizes the card from them and drawing writes
// them, so both take them from here.
#pragma once

#include <optional>
#include <string>

#include "config/settings.h"
#include "media/media_item.h"

namespace velora {

struct TileTexts {
    std::string title;
    std::optional<std::string> detail;  // never empty when present
    friend bool operator==(const TileTexts&, const TileTexts&) = default;
};

// English when the language is English, Chinese otherwise (also before one is chosen).
TileTexts tile_texts(const MediaItem& item, std::optional<Language> language);

}  // namespace velora
