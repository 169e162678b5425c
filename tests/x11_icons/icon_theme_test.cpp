/*
 * Checks how an icon name becomes a file path: reading a theme's index, ordering the themes to
 * search, choosing among sizes within and across them, and finding loose files outside the themes.
 * Each lookup test writes its index files and icons into a FakeDesktop before it builds an
 * IconThemeLookup, then compares the path found with the one expected. The pictures are tiny
 * whatever their folder says, so the declared sizes have to decide.
 */
#include "platform/xdg/icon_theme.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "icon_files.h"
#include "support/case_name.h"

namespace velora::platform::xdg {
namespace {

using test::index_theme;
using test::write_png;
using test::write_svg;
using test::write_text;

TEST(IndexTheme, ReadsDirectoriesWithSizesAndParents) {
    auto index = parse_index_theme(
        "[Icon Theme]\nInherits=Adwaita, hicolor,../evil\nDirectories=16x16/apps,48x48/apps,nosize,missing\n"
        "ScaledDirectories=48x48@2/apps\n"
        "[16x16/apps]\nSize=16\n[48x48/apps]\nSize=48\nType=Fixed\n[nosize]\nType=Scalable\n"
        "[48x48@2/apps]\nSize=48\nScale=2\n");
    // "../evil" is dropped from the parents because it is a path and not a plain theme name.
    EXPECT_EQ(index.inherits, (std::vector<std::string>{"Adwaita", "hicolor"}));
    // A directory without a Size and one without a group of its own are both left out. Scaled
    // directories follow the plain ones, and a missing Scale counts as 1.
    EXPECT_EQ(index.dirs, (std::vector<IconThemeDir>{
                              {"16x16/apps", 16, 1}, {"48x48/apps", 48, 1}, {"48x48@2/apps", 48, 2}}));
}

// A negative size, or one with letters after the digits, discards its directory; 12abc is not read
// as 12.
TEST(IndexTheme, DamagedTextGivesNothingUsable) {
    for (const char* text : {"", "[Icon Theme", "[Icon Theme]\nDirectories=a\n[a]\nSize=-3\n",
                             "[Icon Theme]\nDirectories=a\n[a]\nSize=12abc\n", "\x89PNG\r\n\x1a\n\0\0"}) {
        EXPECT_TRUE(parse_index_theme(text).dirs.empty()) << text;
    }
}

// One theme "Current" (inheriting "Parent") and hicolor, under a data folder; each case installs
// the same icon name in some directories and expects one file to win.
struct SizeCase {
    const char* what;
    std::vector<const char*> files;  // "<theme>/<dir>/<name>.<ext>" under the icons folder
    const char* expected;            // "" when none should be found
};

class IconSize : public ::testing::TestWithParam<SizeCase> {
  protected:
    // Current and Parent inherit each other, so the lookup has to stop at a theme it has already
    // visited. Some cases rely on what is absent here: 64x64/apps is in no index, and the theme
    // Unlisted has no index at all.
    void SetUp() override {
        auto icons = d.icons();
        write_text(icons / "Current/index.theme",
                   index_theme({"16x16/apps", "32x32/apps", "48x48/apps", "128x128/apps", "256x256/apps",
                                "512x512/apps", "24x24@2/apps", "scalable/apps"},
                               "Parent"));
        write_text(icons / "Parent/index.theme", index_theme({"48x48/apps", "256x256/apps"}, "Current"));
        write_text(icons / "hicolor/index.theme", index_theme({"16x16/apps", "48x48/apps", "256x256/apps"}));
    }
    test::FakeDesktop d;
};

TEST_P(IconSize, PicksTheFileNearestTheDrawnSize) {
    const auto& c = GetParam();
    for (const char* f : c.files) {
        std::string file(f);
        // The extension picks the writer, so the .xpm case holds PNG content and is passed over
        // for its name alone.
        if (file.ends_with(".svg")) {
            write_svg(d.icons() / file, "#00ff00");
        } else {
            write_png(d.icons() / file, 4, 4, 0xFFFF0000);
        }
    }
    // Built after the files are in place, so the lookup sees them whether it reads the folders now
    // or later.
    IconThemeLookup lookup(d.locations().icon_dirs, d.locations().pixmap_dirs, "Current");
    auto found = lookup.find("app");
    if (*c.expected == '\0') {
        // The path in the message is read only if the check fails, which is when there is a value
        // to read.
        EXPECT_FALSE(found.has_value()) << found->path;
        return;
    }
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->path, (d.icons() / c.expected).string());
}

// Within a theme the aim is 256 pixels, with scale multiplied in: 24x24@2 counts as 48 and beats
// 32. A vector file beats bitmaps of 48 and 512 but loses to 128 and 256. Across themes the order
// comes first, so a 48 in Current beats a 256 in Parent. A 16 is too small to settle the search
// and gives way to a 48 in hicolor, while a 32 is still used when later themes have only smaller
// ones.
INSTANTIATE_TEST_SUITE_P(
    Cases, IconSize,
    ::testing::Values(SizeCase{"exact size wins",
                               {"Current/48x48/apps/app.png", "Current/256x256/apps/app.png",
                                "Current/512x512/apps/app.png"},
                               "Current/256x256/apps/app.png"},
                      SizeCase{"nearest below",
                               {"Current/48x48/apps/app.png", "Current/128x128/apps/app.png"},
                               "Current/128x128/apps/app.png"},
                      SizeCase{"larger over much smaller",
                               {"Current/16x16/apps/app.png", "Current/512x512/apps/app.png"},
                               "Current/512x512/apps/app.png"},
                      SizeCase{"scale counts",
                               {"Current/32x32/apps/app.png", "Current/24x24@2/apps/app.png"},
                               "Current/24x24@2/apps/app.png"},
                      SizeCase{"vector over small bitmaps",
                               {"Current/48x48/apps/app.png", "Current/scalable/apps/app.svg"},
                               "Current/scalable/apps/app.svg"},
                      SizeCase{"256 bitmap over vector",
                               {"Current/scalable/apps/app.svg", "Current/256x256/apps/app.png"},
                               "Current/256x256/apps/app.png"},
                      SizeCase{"128 bitmap over vector",
                               {"Current/scalable/apps/app.svg", "Current/128x128/apps/app.png"},
                               "Current/128x128/apps/app.png"},
                      SizeCase{"vector over a 512 bitmap",
                               {"Current/512x512/apps/app.png", "Current/scalable/apps/app.svg"},
                               "Current/scalable/apps/app.svg"},
                      SizeCase{"current theme before parent",
                               {"Parent/256x256/apps/app.png", "Current/48x48/apps/app.png"},
                               "Current/48x48/apps/app.png"},
                      SizeCase{"parent before hicolor",
                               {"hicolor/256x256/apps/app.png", "Parent/48x48/apps/app.png"},
                               "Parent/48x48/apps/app.png"},
                      SizeCase{"hicolor last", {"hicolor/48x48/apps/app.png"}, "hicolor/48x48/apps/app.png"},
                      SizeCase{"small theme icon yields to a large later one",
                               {"Current/16x16/apps/app.png", "hicolor/48x48/apps/app.png"},
                               "hicolor/48x48/apps/app.png"},
                      SizeCase{"small icon when nothing larger",
                               {"Current/32x32/apps/app.png", "hicolor/16x16/apps/app.png"},
                               "Current/32x32/apps/app.png"},
                      SizeCase{
                          "directory not in the index is not searched", {"Current/64x64/apps/app.png"}, ""},
                      SizeCase{"theme without an index is not searched", {"Unlisted/48x48/apps/app.png"}, ""},
                      SizeCase{"xpm files are passed over", {"Current/48x48/apps/app.xpm"}, ""}),
    test::CaseName{});

// The walk goes from Mine to Base, on to Deep and its parent hicolor, and only then back to Mine's
// second parent, Other. hicolor therefore stands before Other: it keeps the place where it is
// first reached and is not moved to the end.
TEST(IconThemeChain, ParentsDepthFirstThenHicolorEachOnce) {
    test::FakeDesktop d;
    // The user's copy of a theme's index wins over the system's: its parents count.
    write_text(d.home() / ".icons/Mine/index.theme", index_theme({"48x48/apps"}, "Base,Other"));
    write_text(d.icons() / "Mine/index.theme", index_theme({"48x48/apps"}, "Ignored"));
    // Naming Mine again closes a loop, which must neither repeat it in the chain nor keep the walk
    // going.
    write_text(d.icons() / "Base/index.theme", index_theme({"48x48/apps"}, "Deep,Mine"));
    write_text(d.icons() / "Deep/index.theme", index_theme({"48x48/apps"}, "hicolor"));
    write_text(d.icons() / "Other/index.theme", index_theme({"48x48/apps"}, "Base"));
    // Installed so that its absence from the chain shows that the system's index of Mine was not
    // used; a theme missing on disk would be left out anyway.
    write_text(d.icons() / "Ignored/index.theme", index_theme({"48x48/apps"}));
    write_text(d.icons() / "hicolor/index.theme", index_theme({"48x48/apps"}));
    // A theme's icons may lie in any icon folder, not only the one holding its index.
    write_png(d.user_data() / "icons/Deep/48x48/apps/deep-app.png", 4, 4, 0xFF0000FF);
    IconThemeLookup lookup(d.locations().icon_dirs, {}, "Mine");
    EXPECT_EQ(lookup.theme_chain(), (std::vector<std::string>{"Mine", "Base", "Deep", "hicolor", "Other"}));
    // The index of Deep lies in the system's icon folder and its icon in the user's, so the search
    // has to try each icon folder for every theme.
    auto found = lookup.find("deep-app");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->path, (d.user_data() / "icons/Deep/48x48/apps/deep-app.png").string());
}

