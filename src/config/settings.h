// The user's settings record, its file form, and where the file lives.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system.h"

namespace velora {

enum class IconOrder : std::uint8_t { Playback = 0, Name = 1, Color = 2 };
enum class Placement : std::uint8_t { None = 0, Left = 1, Right = 2, Top = 3, Bottom = 4 };
enum class Language : std::uint8_t { Chinese = 0, English = 1 };

// A coordinate that is not set: the dock is centred along that axis. Written as "center".
inline constexpr std::int32_t kCenterCoordinate = std::numeric_limits<std::int32_t>::min();

struct PlaceEntry {
    std::string display_key;
    std::int32_t x = kCenterCoordinate;
    std::int32_t y = kCenterCoordinate;
    Placement placement = Placement::None;
    friend bool operator==(const PlaceEntry&, const PlaceEntry&) = default;
};

inline constexpr std::uint8_t kDefaultOpacity = 92;
inline constexpr std::uint8_t kMinOpacity = 30;
inline constexpr std::uint8_t kMaxOpacity = 100;

struct Settings {
    std::vector<PlaceEntry> places;
    bool vertical = false;
    bool screen_only = false;
    IconOrder sort = IconOrder::Playback;
    std::optional<Language> language;
    std::uint8_t opacity = kDefaultOpacity;
};

// Equal when opacity, screen filter, orientation, order and language match and the places match
// pairwise with case-sensitive display keys.
bool operator==(const Settings& a, const Settings& b);

// --- file form (pure text logic) ---

// Applies the lines of a settings text to `settings`, leniently: a line that is unknown, malformed
// or out of range is skipped and the earlier value stands.
void parse_settings(std::string_view text, Settings& settings);
// The record a text gives when applied to the defaults.
Settings parse_settings(std::string_view text);
// The whole file: a fixed template, one line feed after every line.
std::string settings_text(const Settings& settings);

// The entry whose key equals `display_key` under ASCII case folding, or none.
const PlaceEntry* find_place(const std::vector<PlaceEntry>& places, std::string_view display_key);
// Replaces the entry whose key equals `display_key` under ASCII case folding (keeping its key text
// and position), or appends a new one.
void upsert_place(std::vector<PlaceEntry>& places, std::string_view display_key, std::int32_t x,
                  std::int32_t y, Placement placement);
// "center" in any ASCII case, or a decimal i32 with an optional sign; surrounding white space is
// ignored.
std::optional<std::int32_t> parse_coordinate(std::string_view text);
std::string format_coordinate(std::int32_t value);

// --- where the file lives and how it is read and written ---

inline constexpr std::string_view kSettingsFolderName = "VeloraMediaControl";
inline constexpr std::string_view kLegacySettingsFolderName = "Sonaret";
inline constexpr std::string_view kSettingsFileName = "config.ini";
// A save writes "config.ini.<16 hex digits>.tmp", a name new for each save, so a leftover (or a
// name someone else made) never stands in the way; leftovers this old are removed.
inline constexpr std::string_view kSettingsTemporaryPrefix = "config.ini.";
inline constexpr std::string_view kSettingsTemporarySuffix = ".tmp";
inline constexpr std::chrono::minutes kStaleTemporaryAge{10};
// A config.ini that exists but cannot be used is kept as "config.ini.kept-<16 hex digits>".
inline constexpr std::string_view kKeptSettingsPrefix = "config.ini.kept-";
// Far larger than any file the program writes (a few kilobytes), small enough to hold in memory at
// once; above it, a file is unusable.
inline constexpr std::size_t kMaxSettingsFileBytes = std::size_t{16} * 1024 * 1024;

// The per-user base folder: LOCALAPPDATA, else APPDATA; on a POSIX-shaped system (separator '/')
// then $XDG_CONFIG_HOME, else $HOME/.config. An empty variable counts as unset.
std::optional<std::string> settings_base_folder(const platform::System& system);
// <base>/VeloraMediaControl/config.ini, or none without a base folder.
std::optional<std::string> config_path(const platform::System& system);
// Reads config.ini, else the legacy Sonaret/config.ini (only ever read), else the defaults. A file
// is used only when it is a regular file (a link is followed) of valid UTF-8 within the size cap;
// nothing here can block on a FIFO or a device.
Settings load_settings(const platform::System& system);
// Writes a new temporary file to the disk (created exclusively, never through a link), then
// atomically puts it in place of config.ini (a link there is replaced, not its target): a crash at
// any moment leaves the old or the new file whole. A config.ini that exists but cannot be used is
// first moved aside under a name of its own, so its bytes are never lost; the save fails rather
// than replace it when that cannot be done. Without a base folder nothing is written.
platform::IoResult save_settings(platform::System& system, const Settings& settings);

// True for a temporary file name of ours ("config.ini." + 16 lowercase hex digits + ".tmp").
bool is_settings_temporary_name(std::string_view name);

}  // namespace velora
