// App icons from the shell: the system image list entry of a file (jumbo, then extra-large), else
// the file's own icon handle; for packaged applications the same through the item id list of
// "shell:AppsFolder\<id>". Icon handles become premultiplied bitmaps through their colour and mask
// bitmaps, or through GDI+ when those cannot be read. Uses the UI thread's single-threaded COM
// apartment. Leaves out caching (the core's icon cache asks once per application) and the hue.
#pragma once

#include <windows.h>

#include "platform/icon_source.h"

namespace velora::platform::win32 {

class ShellIconSource final : public IconSource {
  public:
    std::optional<Bitmap> icon_for_executable(std::string_view path) override;
    std::optional<Bitmap> icon_for_app_id(std::string_view app_id) override;
};

// The icon's pixels, premultiplied; none when neither route can read it. Destroys `icon` in every
// case.
std::optional<Bitmap> bitmap_from_icon(HICON icon);

}  // namespace velora::platform::win32
