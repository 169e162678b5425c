/*
 * Builds a tile's two tooltip lines: language-dependent wording for non-media sound, otherwise the
 * track title above the artist and item name, with blank parts left out.
 */
#include "layout/tile_texts.h"

#include "config/ui_text.h"
#include "text/case.h"
#include "text/classes.h"

namespace velora {

TileTexts tile_texts(const MediaItem& item, std::optional<Language> language) {
    const std::string_view name = trim(item.name);
    TileTexts texts;
    if (item.state == PlaybackState::NonMedia) {
        const UiText& ui = ui_text(language);
        texts.title = std::string(name.empty() ? ui.non_media_sound : name);
        texts.detail = std::string(ui.non_media_tooltip);
        return texts;
    }
    const std::string_view title = trim(item.title);
    texts.title = title.empty() ? item.name : std::string(title);

    std::string detail;
    const std::string_view artist = trim(item.artist);
    if (!artist.empty() && !ascii_iequals(artist, "unknown artist")) {
        detail = artist;
    }
    // The name is added only if it differs from the title line: title Song, artist Ann and name
    // Player give "Ann · Player".
    if (!name.empty() && name != texts.title) {
        if (!detail.empty()) {
            detail += " · ";
        }
        detail += name;
    }
    if (!detail.empty()) {
        texts.detail = std::move(detail);
    }
    return texts;
}

}  // namespace velora
