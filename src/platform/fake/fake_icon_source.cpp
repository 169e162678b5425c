/*
 * Serves icons from two in-memory maps and logs each request before looking it up, so misses are
 * recorded as well as hits.
 */
#include "platform/fake/fake_icon_source.h"

#include <cstddef>
#include <utility>

namespace velora::platform::fake {
namespace {

std::optional<Bitmap> lookup(const std::map<std::string, Bitmap, std::less<>>& icons, std::string_view key) {
    const auto it = icons.find(key);
    if (it == icons.end()) {
        return std::nullopt;
    }
    // Returned as a copy, so a caller that changes its bitmap leaves the registered icon alone.
    return it->second;
}

}  // namespace

void FakeIconSource::set_executable_icon(std::string path, Bitmap icon) {
    by_path_[std::move(path)] = std::move(icon);
}

void FakeIconSource::set_app_id_icon(std::string app_id, Bitmap icon) {
    by_app_id_[std::move(app_id)] = std::move(icon);
}

std::optional<Bitmap> FakeIconSource::icon_for_executable(std::string_view path) {
    executable_requests_.emplace_back(path);
    return lookup(by_path_, path);
}

std::optional<Bitmap> FakeIconSource::icon_for_app_id(std::string_view app_id) {
    app_id_requests_.emplace_back(app_id);
    return lookup(by_app_id_, app_id);
}

Bitmap solid_bitmap(int width, int height, std::uint32_t pixel) {
    Bitmap b;
    b.width = width;
    b.height = height;
    // Each side is clamped to zero before the cast, since a negative int would become a huge
    // size_t: -1 by 4 gives no pixels.
    b.pixels.assign(
        static_cast<std::size_t>(width > 0 ? width : 0) * static_cast<std::size_t>(height > 0 ? height : 0),
        pixel);
    return b;
}

}  // namespace velora::platform::fake
