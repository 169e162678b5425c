// Icon files and window icon pixels turned into the premultiplied bitmaps the core draws: PNG
// through Cairo, SVG (and gzip-compressed SVGZ) through librsvg, drawn at most 256 pixels on their
// longer side. Files that are damaged, empty, implausibly large, or draw nothing give none.
#pragma once

#include <optional>
#include <string>

#include "platform/bitmap.h"

namespace velora::platform::xdg {

inline constexpr int kMaxIconSide = 256;

// By the file name: ".svg" and ".svgz" are vectors, anything else must be a PNG.
std::optional<Bitmap> load_icon_file(const std::string& path);
std::optional<Bitmap> load_png_icon(const std::string& path);
std::optional<Bitmap> load_svg_icon(const std::string& path);

// A premultiplied bitmap shrunk (smoothly) to fit kMaxIconSide; a smaller one is returned as it is.
Bitmap fit_icon_size(Bitmap bitmap);

}  // namespace velora::platform::xdg
