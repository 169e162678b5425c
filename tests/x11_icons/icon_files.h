// A desktop laid out in a temporary folder for the icon lookup: desktop entries, icon themes and
// image files written by the test, so each case shows exactly which file should win.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/bitmap.h"
#include "platform/xdg/xdg_icon_source.h"
#include "support/temp_dir.h"

namespace velora::test {

// Writes `text` at `path`, creating the folders on the way.
void write_text(const std::filesystem::path& path, std::string_view text);
// A w x h PNG filled with one straight ARGB colour (alpha 255 is written as an opaque RGB PNG).
void write_png(const std::filesystem::path& path, int w, int h, std::uint32_t argb);
// A square SVG document of `side` user units filled with a #rrggbb colour.
void write_svg(const std::filesystem::path& path, std::string_view colour, int side = 48);

// An index.theme naming `dirs` ("48x48/apps" gets Size 48; "scalable/apps" Size 48 Type Scalable;
// a "@2" suffix, as in "48x48@2/apps", Scale 2) and the parent themes.
std::string index_theme(std::initializer_list<std::string_view> dirs, std::string_view inherits = "");

struct FakeDesktop {
    TempDir dir;
    std::filesystem::path home() const { return dir.path() / "home"; }
    std::filesystem::path data() const { return dir.path() / "share"; }  // the one XDG data dir
    std::filesystem::path user_data() const { return home() / ".local/share"; }
    std::filesystem::path pixmaps() const { return dir.path() / "pixmaps"; }
    std::filesystem::path icons() const { return data() / "icons"; }
    platform::xdg::XdgIconLocations locations() const;
};

// The pixel at the bitmap's centre (premultiplied).
std::uint32_t centre(const platform::Bitmap& b);

}  // namespace velora::test