TEST(IconThemeChain, UnknownThemeFallsBackToHicolor) {
    test::FakeDesktop d;
    write_text(d.icons() / "hicolor/index.theme", index_theme({"48x48/apps"}));
    // A theme without an index does not appear in the chain at all, not even as an empty first
    // step.
    IconThemeLookup lookup(d.locations().icon_dirs, {}, "NotInstalled");
    EXPECT_EQ(lookup.theme_chain(), (std::vector<std::string>{"hicolor"}));
}

struct LooseCase {
    const char* what;
    const char* file;   // relative to the fake desktop's folder
    const char* query;  // the Icon= value
    bool found;
};

class LooseIcon : public ::testing::TestWithParam<LooseCase> {};

// The file is written in the refused cases too, so a refusal comes from the queried name and not
// from a missing file. For example, "../tool" seen from the pixmaps folder would lead to the
// tool.png that was just written.
TEST_P(LooseIcon, FoundOutsideThemesBySafeNamesOnly) {
    const auto& c = GetParam();
    test::FakeDesktop d;
    // hicolor is installed but holds no icon, so a hit has to come from outside the theme
    // directories.
    write_text(d.icons() / "hicolor/index.theme", index_theme({"48x48/apps"}));
    write_png(d.dir.path() / c.file, 4, 4, 0xFF00FF00);
    IconThemeLookup lookup(d.locations().icon_dirs, d.locations().pixmap_dirs, "hicolor");
    auto found = lookup.find(c.query);
    ASSERT_EQ(found.has_value(), c.found);
    if (found) {
        EXPECT_EQ(found->path, (d.dir.path() / c.file).string());
    }
}

// An image extension in the Icon value is dropped before the search, so "tool.png" finds the same
// file as "tool". Names with a slash are refused even when they stay below the folder, as
// "sub/tool" does.
INSTANTIATE_TEST_SUITE_P(
    Cases, LooseIcon,
    ::testing::Values(LooseCase{"pixmap by name", "pixmaps/tool.png", "tool", true},
                      LooseCase{"pixmap by legacy name", "pixmaps/tool.png", "tool.png", true},
                      LooseCase{"icon folder top level", "share/icons/tool.png", "tool", true},
                      LooseCase{"relative path refused", "pixmaps/sub/tool.png", "sub/tool", false},
                      LooseCase{"parent folder refused", "tool.png", "../tool", false},
                      LooseCase{"dot dot refused", "pixmaps/tool.png", "..", false}),
    test::CaseName{});

}  // namespace
}  // namespace velora::platform::xdg
