// An IconSource for tests: icons registered by executable path and by app id, and a record of
// every request so tests can tell how often the cache went to the system.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/icon_source.h"

namespace velora::platform::fake {

class FakeIconSource final : public IconSource {
  public:
    // Paths and ids match exactly (byte for byte). An unregistered path behaves like a file that
    // no longer exists.
    void set_executable_icon(std::string path, Bitmap icon);
    void set_app_id_icon(std::string app_id, Bitmap icon);

    std::optional<Bitmap> icon_for_executable(std::string_view path) override;
    std::optional<Bitmap> icon_for_app_id(std::string_view app_id) override;

    const std::vector<std::string>& executable_requests() const { return executable_requests_; }
    const std::vector<std::string>& app_id_requests() const { return app_id_requests_; }
    std::size_t request_count() const { return executable_requests_.size() + app_id_requests_.size(); }

  private:
    std::map<std::string, Bitmap, std::less<>> by_path_;
    std::map<std::string, Bitmap, std::less<>> by_app_id_;
    std::vector<std::string> executable_requests_;
    std::vector<std::string> app_id_requests_;
};

// A width x height bitmap filled with one premultiplied pixel value.
Bitmap solid_bitmap(int width, int height, std::uint32_t pixel);

}  // namespace velora::platform::fake
