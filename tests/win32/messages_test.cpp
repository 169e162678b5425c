/*
 * Checks the mapping between raw window messages and WindowMessage in both directions, and the
 * shortening of the tray tip. A table of raw messages goes through translate_message and is
 * compared with the struct each row expects. A second test starts from structs, turns them into
 * raw values with encode_message and needs translate_message to give the same struct back. The
 * last test feeds UTF-8 text to tray_tip_units and looks at the UTF-16 units it returns.
 */
#include <gtest/gtest.h>

#include "platform/win32/win32_desktop.h"
#include "platform/win32/win32_messages.h"

namespace velora::platform::win32 {
namespace {

// name ends up in the generated test's name, so it must be unique in the table and hold only
// letters, digits and spaces.
struct TranslateCase {
    const char* name;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    WindowMessage expected;
};

class TranslateMessage : public ::testing::TestWithParam<TranslateCase> {};

TEST_P(TranslateMessage, GivesTheCoreMessage) {
    const TranslateCase& c = GetParam();
    EXPECT_EQ(translate_message(c.message, c.wparam, c.lparam), c.expected);
}

// The other fields keep their defaults, so a row built with this expects no payload, even where
// the raw message carries one, as the display row does with 1920 by 1080.
WindowMessage kind(MessageKind k) {
    return WindowMessage{.kind = k};
}

// In "wheel down" the cast turns -120 into 65416 (0xFF88) in the high word; only a signed read
// gives -120 back. "other app message" sends the same WM_LBUTTONUP as "tray up" under another
// message number, so lParam alone must not make a tray event.
INSTANTIATE_TEST_SUITE_P(
    Win32, TranslateMessage,
    ::testing::Values(
        TranslateCase{"null", WM_NULL, 0, 0, kind(MessageKind::Null)},
        TranslateCase{"erase", WM_ERASEBKGND, 0, 0, kind(MessageKind::EraseBackground)},
        TranslateCase{"setting", WM_SETTINGCHANGE, 0x2F, 0, kind(MessageKind::SettingChange)},
        TranslateCase{"display", WM_DISPLAYCHANGE, 32, MAKELPARAM(1920, 1080),
                      kind(MessageKind::DisplayChange)},
        TranslateCase{"dpi", 0x02E0, MAKEWPARAM(144, 144), 0, kind(MessageKind::DpiChanged)},
        TranslateCase{"cursor", WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE),
                      kind(MessageKind::SetCursor)},
        // Menu commands carry their id in the low word; the high word (0 menu, 1 accelerator) is not the id.
        TranslateCase{"command", WM_COMMAND, MAKEWPARAM(3, 0), 0,
                      WindowMessage{.kind = MessageKind::Command, .command_id = 3}},
        TranslateCase{"command high word", WM_COMMAND, MAKEWPARAM(7, 1), 0,
                      WindowMessage{.kind = MessageKind::Command, .command_id = 7}},
        TranslateCase{"command zero", WM_COMMAND, 0, 0,
                      WindowMessage{.kind = MessageKind::Command, .command_id = 0}},
        // The wheel delta is the signed high word; the low word holds key states.
        TranslateCase{"wheel down", WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, static_cast<WORD>(-120)), 0,
                      WindowMessage{.kind = MessageKind::MouseWheel, .wheel_delta = -120}},
        TranslateCase{"wheel up fine", WM_MOUSEWHEEL, MAKEWPARAM(0, 30), 0,
                      WindowMessage{.kind = MessageKind::MouseWheel, .wheel_delta = 30}},
        // The tray callback's event is the low word of lParam; the high word may carry the icon id.
        TranslateCase{
            "tray up", WM_APP + 1, 1, WM_LBUTTONUP,
            WindowMessage{.kind = MessageKind::TrayCallback, .tray_event = TrayEvent::LeftButtonUp}},
        TranslateCase{
            "tray double", WM_APP + 1, 1, MAKELPARAM(WM_LBUTTONDBLCLK, 1),
            WindowMessage{.kind = MessageKind::TrayCallback, .tray_event = TrayEvent::LeftDoubleClick}},
        TranslateCase{
            "tray right", WM_APP + 1, 1, WM_RBUTTONUP,
            WindowMessage{.kind = MessageKind::TrayCallback, .tray_event = TrayEvent::RightButtonUp}},
        TranslateCase{"tray context", WM_APP + 1, 1, WM_CONTEXTMENU,
                      WindowMessage{.kind = MessageKind::TrayCallback, .tray_event = TrayEvent::ContextMenu}},
        TranslateCase{"tray move", WM_APP + 1, 1, WM_MOUSEMOVE,
                      WindowMessage{.kind = MessageKind::TrayCallback, .tray_event = TrayEvent::Other}},
        TranslateCase{"other app message", WM_APP + 2, 0, WM_LBUTTONUP, kind(MessageKind::Other)},
        TranslateCase{"paint", WM_PAINT, 0, 0, kind(MessageKind::Other)}),
    [](const auto& info) {
        // googletest allows only letters, digits and underscores in these names, so "wheel up
        // fine" becomes "wheel_up_fine".
        std::string n = info.param.name;
        for (char& ch : n) {
            if (ch == ' ') {
                ch = '_';
            }
        }
        return n;
    });

