// Draws the program's icon (render/app_icon.h) into the files the platforms install, so that the
// Linux theme icons and the Windows icon resource show the same artwork.
//
//   make_app_icon --hicolor <folder>   <folder>/<n>x<n>/apps/velora-media-control.png for each theme size
//   make_app_icon --ico <file>         the Windows icon file
//   make_app_icon --check-ico <file>   exit 1 when <file> differs from what --ico would write now
//   make_app_icon --png <size> <file>  one PNG file
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "icons/ico_file.h"
#include "platform/cairo/cairo_canvas.h"
#include "render/app_icon.h"

namespace {

namespace fs = std::filesystem;
using velora::platform::Bitmap;

// The sizes of the hicolor theme's fixed-size folders that desktops look in.
constexpr int kThemeSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
// Windows asks for 16, 20, 24 (small icons at 100, 125, 150 %), 32, 40, 48 and 64 (large), 256 (Explorer).
constexpr int kIcoSizes[] = {16, 20, 24, 32, 40, 48, 64, 256};
// From this size on an icon image is stored as PNG data.
constexpr int kIcoPngFrom = 256;

constexpr const char* kIconName = "velora-media-control";

Bitmap draw(int size) {
    Bitmap bmp = velora::platform::blank_bitmap(size, size);
    auto canvas = velora::platform::cairo::open_cairo_canvas(bmp, 1.0F);
    if (!canvas) {
        return {};
    }
    velora::draw_app_icon(*canvas, static_cast<float>(size));
    canvas->flush();
    return bmp;
}

bool write_png(int size, const fs::path& path) {
    const Bitmap bmp = draw(size);
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    return !bmp.empty() && velora::platform::cairo::write_png(bmp, path.string().c_str());
}

bool read_all(const fs::path& path, std::vector<std::uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The icon file's bytes, or empty on failure. PNG data is made through a scratch file next to `near`.
std::vector<std::uint8_t> ico_bytes(const fs::path& near) {
    std::vector<velora::IcoImage> images;
    for (int size : kIcoSizes) {
        velora::IcoImage image;
        image.width = size;
        image.height = size;
        if (size >= kIcoPngFrom) {
            const fs::path scratch = near.string() + ".scratch.png";
            const bool ok = write_png(size, scratch) && read_all(scratch, image.png);
            std::error_code ec;
            fs::remove(scratch, ec);
            if (!ok || image.png.empty()) {
                return {};
            }
        } else {
            image.bitmap = draw(size);
        }
        images.push_back(std::move(image));
    }
    return velora::encode_ico(images);
}

bool write_file(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    if (path.has_parent_path()) {
        fs::create_directories(path.parent_path(), ec);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

int usage(const char* self) {
    std::fprintf(stderr,
                 "usage: %s --hicolor <folder> | --ico <file> | --check-ico <file> | --png <size> <file>\n",
                 self);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        return usage(argv[0]);
    }
    const std::string mode = argv[1];
    const fs::path target = argv[2];
    if (mode == "--hicolor" && argc == 3) {
        for (int size : kThemeSizes) {
            const std::string folder = std::to_string(size) + "x" + std::to_string(size);
            const fs::path file = target / folder / "apps" / (std::string(kIconName) + ".png");
            if (!write_png(size, file)) {
                std::fprintf(stderr, "cannot write %s\n", file.string().c_str());
                return 1;
            }
        }
        return 0;
    }
    if (mode == "--ico" && argc == 3) {
        const auto bytes = ico_bytes(target);
        if (bytes.empty() || !write_file(target, bytes)) {
            std::fprintf(stderr, "cannot write %s\n", target.string().c_str());
            return 1;
        }
        return 0;
    }
    if (mode == "--check-ico" && argc == 3) {
        std::vector<std::uint8_t> current;
        if (!read_all(target, current)) {
            std::fprintf(stderr, "cannot read %s\n", target.string().c_str());
            return 1;
        }
        const fs::path scratch_near =
            fs::temp_directory_path() / ("velora-make-app-icon-" + std::to_string(getpid()));
        const auto fresh = ico_bytes(scratch_near);
        if (fresh.empty() || fresh != current) {
            std::fprintf(stderr,
                         "%s is not what the icon drawing gives now; rebuild it with the target "
                         "regenerate_app_icon\n",
                         target.string().c_str());
            return 1;
        }
        return 0;
    }
    if (mode == "--png" && argc == 4) {
        int size = 0;
        try {
            size = std::stoi(argv[2]);
        } catch (...) {
            return usage(argv[0]);
        }
        if (size < 1 || size > 1024) {
            return usage(argv[0]);
        }
        return write_png(size, argv[3]) ? 0 : 1;
    }
    return usage(argv[0]);
}
