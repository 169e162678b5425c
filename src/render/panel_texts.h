// The words the panels and pages show, in the two languages. Field names follow the program's
// text keys, so the painters read the same names wherever the words come from.
#pragma once

#include <array>
#include <string_view>

#include "config/settings.h"

namespace velora {

struct TextPair {
    std::string_view first;   // guide: heading; About links: caption
    std::string_view second;  // guide: body; About links: value
};

struct PanelTexts {
    std::string_view settings_title;
    std::string_view idle_opacity;
    std::string_view launch_at_startup;
    std::string_view launch_at_startup_hint;
    std::string_view icon_order;
    std::string_view order_playback;
    std::string_view order_name;
    std::string_view order_color;
    std::string_view screen_only_label;
    std::string_view screen_only_hint;
    std::string_view state_audio;
    std::string_view state_video;
    std::string_view state_paused;
    std::string_view state_non_media;
    std::string_view done;
    std::string_view bring_to_front;
    std::string_view switched_to_front;
    std::string_view no_window_found;
    std::string_view language_title;
    std::string_view language_prompt;
    std::string_view about_title;
    std::string_view about_credit;
    std::array<TextPair, 3> about_links;
    std::string_view copyright_line;
    std::string_view licence_summary;
    std::string_view guide_title;
    std::array<TextPair, 6> guide_sections;
    std::string_view page_close;
};

// English for English, Chinese otherwise.
const PanelTexts& panel_texts(Language language);

inline constexpr std::string_view kButtonChinese = "中文";
inline constexpr std::string_view kButtonEnglish = "English";
inline constexpr std::string_view kProductName = "Velora Media Control";
inline constexpr std::string_view kNoValue = "--";

}  // namespace velora
