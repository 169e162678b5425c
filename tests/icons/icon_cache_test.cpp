/*
 * Checks how icons are looked up, cached and rejected, with a fake source standing in for the
 * system. A media item is turned into a text key, and get_icon answers from the cache entry under
 * that key or else asks the source, first by executable path and then by app id. Whatever comes
 * out, icon or none, is stored, so the tests read the source's request log as closely as the
 * returned pointer. A bitmap must also pass size and consistency checks before it counts as an
 * icon.
 */
#include "icons/icon_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "icons/dominant_hue.h"
#include "platform/fake/fake_icon_source.h"

namespace velora {
namespace {

using platform::fake::FakeIconSource;
using platform::fake::solid_bitmap;

MediaItem item(std::string name, std::optional<std::string> exe, std::optional<std::string> aumid) {
    MediaItem m;
    m.name = std::move(name);
    m.exe_path = std::move(exe);
    m.aumid = std::move(aumid);
    return m;
}

// The executable path wins over the app id, and the app id over the name. The prefix keeps the
// three kinds apart, so a name can't collide with an equal path. Only letter case is normalised:
// surrounding spaces stay part of the key.
TEST(IconKey, PrefersPathThenNameWhenNoIdThenId) {
    struct Case {
        MediaItem item;
        std::string key;
    };
    const Case cases[] = {
        {item("VLC", "C:\\Program Files\\VideoLAN\\VLC\\VLC.EXE", "VideoLAN.VLC"),
         "exe:c:\\program files\\videolan\\vlc\\vlc.exe"},
        {item("Spotify", std::nullopt, "SpotifyAB.SpotifyMusic_zpdnekdrzrea0!Spotify"),
         "aumid:spotifyab.spotifymusic_zpdnekdrzrea0!spotify"},
        {item("Edge Demo", std::nullopt, std::nullopt), "name:edge demo"},
        // Full Unicode lower case, untrimmed.
        {item(" ΜΟΥΣΙΚΗ ", std::nullopt, std::nullopt), "name: μουσικη "},
        {item("x", "C:\\Müzik\\STRASSE.exe", std::nullopt), "exe:c:\\müzik\\strasse.exe"},
        {item("x", std::nullopt, " App.ID "), "aumid: app.id "},
        {item("", std::nullopt, std::nullopt), "name:"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(icon_key(c.item), c.key);
    }
}

// GoogleTest builds a new fixture object for each test, so the cache starts empty and the request
// log covers that test alone.
class IconCacheTest : public ::testing::Test {
  protected:
    FakeIconSource source;
    IconCache cache;
};

TEST_F(IconCacheTest, ExecutableIconIsBuiltOnceWithItsHue) {
    // Unequal sides would expose a swap of width and height.
    source.set_executable_icon("C:\\a.exe", solid_bitmap(32, 16, 0xFF00FF00));
    const AppIcon* icon = get_icon(cache, source, "exe:c:\\a.exe", "C:\\a.exe", "App.Id");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width, 32.0F);
    EXPECT_EQ(icon->height, 16.0F);
    EXPECT_NEAR(icon->hue, 120.0F, 0.01F);
    EXPECT_EQ(icon->bitmap.pixels.front(), 0xFF00FF00u);
    EXPECT_TRUE(source.app_id_requests().empty());

    // Later lookups, even with other arguments, are answered from the entry.
    EXPECT_EQ(get_icon(cache, source, "exe:c:\\a.exe", "C:\\b.exe", std::nullopt), icon);
    EXPECT_EQ(source.request_count(), 1u);
    ASSERT_NE(cache.find("exe:c:\\a.exe"), nullptr);
    // Comparing addresses shows that the caller gets a pointer into the cache entry, not to a
    // copy, so it is valid only as long as that entry is.
    EXPECT_EQ(&*cache.find("exe:c:\\a.exe")->icon, icon);
}

TEST_F(IconCacheTest, MissingIconIsCachedToo) {
    EXPECT_EQ(get_icon(cache, source, "exe:c:\\gone.exe", "C:\\gone.exe", std::nullopt), nullptr);
    EXPECT_EQ(get_icon(cache, source, "exe:c:\\gone.exe", "C:\\gone.exe", std::nullopt), nullptr);
    EXPECT_EQ(source.request_count(), 1u);
    // An entry holding no icon means "asked, nothing found", while a null result from find means
    // the key was never looked up. Without the stored miss, the second call would ask the source
    // again.
    const IconEntry* entry = cache.find("exe:c:\\gone.exe");
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->icon.has_value());
}

TEST_F(IconCacheTest, MissingExecutableFallsThroughToAppId) {
    source.set_app_id_icon("Pkg.App!Main", solid_bitmap(48, 48, 0xFF0000FF));
    const AppIcon* icon = get_icon(cache, source, "exe:c:\\gone.exe", "C:\\gone.exe", "Pkg.App!Main");
    ASSERT_NE(icon, nullptr);
    EXPECT_NEAR(icon->hue, 240.0F, 0.01F);
    // The path is tried first and exactly once; its failure is what leads to the app id request.
    EXPECT_EQ(source.executable_requests(), std::vector<std::string>{"C:\\gone.exe"});
    EXPECT_EQ(source.app_id_requests(), std::vector<std::string>{"Pkg.App!Main"});
}

TEST_F(IconCacheTest, AppIdIsPassedUntrimmedAndBlankIdsAreNotAsked) {
    source.set_app_id_icon(" Pkg.App ", solid_bitmap(16, 16, 0xFFFF0000));
    EXPECT_NE(get_icon(cache, source, "aumid: pkg.app ", std::nullopt, " Pkg.App "), nullptr);
    // The bytes E3 80 80 are U+3000, the ideographic space in UTF-8, so blank has to cover Unicode
    // whitespace and not just ASCII.
    EXPECT_EQ(get_icon(cache, source, "aumid:   ", std::nullopt, "  \xE3\x80\x80 "), nullptr);
    EXPECT_EQ(get_icon(cache, source, "aumid:", std::nullopt, ""), nullptr);
    EXPECT_EQ(get_icon(cache, source, "name:x", std::nullopt, std::nullopt), nullptr);
    EXPECT_EQ(source.app_id_requests(), std::vector<std::string>{" Pkg.App "});
    EXPECT_TRUE(source.executable_requests().empty());
    // All four keys leave an entry, though only one of them caused a request.
    EXPECT_EQ(cache.entries.size(), 4u);
}

TEST_F(IconCacheTest, IconsBelowEightPixelsAreDiscarded) {
    struct Case {
        int width;
        int height;
        bool kept;
    };
    const Case cases[] = {{8, 8, true}, {7, 32, false}, {32, 7, false}, {256, 8, true}, {0, 0, false}};
    for (const auto& c : cases) {
        // The size is part of the path, which also serves as the key. With a shared key, the first
        // case's cached answer would be returned for all the others.
        const std::string path = "C:\\" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".exe";
        source.set_executable_icon(path, solid_bitmap(c.width, c.height, 0xFFFF0000));
        EXPECT_EQ(get_icon(cache, source, path, path, std::nullopt) != nullptr, c.kept) << path;
    }
}

// The size check comes after the source has been chosen: a 4x4 executable icon ends the search,
// even though a usable 32x32 app id icon exists.
TEST_F(IconCacheTest, SmallExecutableIconDoesNotFallThroughToAppId) {
    source.set_executable_icon("C:\\tiny.exe", solid_bitmap(4, 4, 0xFFFF0000));
    source.set_app_id_icon("App", solid_bitmap(32, 32, 0xFFFF0000));
    EXPECT_EQ(get_icon(cache, source, "exe:c:\\tiny.exe", "C:\\tiny.exe", "App"), nullptr);
    EXPECT_TRUE(source.app_id_requests().empty());
}

TEST_F(IconCacheTest, BitmapWhosePixelsDoNotMatchItsSizeIsNoIcon) {
    platform::Bitmap broken = solid_bitmap(16, 16, 0xFFFF0000);
    // A 16x16 bitmap needs 256 pixels; with 10, reading by width and height would run past the
    // end.
    broken.pixels.resize(10);
    source.set_executable_icon("C:\\broken.exe", broken);
    EXPECT_EQ(get_icon(cache, source, "exe:c:\\broken.exe", "C:\\broken.exe", std::nullopt), nullptr);
}

TEST_F(IconCacheTest, GreyIconHasNoHue) {
    source.set_executable_icon("C:\\grey.exe", solid_bitmap(32, 32, 0xFF808080));
    const AppIcon* icon = get_icon(cache, source, "k", "C:\\grey.exe", std::nullopt);
    ASSERT_NE(icon, nullptr);
    // Equal colour channels give no hue, yet the icon itself is kept. Callers must test for kNoHue
    // before using the value as an angle.
    EXPECT_EQ(icon->hue, kNoHue);
}

}  // namespace
}  // namespace velora
