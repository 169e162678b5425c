// clang-format off
#include "platform/xdg/xdg_icon_source.h"

#include <algorithm>
#include <filesystem>

#include "platform/posix/process_path.h"
#include "platform/xdg/icon_image.h"
// clang-format on

namespace velora::platform::xdg {

namespace {

// Only absolute values count: XDG treats a relative one as invalid.
std::optional<std::string> absolute(const EnvironmentLookup& env, const char* name) {
    auto value = env(name);
    if (!value || value->empty() || value->front() != '/') {
        return std::nullopt;
    }
    return value;
}

// Keeps the first mention of a folder, so the order of calls is the order of precedence. Trailing
// slashes go first, so that "/usr/share/" and "/usr/share" count as one; the root "/" stays as it
// is. The comparison is by text alone, so a symbolic link to a listed folder is a separate entry.
void add_unique(std::vector<std::string>& dirs, std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') {
        dir.pop_back();
    }
    if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) {
        dirs.push_back(std::move(dir));
    }
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

}  // namespace

XdgIconLocations xdg_icon_locations(const EnvironmentLookup& env) {
    XdgIconLocations out;
    std::optional<std::string> home = absolute(env, "HOME");
    std::optional<std::string> data_home = absolute(env, "XDG_DATA_HOME");
    if (!data_home && home) {
        data_home = *home + "/.local/share";
    }
    std::vector<std::string> data_dirs;
    if (auto dirs = env("XDG_DATA_DIRS"); dirs && !dirs->empty()) {
        std::string_view rest = *dirs;
        while (!rest.empty()) {
            std::size_t colon = rest.find(':');
            std::string_view part = rest.substr(0, colon);
            // Empty and relative parts are skipped one by one: "/a::b:/c" gives "/a" and "/c".
            if (!part.empty() && part.front() == '/') {
                add_unique(data_dirs, std::string(part));
            }
            rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        }
    }
    // Tested on the parsed list rather than the variable, so a value made only of relative parts
    // gets the defaults as well.
    if (data_dirs.empty()) {
        data_dirs = {"/usr/local/share", "/usr/share"};
    }
    if (data_home) {
        add_unique(out.application_dirs, *data_home + "/applications");
    }
    if (home) {
        add_unique(out.icon_dirs, *home + "/.icons");
    }
    if (data_home) {
        add_unique(out.icon_dirs, *data_home + "/icons");
    }
    // Added after the user's own folders, which therefore take precedence over these.
    for (const auto& dir : data_dirs) {
        add_unique(out.application_dirs, dir + "/applications");
        add_unique(out.icon_dirs, dir + "/icons");
    }
    out.pixmap_dirs = {"/usr/share/pixmaps"};
    if (auto config = absolute(env, "XDG_CONFIG_HOME")) {
        out.config_home = *config;
    } else if (home) {
        out.config_home = *home + "/.config";
    }
    return out;
}

// Members are initialised in the order the class declares them, so themes_ reads locations_ and
// theme_ after the parameters were moved into them. It must stay declared after both.
XdgIconSource::XdgIconSource(XdgIconLocations locations, std::string theme,
                             std::unique_ptr<IconSource> windows)
    : locations_(std::move(locations)),
      theme_(std::move(theme)),
      themes_(locations_.icon_dirs, locations_.pixmap_dirs, theme_),
      windows_(std::move(windows)) {}

XdgIconSource::~XdgIconSource() = default;

const DesktopEntryIndex& XdgIconSource::entries() {
    // The scan is put off to the first lookup and its result kept, so entries installed later are
    // not seen by this object.
    if (!entries_) {
        entries_ = DesktopEntryIndex::scan(locations_.application_dirs);
    }
    return *entries_;
}

// A value starting with '/' bypasses the themes. Anything else must be a plain name, since the
// theme lookup turns down empty names and those with a '/'. When the one file found cannot be
// loaded the answer is none; no second candidate is tried here.
std::optional<Bitmap> XdgIconSource::icon_named(std::string_view icon) {
    icon = trimmed(icon);
    if (icon.starts_with('/')) {
        return load_icon_file(std::string(icon));
    }
    if (auto file = themes_.find(icon)) {
        return load_icon_file(file->path);
    }
    return std::nullopt;
}

std::optional<Bitmap> XdgIconSource::icon_for_executable(std::string_view path) {
    std::error_code ec;
    // A path that is gone, or that cannot be examined, ends the lookup here, before even the
    // windows' icons are asked. The error code overload keeps a file system error from throwing.
    if (path.empty() || !std::filesystem::exists(std::filesystem::path(path), ec)) {
        return std::nullopt;
    }
    if (const DesktopEntry* entry = entries().for_executable(path)) {
        // An entry whose icon is missing or unreadable does not end the search; the fallbacks
        // below still run.
        if (auto icon = icon_named(entry->icon)) {
            return icon;
        }
    }
    // Many programs install a theme icon under their own name without a desktop entry.
    if (auto icon = icon_named(posix::executable_stem(path))) {
        return icon;
    }
    return windows_ ? windows_->icon_for_executable(path) : std::nullopt;
}

std::optional<Bitmap> XdgIconSource::icon_for_app_id(std::string_view app_id) {
    std::string_view id = trimmed(app_id);
    if (id.empty()) {
        return std::nullopt;
    }
    if (const DesktopEntry* entry = entries().for_app_id(id)) {
        if (auto icon = icon_named(entry->icon)) {
            return icon;
        }
    }
    // icon_named would open an id starting with '/' as an image file, so such an id is matched
    // only against the desktop entries and the windows.
    if (!id.starts_with('/')) {
        if (auto icon = icon_named(id)) {
            return icon;
        }
    }
    // The windows get the trimmed id, the same text the entries were searched with.
    return windows_ ? windows_->icon_for_app_id(id) : std::nullopt;
}

}  // namespace velora::platform::xdg
