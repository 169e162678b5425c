/*
 * Puts injected failures in front of a real or fake platform object. Each method here asks the
 * injector first and reaches the wrapped object only if that draw passes, so a failed call leaves
 * the wrapped object untouched. Results and arguments are otherwise handed through unchanged,
 * except that the display list is thinned entry by entry. Since wrappers may share one injector,
 * the order of calls across them decides which call meets which draw, and a changed call order
 * changes the failures seen for a given seed.
 */
#include "platform/fake/faulty_desktop.h"

namespace velora::platform::fake {

std::optional<Point> FaultyDesktop::cursor_position() {
    return faults_.fail() ? std::nullopt : inner_.cursor_position();
}

MouseButtons FaultyDesktop::mouse_buttons() {
    // A failed button read reports both buttons up.
    return faults_.fail() ? MouseButtons{} : inner_.mouse_buttons();
}

std::vector<DisplayInfo> FaultyDesktop::enumerate_displays() {
    // This draw fails the whole enumeration, and the caller sees an empty list.
    if (faults_.fail()) {
        return {};
    }
    std::vector<DisplayInfo> displays = inner_.enumerate_displays();
    // A display whose facts could not be read is left out; one whose DPI could not be read has 96.
    std::vector<DisplayInfo> kept;
    // The number of draws depends on earlier outcomes. With three displays of which the second is
    // dropped, the method makes 1 + 2 + 1 + 2 = 6 draws; adding or removing one here shifts the
    // failures of later calls under the same seed.
    for (DisplayInfo& display : displays) {
        if (faults_.fail()) {
            continue;
        }
        if (faults_.fail()) {
            display.dpi = kDefaultDpi;
        }
        kept.push_back(std::move(display));
    }
    return kept;
}

// On an injected failure the wrapped desktop creates nothing, so there is no window left over for
// the caller to destroy.
std::optional<DockWindowId> FaultyDesktop::create_dock_window(WindowBounds bounds) {
    return faults_.fail() ? std::nullopt : inner_.create_dock_window(bounds);
}

void FaultyDesktop::show_dock_window(DockWindowId window) {
    if (!faults_.fail()) {
        inner_.show_dock_window(window);
    }
}

void FaultyDesktop::hide_dock_window(DockWindowId window) {
    if (!faults_.fail()) {
        inner_.hide_dock_window(window);
    }
}

void FaultyDesktop::raise_topmost(DockWindowId window) {
    if (!faults_.fail()) {
        inner_.raise_topmost(window);
    }
}

// A dropped update loses the bounds along with the pixels, so the wrapped window keeps its former
// place and content until a later update gets through.
void FaultyDesktop::update_dock_window(DockWindowId window, WindowBounds bounds, PixelView pixels,
                                       ScreenRect dirty) {
    if (!faults_.fail()) {
        inner_.update_dock_window(window, bounds, pixels, dirty);
    }
}

void FaultyDesktop::set_cursor(CursorShape shape) {
    if (!faults_.fail()) {
        inner_.set_cursor(shape);
    }
}

bool FaultyDesktop::is_window_visible(WindowHandle window) {
    return !faults_.fail() && inner_.is_window_visible(window);
}

// Short-circuiting keeps the wrapped desktop from adding an icon when the draw fails, so an
// injected false never hides an icon that was in fact added.
bool FaultyDesktop::add_tray_icon(DockWindowId owner, std::string_view tip) {
    return !faults_.fail() && inner_.add_tray_icon(owner, tip);
}

void FaultyDesktop::set_tray_tip(DockWindowId owner, std::string_view tip) {
    if (!faults_.fail()) {
        inner_.set_tray_tip(owner, tip);
    }
}

// On failure no menu is opened and the caller gets 0 at once.
std::int32_t FaultyDesktop::track_popup_menu(DockWindowId owner, std::span<const MenuEntry> entries,
                                             Point at) {
    return faults_.fail() ? 0 : inner_.track_popup_menu(owner, entries, at);
}

// A dropped message is not queued or retried, and the sender gets no sign of it.
void FaultyDesktop::post_message(DockWindowId window, const WindowMessage& message) {
    if (!faults_.fail()) {
        inner_.post_message(window, message);
    }
}

// Being noexcept, this reports failure by a null canvas, and the target bitmap is not touched in
// that case.
std::unique_ptr<Canvas> FaultyCanvasFactory::open(Bitmap& target, float scale) noexcept {
    return faults_.fail() ? nullptr : inner_.open(target, scale);
}

std::optional<Bitmap> FaultyIconSource::icon_for_executable(std::string_view path) {
    return faults_.fail() ? std::nullopt : inner_.icon_for_executable(path);
}

std::optional<Bitmap> FaultyIconSource::icon_for_app_id(std::string_view app_id) {
    return faults_.fail() ? std::nullopt : inner_.icon_for_app_id(app_id);
}

// An injected failure looks just like a missing path, so a caller may be told that an existing
// file is absent.
bool FaultySystem::path_exists(std::string_view path) const {
    return !faults_.fail() && inner_.path_exists(path);
}

std::optional<std::string> FaultySystem::read_file(std::string_view path) const {
    return faults_.fail() ? std::nullopt : inner_.read_file(path);
}

IoResult FaultySystem::create_directories(std::string_view path) {
    return faults_.fail() ? IoResult{kInjectedError} : inner_.create_directories(path);
}

// The failure comes before any byte is written. This wrapper therefore tests refused writes, not
// half-written files.
IoResult FaultySystem::write_file_durably(std::string_view path, std::string_view bytes) {
    return faults_.fail() ? IoResult{kInjectedError} : inner_.write_file_durably(path, bytes);
}

IoResult FaultySystem::replace_file(std::string_view from, std::string_view to) {
    return faults_.fail() ? IoResult{kInjectedError} : inner_.replace_file(from, to);
}

IoResult FaultySystem::remove_file(std::string_view path) {
    return faults_.fail() ? IoResult{kInjectedError} : inner_.remove_file(path);
}

FileRead FaultySystem::read_regular_file(std::string_view path, std::size_t max_bytes) const {
    // The failed read carries empty bytes and does not look at the file, so the status is Unusable
    // even for a path that does not exist.
    return faults_.fail() ? FileRead{ReadStatus::Unusable, {}} : inner_.read_regular_file(path, max_bytes);
}

IoResult FaultySystem::create_file_durably(std::string_view path, std::string_view bytes) {
    return faults_.fail() ? IoResult{kInjectedError} : inner_.create_file_durably(path, bytes);
}

IoResult FaultySystem::move_aside(std::string_view from, std::string_view to) {
    return faults_.fail() ? IoResult{kInjectedError} : inner_.move_aside(from, to);
}

}  // namespace velora::platform::fake
