// librsvg, opened the first time an SVG icon is read. Linked at start-up it brought in a dozen
// libraries (librsvg itself, gdk-pixbuf, libxml2, ICU, cairo-gobject, libjpeg) and more than
// 3 MB of resident pages that a dock at rest, which draws no SVG, never needed. The library
// stays open once opened: it registers types with GObject that cannot be unregistered.
#pragma once

#include <librsvg/rsvg.h>

namespace velora::platform::xdg {

struct SvgLibrary {
    decltype(&rsvg_handle_new_from_file) new_from_file = nullptr;
    decltype(&rsvg_handle_get_intrinsic_size_in_pixels) intrinsic_size_in_pixels = nullptr;
    decltype(&rsvg_handle_render_document) render_document = nullptr;
};

// The library's calls, or nullptr when it cannot be opened (then SVG icons are not shown).
// Safe from any thread.
const SvgLibrary* svg_library() noexcept;

}  // namespace velora::platform::xdg
