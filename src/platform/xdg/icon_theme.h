// Finding an icon file by name in the freedesktop icon themes: the current theme, the themes it
// inherits (depth first), then "hicolor", each in every icon folder that has it, then the loose
// icons of the icon and pixmap folders. Within a theme the file nearest to the size the dock
// draws wins, one of at least 48 pixels beats any smaller one, and a bitmap of at least 128 pixels
// beats a vector.
// Each theme's index and which of its folders exist are read once, on first use.
// Leaves out: XPM files (no loader here), the icon-theme.cache files (plain file tests suffice at
// one lookup per application), per-context filtering.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velora::platform::xdg {

inline constexpr int kWantedIconSize = 256;
// Smaller files are taken only when nothing at least this large exists in any theme.
inline constexpr int kSmallIconSize = 48;
// Bitmaps this large are taken before a vector: a tile is drawn at most 44 units across, so this
// stays sharp beyond scale 2.
inline constexpr int kSharpIconSize = 128;

// Vectors are drawn at the wanted size whatever folder they sit in, so a directory's Type and
// size limits do not matter here: only the size bitmaps in it are drawn at.
struct IconThemeDir {
    std::string path;  // relative to the theme folder, "48x48/apps"
    int size = 0;
    int scale = 1;
    friend bool operator==(const IconThemeDir&, const IconThemeDir&) = default;
};

struct IconThemeIndex {
    std::vector<std::string> inherits;
    std::vector<IconThemeDir> dirs;
};

// The [Icon Theme] group's Inherits and Directories (ScaledDirectories too), each directory with
// its own group's Size and Scale. Directories without a usable Size are left out.
IconThemeIndex parse_index_theme(std::string_view text);

// A theme or icon name that is safe to join into a path: not empty, no '/', not "." or "..".
bool is_plain_file_name(std::string_view name);

struct IconFile {
    std::string path;
    int size = 0;  // pixels the file is drawn at: the directory's size x scale, 0 when unknown
    bool scalable = false;
    friend bool operator==(const IconFile&, const IconFile&) = default;
};

class IconThemeLookup {
  public:
    // `icon_dirs` are the folders holding themes ("~/.icons", "<data dir>/icons"), in precedence
    // order; `pixmap_dirs` hold loose icons only.
    IconThemeLookup(std::vector<std::string> icon_dirs, std::vector<std::string> pixmap_dirs,
                    std::string theme);

    // The file for icon `name` ("mpv", or a legacy "mpv.png"), or none.
    std::optional<IconFile> find(std::string_view name);

    // The themes searched, in order: the current one, its parents depth first, "hicolor".
    const std::vector<std::string>& theme_chain();

  private:
    // A theme as found on disk: its index, and the folders (icon folder x theme directory) that
    // exist, so a lookup tests file names only where there can be files.
    struct Theme {
        IconThemeIndex index;
        std::vector<std::pair<std::string, const IconThemeDir*>> folders;
    };
    const Theme* theme(const std::string& name);
    void add_to_chain(const std::string& theme, int depth);

    std::vector<std::string> icon_dirs_;
    std::vector<std::string> pixmap_dirs_;
    std::string theme_;
    std::map<std::string, std::optional<Theme>> themes_;  // by name; none: no index.theme
    std::optional<std::vector<std::string>> chain_;
};

}  // namespace velora::platform::xdg
