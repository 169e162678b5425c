// Every text the user sees, in English and Chinese. The wording is part of the product: rows are
// used exactly as they stand, punctuation included (" · " is a middle dot U+00B7 between spaces,
// "—" an em dash U+2014; the Chinese texts use full-width punctuation).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "config/settings.h"

namespace velora {

struct GuideSection {
    std::string_view heading;
    std::string_view body;
};

struct AboutLink {
    std::string_view caption;  // per language
    std::string_view value;    // the same in both languages
};

// One field per text, in the order of the rows of the texts table.
struct UiText {
    // Settings panel
    std::string_view settings_title;          // 1
    std::string_view idle_opacity;            // 2
    std::string_view launch_at_startup;       // 3
    std::string_view launch_at_startup_hint;  // 4
    std::string_view icon_order;              // 5
    std::string_view order_playback;          // 6
    std::string_view order_name;              // 7
    std::string_view order_color;             // 8
    std::string_view screen_only_label;       // 9
    std::string_view screen_only_hint;        // 10
    std::string_view state_audio;             // 11
    std::string_view state_video;             // 12
    std::string_view state_paused;            // 13
    std::string_view state_non_media;         // 14
    std::string_view done;                    // 15
    // Dock, tile card, tooltip and notices
    std::string_view no_media_playing;             // 16
    std::string_view bring_to_front;               // 17
    std::string_view switched_to_front;            // 18
    std::string_view no_window_found;              // 19
    std::string_view non_media_sound;              // 20
    std::string_view non_media_tooltip;            // 21
    std::string_view notice_cannot_pause;          // 22
    std::string_view notice_switched;              // 23
    std::string_view notice_not_media_controlled;  // 24
    // Tray icon and context menu
    std::string_view tray_tip;                 // 25
    std::string_view menu_show_dock;           // 26
    std::string_view menu_hide_dock;           // 27
    std::string_view menu_toggle_orientation;  // 28
    std::string_view menu_settings;            // 29
    std::string_view menu_language;            // 30
    std::string_view menu_user_guide;          // 31
    std::string_view menu_about;               // 32
    std::string_view menu_close;               // 33
    std::string_view menu_exit;                // 34
    // Pages
    std::string_view language_title;               // 35
    std::string_view language_prompt;              // 36
    std::string_view about_title;                  // 37
    std::array<std::string_view, 2> about_credit;  // 38
    std::array<AboutLink, 3> about_links;          // 39
    std::string_view copyright_line;               // 40
    std::string_view licence_summary;              // 41
    std::string_view guide_title;                  // 42
    std::array<GuideSection, 6> guide_sections;    // 43
    std::string_view page_close;                   // 44
    // The tile card's media buttons, named in place of the artist while one is hovered.
    std::string_view track_previous;     // 45
    std::string_view track_play;         // 46
    std::string_view track_pause;        // 47
    std::string_view track_next;         // 48
    std::string_view track_not_offered;  // 49: the player does not offer this button now
};

extern const UiText kEnglishUiText;
extern const UiText kChineseUiText;

// English when the language is English; Chinese when it is Chinese and while none is chosen.
const UiText& ui_text(std::optional<Language> language);

// Texts that are the same in both languages.
inline constexpr std::string_view button_chinese = "中文";
inline constexpr std::string_view button_english = "English";
inline constexpr std::string_view product_name = "Velora Media Control";
inline constexpr std::string_view version_line = "Velora Media Control v1.1.1";
inline constexpr std::string_view percent_format = "{}%";
inline constexpr std::string_view no_value = "--";

// percent_format with `percent` rounded to the nearest whole number (halves away from zero).
std::string format_percent(double percent);

}  // namespace velora
