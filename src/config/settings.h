// The user's settings record, its file form, and where the file lives.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace velora
