/*
 * Builds the files that the icon tests look up: text, PNG and SVG files at a given path, the text
 * of an index.theme, and the folder lists of a fake desktop. The file writers create missing
 * folders, so tests can name any path below their temporary folder. SVG files go through the text
 * writer, while PNG files are drawn and saved by cairo.
 */
#include "icon_files.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <fstream>

namespace velora::test {

void write_text(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // A failed ASSERT returns from this helper only, so the test that called it records the
    // failure and runs on.
    ASSERT_TRUE(out.good()) << path;
}

void write_png(const std::filesystem::path& path, int w, int h, std::uint32_t argb) {
    std::filesystem::create_directories(path.parent_path());
    const bool opaque = (argb >> 24) == 0xFF;
    // The RGB24 surface has no alpha channel, which is why cairo saves it as an RGB PNG.
    cairo_surface_t* s = cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    // cairo takes straight components from 0 to 1 and premultiplies them itself: 0x80FF0000
    // becomes red 1.0 with alpha 128/255.
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                          (argb & 0xFF) / 255.0, (argb >> 24) / 255.0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    ASSERT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS) << path;
    cairo_surface_destroy(s);
}

void write_svg(const std::filesystem::path& path, std::string_view colour, int side) {
    std::string n = std::to_string(side);
    write_text(path, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + n + "\" height=\"" + n +
                         "\" viewBox=\"0 0 " + n + " " + n + "\"><rect width=\"" + n + "\" height=\"" + n +
                         "\" fill=\"" + std::string(colour) + "\"/></svg>\n");
}

// For "48x48@2/apps" the part before the slash is split at the @ into scale 2 and "48x48", and the
// digits before the x give Size 48. The name must therefore begin with the size or be "scalable".
std::string index_theme(std::initializer_list<std::string_view> dirs, std::string_view inherits) {
    std::string text = "[Icon Theme]\nName=Test\n";
    if (!inherits.empty()) {
        text += "Inherits=" + std::string(inherits) + "\n";
    }
    text += "Directories=";
    for (auto d : dirs) {
        text += std::string(d) + ",";
    }
    text += "\n";
    for (auto d : dirs) {
        std::string_view size_part = d.substr(0, d.find('/'));
        std::string scale = "1";
        if (auto at = size_part.find('@'); at != std::string_view::npos) {
            scale = std::string(size_part.substr(at + 1));
            size_part = size_part.substr(0, at);
        }
        bool scalable = size_part == "scalable";
        std::string size = scalable ? "48" : std::string(size_part.substr(0, size_part.find('x')));
        text +=
            "\n[" + std::string(d) + "]\nSize=" + size + "\nScale=" + scale +
            "\nContext=Applications\nType=" + (scalable ? "Scalable\nMinSize=8\nMaxSize=512" : "Threshold") +
            "\n";
    }
    return text;
}

platform::xdg::XdgIconLocations FakeDesktop::locations() const {
    platform::xdg::XdgIconLocations l;
    // User folders come before the system's here and in the icon folders, since the order decides
    // which of two equal names wins.
    l.application_dirs = {(user_data() / "applications").string(), (data() / "applications").string()};
    l.icon_dirs = {(home() / ".icons").string(), (user_data() / "icons").string(), icons().string()};
    l.pixmap_dirs = {pixmaps().string()};
    l.config_home = (home() / ".config").string();
    return l;
}

std::uint32_t centre(const platform::Bitmap& b) {
    // With an even side this is the pixel just right of and below the middle, such as 24 of 48.
    // The bitmap must not be empty.
    return b.at(b.width / 2, b.height / 2);
}

}  // namespace velora::test
