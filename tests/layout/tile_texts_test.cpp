/*
 * Feeds media items through tile_texts and compares the title line and the optional second line it
 * returns. Each table row supplies the item's name, title, artist, playback state and the chosen
 * language; one parameterised body builds the item and checks both lines at once. The rows cover
 * two paths: media states build their lines from title, artist and name, while non-media sound
 * uses the name and a fixed phrase in the chosen language.
 */
#include "layout/tile_texts.h"

#include <gtest/gtest.h>

#include "layout_fixtures.h"

namespace velora {
namespace {

struct TextCase {
    const char* what;
    PlaybackState state;
    std::string name;
    std::string title;
    std::string artist;
    // nullopt stands for no choice made and must give the same text as Chinese, which the last row
    // checks.
    std::optional<Language> language;
    // The second member is optional: nullopt means the tile has one line, as when the app name
    // would only repeat the title.
    TileTexts expected;
};

class TileTextsTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TileTextsTest, TitleAndSecondLine) {
    const TextCase& c = GetParam();
    // The name goes in untrimmed, since some rows depend on its leading space.
    MediaItem m = test::item("exe:a", c.name, c.state);
    m.title = c.title;
    m.artist = c.artist;
    EXPECT_EQ(tile_texts(m, c.language), c.expected) << c.what;
}

// In the blank-title row, two spaces trim to nothing, so the title becomes the name as it stands,
// " vlc". The second line is the trimmed "vlc"; the space makes the two differ, so it is not
// dropped the way Clip is in the row above. The non-media row with "ignored" as title and artist
// shows that neither is used.
INSTANTIATE_TEST_SUITE_P(Cases, TileTextsTest,
                         ::testing::Values(TextCase{"artist and app name",
                                                    PlaybackState::Audio,
                                                    "Player",
                                                    " Song ",
                                                    " Band ",
                                                    Language::English,
                                                    {"Song", "Band · Player"}},
                                           TextCase{"unknown artist in capitals and name equal to the title",
                                                    PlaybackState::Video,
                                                    "Clip",
                                                    "Clip",
                                                    "UNKNOWN ARTIST",
                                                    Language::English,
                                                    {"Clip", std::nullopt}},
                                           TextCase{"empty title falls back to the untrimmed name",
                                                    PlaybackState::Paused,
                                                    " vlc",
                                                    "  ",
                                                    "",
                                                    Language::English,
                                                    {" vlc", "vlc"}},
                                           TextCase{"non-media sound, English",
                                                    PlaybackState::NonMedia,
                                                    " Game ",
                                                    "ignored",
                                                    "ignored",
                                                    Language::English,
                                                    {"Game", "Non-media sound · click to switch to window"}},
                                           TextCase{"non-media sound without a name, Chinese",
                                                    PlaybackState::NonMedia,
                                                    "",
                                                    "",
                                                    "",
                                                    Language::Chinese,
                                                    {"非媒体声音", "非媒体声音 · 点击切换到窗口"}},
                                           TextCase{"no language chosen counts as Chinese",
                                                    PlaybackState::NonMedia,
                                                    "",
                                                    "",
                                                    "",
                                                    std::nullopt,
                                                    {"非媒体声音", "非媒体声音 · 点击切换到窗口"}}));

}  // namespace
}  // namespace velora
