/*
 * Checks how the icon theme's name is found, in two stages: reading it out of the binary settings
 * property, then weighing that value against config files. Blob assembles the property byte by
 * byte, and each Xsettings case hands the finished bytes to xsettings_string and compares the
 * optional result. The ThemeChoice cases start from such an optional name, write config files into
 * a temporary folder and expect one final name, which is "hicolor" when no source gives a usable
 * one. The two tables share no state, so a case can be added to either alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "icon_files.h"
#include "platform/x11/xsettings.h"
#include "platform/xdg/icon_theme_name.h"
#include "support/case_name.h"

namespace velora::platform::xdg {
namespace {

// Builds an _XSETTINGS_SETTINGS blob in either byte order.
class Blob {
  public:
    // The header is 12 bytes: the byte order mark (1 for big endian, 0 for little), three filler
    // bytes, a serial and the number of settings. The count is written as given and not checked
    // against what is added later, which lets a case announce 9 settings and hold one.
    explicit Blob(bool big_endian, std::uint32_t count) : big_(big_endian) {
        bytes_.push_back(big_endian ? 1 : 0);
        bytes_.append(3, '\0');
        u32(7);  // serial
        u32(count);
    }
    // Writes the part that settings of each kind share and leaves the value to the caller, so
    // integer(), text() and colour() append theirs straight after it. Called on its own it makes a
    // setting without a value, as the type 9 case does.
    Blob& setting(std::uint8_t type, std::string_view name) {
        bytes_.push_back(static_cast<char>(type));
        bytes_.push_back('\0');
        // The stored length leaves the padding out: "Net/IconThemeName" is written as 17 and then
        // filled up to 20 bytes.
        u16(static_cast<std::uint16_t>(name.size()));
        bytes_.append(name);
        pad();
        u32(1);  // last-change serial
        return *this;
    }
    Blob& integer(std::string_view name, std::uint32_t v) {
        setting(0, name);
        u32(v);
        return *this;
    }
    Blob& text(std::string_view name, std::string_view v) {
        setting(1, name);
        u32(static_cast<std::uint32_t>(v.size()));
        bytes_.append(v);
        pad();
        return *this;
    }
    // A colour's value has a fixed 8 bytes, and a reader has to step over exactly that many to
    // find the next setting.
    Blob& colour(std::string_view name) {
        setting(2, name);
        bytes_.append(8, '\x7f');
        return *this;
    }
    std::string str() const { return bytes_; }
    // Drops bytes from the end. `drop` must not exceed the size, or the subtraction wraps round
    // and the whole blob comes back.
    std::string cut(std::size_t drop) const { return bytes_.substr(0, bytes_.size() - drop); }

  private:
    void u16(std::uint16_t v) {
        char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
        if (big_) {
            std::swap(b[0], b[1]);
        }
        bytes_.append(b, 2);
    }
    void u32(std::uint32_t v) {
        char b[4];
        for (int i = 0; i < 4; ++i) {
            // For v = 1 the 1 lands in b[0] in little endian and in b[3] in big endian.
            b[big_ ? 3 - i : i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        }
        bytes_.append(b, 4);
    }
    // Fills up the whole buffer, not just the last string. That comes to the same thing because
    // the other pieces, the 12-byte header, the 4-byte start of a setting and the values, are
    // multiples of 4 long.
    void pad() {
        while (bytes_.size() % 4 != 0) {
            bytes_.push_back('\0');
        }
    }
    bool big_;
    std::string bytes_;
};

struct XsettingsCase {
    const char* what;
    std::string blob;
    // nullopt where the name is absent, has another type or cannot be reached in the data.
    std::optional<std::string> theme;
};

class Xsettings : public ::testing::TestWithParam<XsettingsCase> {};

TEST_P(Xsettings, ReadsTheIconThemeName) {
    EXPECT_EQ(x11::xsettings_string(GetParam().blob, "Net/IconThemeName"), GetParam().theme);
}

// The first case puts the wanted name last, so an integer, a colour and a string must each be
// skipped by their right length. In the cut case 17 bytes of text are padded to 20 and 8 are
// dropped, leaving 12 of the 17 announced. A type 9 value has no known length, so the good setting
// behind it must stay unfound. The three NULs need an explicit length, since a literal alone would
// end at the first.
INSTANTIATE_TEST_SUITE_P(
    Cases, Xsettings,
    ::testing::Values(
        XsettingsCase{"little endian after other kinds",
                      Blob(false, 4)
                          .integer("Net/DoubleClickTime", 400)
                          .colour("Gtk/Colour")
                          .text("Gtk/FontName", "Sans 10")
                          .text("Net/IconThemeName", "Papirus-Dark")
                          .str(),
                      "Papirus-Dark"},
        XsettingsCase{"big endian",
                      Blob(true, 2).integer("Xft/DPI", 98304).text("Net/IconThemeName", "Adwaita").str(),
                      "Adwaita"},
        XsettingsCase{"absent", Blob(false, 1).text("Net/ThemeName", "Adwaita").str(), std::nullopt},
        XsettingsCase{"holds an integer", Blob(false, 1).integer("Net/IconThemeName", 3).str(), std::nullopt},
        XsettingsCase{"string cut short",
                      Blob(false, 1).text("Net/IconThemeName", "Adwaita-long-name").cut(8), std::nullopt},
        XsettingsCase{"count beyond the data", Blob(false, 9).integer("A", 1).str(), std::nullopt},
        XsettingsCase{"unknown type ends the walk",
                      Blob(false, 2).setting(9, "Odd").text("Net/IconThemeName", "Adwaita").str(),
                      std::nullopt},
        XsettingsCase{"too short for a header", std::string("\0\0\0", 3), std::nullopt}),
    test::CaseName{});

struct ChoiceCase {
    const char* what;
    // nullopt stands for a settings manager that gave no name.
    std::optional<std::string> xsettings;
    std::vector<std::pair<const char*, const char*>> files;  // under the config folder
    const char* theme;
};

class ThemeChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ThemeChoice, FollowsTheDesktopsSettings) {
    const auto& c = GetParam();
    // Each case gets its own folder, so files written for one cannot answer for another.
    test::TempDir config;
    for (const auto& [path, text] : c.files) {
        test::write_text(config.path() / path, text);
    }
    EXPECT_EQ(choose_icon_theme(c.xsettings, config.str()), c.theme);
}

// A name with a slash in it is passed over and the search goes on, whether it came from the
// manager or a file. Blanks round a value are trimmed (" Numix " gives "Numix"), and in kdeglobals
// only the Theme under [Icons] counts, not the one under [General].
INSTANTIATE_TEST_SUITE_P(
    Cases, ThemeChoice,
    ::testing::Values(ChoiceCase{"settings manager first",
                                 "Papirus",
                                 {{"gtk-3.0/settings.ini", "[Settings]\ngtk-icon-theme-name=Other\n"}},
                                 "Papirus"},
                      ChoiceCase{"unsafe manager value passed over",
                                 "../../etc",
                                 {{"gtk-3.0/settings.ini", "[Settings]\ngtk-icon-theme-name = Numix \n"}},
                                 "Numix"},
                      ChoiceCase{"gtk 4 when gtk 3 has none",
                                 std::nullopt,
                                 {{"gtk-3.0/settings.ini", "[Settings]\ngtk-theme-name=Adwaita\n"},
                                  {"gtk-4.0/settings.ini", "[Settings]\ngtk-icon-theme-name=Yaru\n"}},
                                 "Yaru"},
                      ChoiceCase{"kde globals",
                                 std::nullopt,
                                 {{"kdeglobals", "[General]\nTheme=no\n[Icons]\nTheme=breeze-dark\n"}},
                                 "breeze-dark"},
                      ChoiceCase{
                          "slash in file value passed over",
                          std::nullopt,
                          {{"gtk-3.0/settings.ini", "[Settings]\ngtk-icon-theme-name=/usr/share/icons/x\n"}},
                          "hicolor"},
                      ChoiceCase{"nothing configured", std::nullopt, {}, "hicolor"}),
    test::CaseName{});

}  // namespace
}  // namespace velora::platform::xdg
