#include "platform/xdg/icon_theme.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "platform/xdg/xdg_key_file.h"

namespace velora::platform::xdg {

namespace {

// An index.theme is a few hundred groups at most; anything far larger is not one.
constexpr std::size_t kMaxIndexBytes = 1U << 20;
// Inheritance chains are short (a theme, its base, maybe one more); a cycle or a runaway chain
// stops here.
constexpr std::size_t kMaxThemes = 12;
constexpr int kMaxInheritDepth = 6;

std::optional<int> positive_int(const KeyFileGroup& group, const std::string& key) {
    auto it = group.find(key);
    if (it == group.end()) {
        return std::nullopt;
    }
    int value = 0;
    const char* begin = it->second.data();
    const char* end = begin + it->second.size();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc{} || ptr != end || value <= 0 || value > 4096) {
        return std::nullopt;
    }
    return value;
}

bool is_file(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

std::optional<std::string> read_small_file(const std::string& path) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxIndexBytes) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    text.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return text;
}

// Ordering of candidates: large enough first, then nearest to the wanted size, then drawn pixels
// over vectors at the same size (they were made for it). A vector counts as just farther from the
// wanted size than a kSharpIconSize bitmap: such a bitmap is sharp at every size a tile is drawn,
// and decoding it spares the vector renderer's time and the megabytes of its code it pulls in.
using Rank = std::tuple<bool, int, bool>;

Rank rank_of(const IconFile& f) {
    if (f.scalable) {
        return {false, kWantedIconSize - kSharpIconSize + 1, true};
    }
    return {f.size < kSmallIconSize, std::abs(f.size - kWantedIconSize), false};
}

constexpr std::string_view kExtensions[] = {".png", ".svg"};

}  // namespace

IconThemeIndex parse_index_theme(std::string_view text) {
    auto groups = read_key_file_groups(text);
    IconThemeIndex index;
    auto head = groups.find("Icon Theme");
    if (head == groups.end()) {
        return index;
    }
    const KeyFileGroup& theme = head->second;
    if (auto it = theme.find("Inherits"); it != theme.end()) {
        for (auto& parent : split_key_file_list(it->second, ',')) {
            if (is_plain_file_name(parent)) {
                index.inherits.push_back(std::move(parent));
            }
        }
    }
    for (const char* key : {"Directories", "ScaledDirectories"}) {
        auto it = theme.find(key);
        if (it == theme.end()) {
            continue;
        }
        for (auto& path : split_key_file_list(it->second, ',')) {
            auto group = groups.find(path);
            if (group == groups.end() || path.starts_with('/') || path.find("..") != std::string::npos) {
                continue;
            }
            auto size = positive_int(group->second, "Size");
            if (!size) {
                continue;
            }
            IconThemeDir dir;
            dir.path = std::move(path);
            dir.size = *size;
            dir.scale = positive_int(group->second, "Scale").value_or(1);
            index.dirs.push_back(std::move(dir));
        }
    }
    return index;
}

bool is_plain_file_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

IconThemeLookup::IconThemeLookup(std::vector<std::string> icon_dirs, std::vector<std::string> pixmap_dirs,
                                 std::string theme)
    : icon_dirs_(std::move(icon_dirs)), pixmap_dirs_(std::move(pixmap_dirs)), theme_(std::move(theme)) {}

const IconThemeLookup::Theme* IconThemeLookup::theme(const std::string& name) {
    auto [it, fresh] = themes_.try_emplace(name);
    if (fresh) {
        // The first folder with the theme's index describes it; its icons may lie in any folder.
        for (const auto& base : icon_dirs_) {
            if (auto text = read_small_file(base + "/" + name + "/index.theme")) {
                it->second.emplace();
                it->second->index = parse_index_theme(*text);
                break;
            }
        }
        if (it->second) {
            for (const auto& dir : it->second->index.dirs) {
                for (const auto& base : icon_dirs_) {
                    std::string folder = base + "/" + name + "/" + dir.path;
                    std::error_code ec;
                    if (std::filesystem::is_directory(folder, ec)) {
                        it->second->folders.emplace_back(std::move(folder), &dir);
                    }
                }
            }
        }
    }
    return it->second ? &*it->second : nullptr;
}

void IconThemeLookup::add_to_chain(const std::string& theme, int depth) {
    if (chain_->size() >= kMaxThemes || depth > kMaxInheritDepth || !is_plain_file_name(theme)) {
        return;
    }
    for (const auto& known : *chain_) {
        if (known == theme) {
            return;
        }
    }
    const Theme* found = this->theme(theme);
    if (found == nullptr) {
        return;
    }
    chain_->push_back(theme);
    // Copied: looking up a parent adds to themes_, and the loop must not depend on what that moves.
    std::vector<std::string> parents = found->index.inherits;
    for (const auto& parent : parents) {
        add_to_chain(parent, depth + 1);
    }
}

const std::vector<std::string>& IconThemeLookup::theme_chain() {
    if (!chain_) {
        chain_.emplace();
        add_to_chain(theme_, 0);
        add_to_chain("hicolor", 0);
    }
    return *chain_;
}

std::optional<IconFile> IconThemeLookup::find(std::string_view requested) {
    if (!is_plain_file_name(requested)) {
        return std::nullopt;
    }
    std::string name(requested);
    std::string legacy;  // "mpv.png" as written, for the loose-icon folders
    for (std::string_view ext : {".png", ".svg", ".xpm"}) {
        if (name.size() > ext.size() && name.ends_with(ext)) {
            legacy = name;
            name.resize(name.size() - ext.size());
            break;
        }
    }
    // A theme that has the icon only in small sizes yields to a later theme with a large one.
    std::optional<IconFile> small;
    for (const auto& theme : theme_chain()) {
        std::optional<IconFile> best;
        for (const auto& [folder, dir] : this->theme(theme)->folders) {
            for (std::string_view ext : kExtensions) {
                std::string path = folder + "/" + name + std::string(ext);
                if (!is_file(path)) {
                    continue;
                }
                IconFile f{std::move(path), dir->size * dir->scale, ext == ".svg"};
                if (!best || rank_of(f) < rank_of(*best)) {
                    best = std::move(f);
                }
            }
        }
        if (best && !std::get<0>(rank_of(*best))) {
            return best;
        }
        if (best && !small) {
            small = std::move(best);
        }
    }
    if (small) {
        return small;
    }
    std::vector<std::string> loose_dirs = icon_dirs_;
    loose_dirs.insert(loose_dirs.end(), pixmap_dirs_.begin(), pixmap_dirs_.end());
    for (const auto& base : loose_dirs) {
        if (!legacy.empty() && !legacy.ends_with(".xpm") && is_file(base + "/" + legacy)) {
            return IconFile{base + "/" + legacy, 0, legacy.ends_with(".svg")};
        }
        for (std::string_view ext : kExtensions) {
            std::string path = base + "/" + name + std::string(ext);
            if (is_file(path)) {
                return IconFile{std::move(path), 0, ext == ".svg"};
            }
        }
    }
    return std::nullopt;
}

}  // namespace velora::platform::xdg
