#include "layout/tile_texts.h"

#include "text/case.h"
#include "text/classes.h"

namespace velora {

TileTexts tile_texts(const MediaItem& item, std::optional<Language> language) {
    const bool english = language == Language::English;
    const std::string_view name = trim(item.name);
    TileTexts texts;
    if (item.state == PlaybackState::NonMedia) {
        texts.title =
            name.empty() ? std::string(english ? "Non-media sound" : "非媒体声音") : std::string(name);
        texts.detail =
            english ? "Non-media sound · click to switch to window" : "非媒体声音 · 点击切换到窗口";
        return texts;
    }
    const std::string_view title = trim(item.title);
    texts.title = title.empty() ? item.name : std::string(title);

    std::string detail;
    const std::string_view artist = trim(item.artist);
    if (!artist.empty() && !ascii_iequals(artist, "unknown artist")) {
        detail = artist;
    }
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