TEST(EncodeMessage, EveryPostedKindComesBackUnchanged) {
    const WindowMessage posted[] = {
        kind(MessageKind::Null),
        WindowMessage{.kind = MessageKind::Command, .command_id = 4},
        WindowMessage{.kind = MessageKind::Command, .command_id = 7},
        WindowMessage{.kind = MessageKind::MouseWheel, .wheel_delta = -240},
        WindowMessage{.kind = MessageKind::MouseWheel, .wheel_delta = 120},
        WindowMessage{.kind = MessageKind::TrayCallback, .tray_event = TrayEvent::LeftDoubleClick},
        WindowMessage{.kind = MessageKind::TrayCallback, .tray_event = TrayEvent::ContextMenu},
        kind(MessageKind::DisplayChange),
        kind(MessageKind::SettingChange),
        kind(MessageKind::DpiChanged),
        kind(MessageKind::EraseBackground),
    };
    for (const WindowMessage& m : posted) {
        const auto raw = encode_message(m);
        // Stops the test before an empty optional is dereferenced below. The kind's number tells
        // which entry failed.
        ASSERT_TRUE(raw.has_value()) << static_cast<int>(m.kind);
        EXPECT_EQ(translate_message(raw->message, raw->wparam, raw->lparam), m) << static_cast<int>(m.kind);
    }
    // WM_PAINT and WM_APP + 2 both translate to Other, so no single raw message stands for it and
    // the result must be empty.
    EXPECT_FALSE(encode_message(kind(MessageKind::Other)).has_value());
}

TEST(TrayTip, IsCutTo127UnitsWithoutSplittingAPair) {
    // units is the expected length in UTF-16 units, but 0 is a marker: that row is compared in
    // full with a literal instead.
    struct Case {
        const char* name;
        std::string text;
        std::size_t units;
    };
    const std::string emoji = "\xF0\x9F\x8E\xB5";  // U+1F3B5, two UTF-16 units
    // After 126 letters the emoji would need units 127 and 128, so it is dropped whole and 126
    // remain. After 125 letters it fills units 126 and 127 exactly, and only "tail" is lost. The
    // NUL row is joined from pieces because a plain literal would already end at the zero.
    const Case cases[] = {
        {"short stays", "Velora Media Control · 双击显示/隐藏，右键菜单", 0},
        {"exactly 127", std::string(127, 'a'), 127},
        {"long is cut", std::string(300, 'a'), 127},
        {"pair across the limit", std::string(126, 'a') + emoji + "tail", 126},
        {"pair inside the limit", std::string(125, 'a') + emoji + "tail", 127},
        {"nul ends it", std::string("abc") + '\0' + "def", 3},
    };
    for (const Case& c : cases) {
        const std::wstring tip = tray_tip_units(c.text);
        if (c.units == 0) {
            EXPECT_EQ(tip,
                      L"Velora Media Control \u00B7 "
                      L"\u53CC\u51FB\u663E\u793A/\u9690\u85CF\uFF0C\u53F3\u952E\u83DC\u5355")
                << c.name;
            continue;
        }
        EXPECT_EQ(tip.size(), c.units) << c.name;
        // back() on an empty string is undefined, so this has to come first. A last unit from
        // 0xD800 to 0xDBFF would be the first half of a cut pair.
        ASSERT_FALSE(tip.empty());
        EXPECT_FALSE(tip.back() >= 0xD800 && tip.back() <= 0xDBFF) << c.name;
    }
}

}  // namespace
}  // namespace velora::platform::win32
