// The cost of an icon lookup on the UI thread: the first one reads every desktop entry, later
// ones only test file names in the themes, and each found icon is decoded once.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/xdg/desktop_entry_index.h"
#include "platform/xdg/icon_image.h"
#include "platform/xdg/icon_theme.h"
#include "platform/xdg/xdg_icon_source.h"

namespace {

namespace fs = std::filesystem;
using velora::platform::xdg::IconThemeLookup;
using velora::platform::xdg::XdgIconLocations;
using velora::platform::xdg::XdgIconSource;

void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

void png(const fs::path& path, int side) {
    fs::create_directories(path.parent_path());
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgba(cr, 0.2, 0.5, 0.9, 0.8);
    cairo_arc(cr, side / 2.0, side / 2.0, side / 2.5, 0, 6.2832);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
}

std::string theme_index(const std::string& inherits) {
    static const int kSizes[] = {16, 22, 24, 32, 36, 48, 64, 72, 96, 128, 192, 256, 512};
    std::string dirs;
    std::string groups;
    for (const char* context : {"apps", "actions", "devices", "mimetypes", "places", "status"}) {
        for (int size : kSizes) {
            std::string d = std::to_string(size) + "x" + std::to_string(size) + "/" + context;
            dirs += d + ",";
            groups += "[" + d + "]\nSize=" + std::to_string(size) + "\nType=Threshold\n\n";
        }
        dirs += std::string("scalable/") + context + ",";
        groups +=
            std::string("[scalable/") + context + "]\nSize=48\nType=Scalable\nMinSize=8\nMaxSize=512\n\n";
    }
    return "[Icon Theme]\nName=T\nInherits=" + inherits + "\nDirectories=" + dirs + "\n\n" + groups;
}

// A desktop the size of a busy one: 400 desktop entries, a theme inheriting another, and
// hicolor, each with 84 directories; the wanted icon lies in hicolor only.
struct BenchDesktop {
    fs::path root = fs::temp_directory_path() / ("velora-icon-bench-" + std::to_string(::getpid()));
    XdgIconLocations locations;

    BenchDesktop() {
        for (int i = 0; i < 400; ++i) {
            write(root / "share/applications" / ("org.example.App" + std::to_string(i) + ".desktop"),
                  "[Desktop Entry]\nType=Application\nName=App\nName[de]=Anw\nComment=Something\nExec=app" +
                      std::to_string(i) + " %U\nIcon=app" + std::to_string(i) + "\nCategories=AudioVideo;\n");
        }
        write(root / "share/applications/player.desktop", "[Desktop Entry]\nExec=player %U\nIcon=player\n");
        write(root / "share/icons/Current/index.theme", theme_index("Base"));
        write(root / "share/icons/Base/index.theme", theme_index("hicolor"));
        write(root / "share/icons/hicolor/index.theme", theme_index(""));
        png(root / "share/icons/hicolor/128x128/apps/player.png", 128);
        png(root / "share/icons/hicolor/48x48/apps/player.png", 48);
        write(root / "bin/player", "#!/bin/sh\n");
        locations.application_dirs = {(root / "home/applications").string(),
                                      (root / "share/applications").string()};
        locations.icon_dirs = {(root / "home/.icons").string(), (root / "home/icons").string(),
                               (root / "share/icons").string()};
        locations.pixmap_dirs = {(root / "pixmaps").string()};
    }
    ~BenchDesktop() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

BenchDesktop& desktop() {
    static BenchDesktop d;
    return d;
}

// A fresh source each time: the desktop entry scan, the theme walk and the PNG decode.
void BM_FirstLookupOfAnExecutable(benchmark::State& state) {
    auto& d = desktop();
    std::string exe = (d.root / "bin/player").string();
    for (auto _ : state) {
        XdgIconSource source(d.locations, "Current");
        auto icon = source.icon_for_executable(exe);
        if (!icon) {
            state.SkipWithError("no icon found");
            break;
        }
        benchmark::DoNotOptimize(icon->pixels.data());
    }
}
BENCHMARK(BM_FirstLookupOfAnExecutable)->Unit(benchmark::kMillisecond);

// The part of the first lookup that reads the desktop entries.
void BM_DesktopEntryScan(benchmark::State& state) {
    auto& d = desktop();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            velora::platform::xdg::DesktopEntryIndex::scan(d.locations.application_dirs));
    }
}
BENCHMARK(BM_DesktopEntryScan)->Unit(benchmark::kMillisecond);

// What each further application costs: the themes' indexes are read, only file tests remain.
void BM_ThemeWalkOfALaterLookup(benchmark::State& state) {
    auto& d = desktop();
    IconThemeLookup lookup(d.locations.icon_dirs, d.locations.pixmap_dirs, "Current");
    lookup.find("player");
    for (auto _ : state) {
        benchmark::DoNotOptimize(lookup.find("player"));
    }
}
BENCHMARK(BM_ThemeWalkOfALaterLookup)->Unit(benchmark::kMillisecond);

void BM_SvgAt256(benchmark::State& state) {
    const char* path = "/usr/share/icons/hicolor/scalable/apps/mpv.svg";
    if (!fs::exists(path)) {
        state.SkipWithError("mpv's icon is not installed");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(velora::platform::xdg::load_svg_icon(path));
    }
}
BENCHMARK(BM_SvgAt256)->Unit(benchmark::kMillisecond);

}  // namespace
