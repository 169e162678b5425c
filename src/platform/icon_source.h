// Where application icons come from. The Windows backend asks the shell (system image lists, then
// the icon handle of the file or of the packaged application); the Linux backend looks the
// application up in the icon theme. The core only sees finished premultiplied bitmaps.
#pragma once

#include <optional>
#include <string_view>

#include "platform/bitmap.h"

namespace velora::platform {

class IconSource {
  public:
    virtual ~IconSource() = default;

    // The icon the desktop shows for the executable at `path`, at the largest size the system
    // offers (up to 256 pixels). None when the file's metadata cannot be read (it no longer
    // exists) or no icon can be obtained.
    virtual std::optional<Bitmap> icon_for_executable(std::string_view path) = 0;

    // The icon of the application with this application user model id (a packaged application
    // or a desktop entry id). The id is passed as the session reported it, untrimmed.
    virtual std::optional<Bitmap> icon_for_app_id(std::string_view app_id) = 0;
};

}  // namespace velora::platform
