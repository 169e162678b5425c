/*
 * Checks the English and Chinese interface texts and the formatting of percentages. The two
 * instances, kEnglishUiText and kChineseUiText, are read directly: selected rows are compared byte
 * for byte, while every_text flattens a whole instance into a list for the checks that apply to
 * each row. Both lists come out in the same field order, so their sizes can be compared. The
 * parameterised suites each take their rows from a table, so a new case needs one more entry and
 * no new test body.
 */
#include "config/ui_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "text/utf.h"

namespace velora {
namespace {

using test::PrintTo;

TEST(UiTextChoice, EnglishOnlyWhenChosen) {
    // Addresses are compared, not texts: ui_text has to hand back a reference to the shared
    // instance itself, and a copy with equal wording would fail here.
    EXPECT_EQ(&ui_text(Language::English), &kEnglishUiText);
    EXPECT_EQ(&ui_text(Language::Chinese), &kChineseUiText);
    EXPECT_EQ(&ui_text(std::nullopt), &kChineseUiText) << "before a language is chosen";
}

// Bytes spelled out, so that a look-alike character (an ASCII quote for a curly one, a hyphen
// for the em dash, a half-width comma) cannot slip in.
struct ExactCase {
    const char* what;
    // Both views own nothing, so the text behind them must outlive the run of the suite. String
    // literals and the two constant instances do.
    std::string_view actual;
    std::string_view expected;
};

class ExactWording : public ::testing::TestWithParam<ExactCase> {};

TEST_P(ExactWording, MatchesByteForByte) {
    EXPECT_EQ(GetParam().actual, GetParam().expected) << GetParam().what;
}

// A hex escape swallows every hex digit that follows it, so text that starts with 0-9 or a-f
// straight after an escape must begin a new literal. "\x9C" before "Language" would survive
// unsplit, because L is no hex digit. Most Chinese characters here take three bytes, the curly
// quotes are E2 80 9C and E2 80 9D, the em dash is E2 80 94, and the middle dot takes two, C2 B7.
INSTANTIATE_TEST_SUITE_P(
    TrickyRows, ExactWording,
    ::testing::Values(
        ExactCase{"English language item carries both languages", kEnglishUiText.menu_language,
                  "Language \xE8\xAF\xAD\xE8\xA8\x80"},
        ExactCase{"Chinese language item carries both languages", kChineseUiText.menu_language,
                  "\xE8\xAF\xAD\xE8\xA8\x80 Language"},
        ExactCase{"English prompt with curly quotes", kEnglishUiText.language_prompt,
                  "Select the display language. You can change it anytime under \xE2\x80\x9C"
                  "Language \xE8\xAF\xAD\xE8\xA8\x80\xE2\x80\x9D in the right-click menu."},
        ExactCase{
            "Chinese prompt with full-width semicolon, curly quotes and full stop",
            kChineseUiText.language_prompt,
            "\xE8\xAF\xB7\xE9\x80\x89\xE6\x8B\xA9\xE8\xBD\xAF\xE4\xBB\xB6\xE7\x9A\x84\xE6\x98\xBE\xE7\xA4\xBA"
            "\xE8\xAF\xAD\xE8\xA8\x80\xEF\xBC\x9B\xE4\xB9\x8B\xE5\x90\x8E\xE5\x8F\xAF\xE5\x9C\xA8\xE5\x8F\xB3"
            "\xE9\x94\xAE\xE8\x8F\x9C\xE5\x8D\x95\xE7\x9A\x84\xE2\x80\x9C\xE8\xAF\xAD\xE8\xA8\x80 Language"
            "\xE2\x80\x9D\xE4\xB8\xAD\xE9\x9A\x8F\xE6\x97\xB6\xE6\x9B\xB4\xE6\x94\xB9\xE3\x80\x82"},
        ExactCase{"em dash in the switched notice", kEnglishUiText.notice_switched,
                  "Switched to the app window \xE2\x80\x94 handle it there"},
        ExactCase{"em dash and apostrophe", kEnglishUiText.notice_not_media_controlled,
                  "This sound isn't media-controlled \xE2\x80\x94 handle it in the app"},
        ExactCase{
            "full-width comma in the Chinese notice", kChineseUiText.notice_switched,
            "\xE5\xB7\xB2\xE5\x88\x87\xE6\x8D\xA2\xE5\x88\xB0\xE5\xBA\x94\xE7\x94\xA8\xE7\xAA\x97\xE5\x8F\xA3"
            "\xEF\xBC\x8C\xE8\xAF\xB7\xE5\x9C\xA8\xE5\xBA\x94\xE7\x94\xA8\xE5\x86\x85\xE5\xA4\x84\xE7\x90"
            "\x86"},
        ExactCase{"middle dot between spaces in the tooltip", kEnglishUiText.non_media_tooltip,
                  "Non-media sound \xC2\xB7 click to switch to window"},
        ExactCase{"English tray tip", kEnglishUiText.tray_tip,
                  "Velora Media Control \xC2\xB7 Double-click to show/hide, right-click for menu"},
        ExactCase{
            "Chinese tray tip keeps the product name and a full-width comma", kChineseUiText.tray_tip,
            "Velora Media Control \xC2\xB7 \xE5\x8F\x8C\xE5\x87\xBB\xE6\x98\xBE\xE7\xA4\xBA/\xE9\x9A\x90\xE8"
            "\x97\x8F\xEF\xBC\x8C\xE5\x8F\xB3\xE9\x94\xAE\xE8\x8F\x9C\xE5\x8D\x95"},
        ExactCase{
            "Chinese hint names Windows", kChineseUiText.launch_at_startup_hint,
            "\xE7\x99\xBB\xE5\xBD\x95 Windows \xE5\x90\x8E\xE8\x87\xAA\xE5\x8A\xA8\xE8\xBF\x90\xE8\xA1\x8C"
            "\xE6\x82\xAC\xE6\xB5\xAE\xE7\xAA\x97"},
        ExactCase{"first guide section body", kEnglishUiText.guide_sections[0].body,
                  "Tile colour shows playback state: cyan = audio, coral = video, amber = paused, slate = "
                  "non-media sound."},
        ExactCase{"last Chinese guide heading", kChineseUiText.guide_sections[5].heading,
                  "\xE8\xAE\xBE\xE7\xBD\xAE\xE4\xB8\x8E\xE5\x85\xB6\xE4\xBB\x96"},
        ExactCase{"Chinese exit", kChineseUiText.menu_exit,
                  "\xE9\x80\x80\xE5\x87\xBA\xE7\xA8\x8B\xE5\xBA\x8F"},
        ExactCase{"version line", version_line, "Velora Media Control v1.1.1"},
        ExactCase{"Chinese button", button_chinese, "\xE4\xB8\xAD\xE6\x96\x87"},
        ExactCase{"no value", no_value, "--"}),
    test::CaseName{});

// These wordings are stored twice, once for the menu item and once for the page it opens or the
// button that does the same. Rewording one field without its partner fails here, in either
// language.
TEST(UiTextRows, SharedRowsReadTheSameInBothPlaces) {
    for (const UiText* t : {&kEnglishUiText, &kChineseUiText}) {
        EXPECT_EQ(t->settings_title, t->menu_settings);
        EXPECT_EQ(t->about_title, t->menu_about);
        EXPECT_EQ(t->guide_title, t->menu_user_guide);
        EXPECT_EQ(t->page_close, t->menu_close);
    }
    // The heading is found by position, so moving the third guide section breaks this check even
    // when no wording has changed. Only the Chinese instance is held to it.
    EXPECT_EQ(kChineseUiText.guide_sections[2].heading, kChineseUiText.non_media_sound);
}

// The fields are listed by hand: a field added to UiText escapes the checks below until it is
// added here too. The result holds views, not copies, so the text must outlive the list.
std::vector<std::string_view> every_text(const UiText& t) {
    std::vector<std::string_view> all = {
        t.settings_title,
        t.idle_opacity,
        t.launch_at_startup,
        t.launch_at_startup_hint,
        t.icon_order,
        t.order_playback,
        t.order_name,
        t.order_color,
        t.screen_only_label,
        t.screen_only_hint,
        t.state_audio,
        t.state_video,
        t.state_paused,
        t.state_non_media,
        t.done,
        t.no_media_playing,
        t.bring_to_front,
        t.switched_to_front,
        t.no_window_found,
        t.non_media_sound,
        t.non_media_tooltip,
        t.notice_cannot_pause,
        t.notice_switched,
        t.notice_not_media_controlled,
        t.tray_tip,
        t.menu_show_dock,
        t.menu_hide_dock,
        t.menu_toggle_orientation,
        t.menu_settings,
        t.menu_language,
        t.menu_user_guide,
        t.menu_about,
        t.menu_close,
        t.menu_exit,
        t.language_title,
        t.language_prompt,
        t.about_title,
        t.about_credit[0],
        t.about_credit[1],
        t.copyright_line,
        t.licence_summary,
        t.guide_title,
        t.page_close,
        t.track_previous,
        t.track_play,
        t.track_pause,
        t.track_next,
        t.track_not_offered,
    };
    // Links and guide sections are appended by loops, so further entries in them are picked up
    // without a change here.
    for (const auto& link : t.about_links) {
        all.push_back(link.caption);
        all.push_back(link.value);
    }
    for (const auto& section : t.guide_sections) {
        all.push_back(section.heading);
        all.push_back(section.body);
    }
    return all;
}

TEST(UiTextRows, EveryTextIsPresentAndValidUtf8) {
    for (const UiText* t : {&kEnglishUiText, &kChineseUiText}) {
        for (std::string_view text : every_text(*t)) {
            // An empty text contains no line break, so the last check would let a missing row
            // through. Expectations are used instead of assertions so that one run reports each
            // bad row.
            EXPECT_FALSE(text.empty());
            EXPECT_TRUE(is_valid_utf8(text)) << text;
            EXPECT_EQ(text.find('\n'), std::string_view::npos) << "rows are single lines: " << text;
        }
    }
}

TEST(UiTextRows, ChineseInstanceIsTranslatedAndSharesLinkValues) {
    const auto english = every_text(kEnglishUiText);
    const auto chinese = every_text(kChineseUiText);
    // The hand-listed rows are equal in number by construction, so a difference can come only from
    // the counts of links or guide sections.
    ASSERT_EQ(english.size(), chinese.size());
    // Only the tray tip's product name, the links' values and nothing else may be plain ASCII
    // in the Chinese instance.
    for (std::size_t i = 0; i < chinese.size(); ++i) {
        // The cast matters where char is signed: the byte E8 would read as -24 there and pass for
        // ASCII. all_of is true for an empty range, so an empty row counts as ASCII only.
        const bool ascii_only = std::all_of(chinese[i].begin(), chinese[i].end(),
                                            [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        // The exemption goes by content, not by position: a row is excused wherever it stands if
        // its text equals the value of a link.
        const bool is_link_value =
            std::any_of(kChineseUiText.about_links.begin(), kChineseUiText.about_links.end(),
                        [&](const AboutLink& l) { return l.value == chinese[i]; });
        // One byte beyond ASCII is enough to pass, so Latin names inside a Chinese sentence are
        // accepted. A row left wholly in English is what gets caught.
        EXPECT_TRUE(!ascii_only || is_link_value) << "untranslated: " << chinese[i];
    }
    // Links are paired by index, so both instances must list them in the same order. Values have
    // to agree, while captions have to differ.
    for (std::size_t i = 0; i < kEnglishUiText.about_links.size(); ++i) {
        EXPECT_EQ(kEnglishUiText.about_links[i].value, kChineseUiText.about_links[i].value);
        EXPECT_NE(kEnglishUiText.about_links[i].caption, kChineseUiText.about_links[i].caption);
    }
}

struct PercentCase {
    const char* what;
    double percent;
    const char* text;
};

class FormatPercent : public ::testing::TestWithParam<PercentCase> {};

TEST_P(FormatPercent, RoundsToAWholeNumber) {
    EXPECT_EQ(format_percent(GetParam().percent), GetParam().text);
}

// 82.5 has an exact binary form, so it is a true tie: rounding half to even would give 82 and
// cutting off the fraction would too. 29.49 catches rounding that goes up every time. Not-a-number
// fails every ordinary comparison, so a range check alone does not catch it, and converting it to
// an integer is undefined.
INSTANTIATE_TEST_SUITE_P(
    Values, FormatPercent,
    ::testing::Values(PercentCase{"zero", 0.0, "0%"}, PercentCase{"whole", 64.0, "64%"},
                      PercentCase{"rounds down", 29.49, "29%"}, PercentCase{"half rounds up", 82.5, "83%"},
                      PercentCase{"full", 100.0, "100%"},
                      PercentCase{"not a number shows zero", std::numeric_limits<double>::quiet_NaN(), "0%"}),
    test::CaseName{});

}  // namespace
}  // namespace velora
