// The UI thread's platform in fault mode: a Desktop, a CanvasFactory, an IconSource and a System
// wrapped so that every call may fail with the seam's failure value. Calls that report nothing
// (show, hide, update, tray tip...) fail by being dropped, as a refused OS call would be.
// Clock, event source and message sink pass straight through: they are the test's controls.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/canvas.h"
#include "platform/desktop.h"
#include "platform/fake/fault_injector.h"
#include "platform/icon_source.h"
#include "platform/system.h"

namespace velora::platform::fake {

// Methods defined inline in this class forward without a draw, so they neither fail by injection
// nor advance the injector's call count. The ones defined out of line can fail.
class FaultyDesktop final : public Desktop {
  public:
    // Both objects are held by reference and not owned, so they must outlive this wrapper.
    FaultyDesktop(Desktop& inner, FaultInjector& faults) : inner_(inner), faults_(faults) {}

    const Clock& clock() const override { return inner_.clock(); }
    EventSource& events() override { return inner_.events(); }
    void set_message_sink(WindowMessageSink* sink) override { inner_.set_message_sink(sink); }
    std::optional<Point> cursor_position() override;
    MouseButtons mouse_buttons() override;
    // The input settings are forwarded as they are: an empty drag threshold here comes from the
    // wrapped desktop, not from the injector.
    std::uint32_t double_click_time_ms() override { return inner_.double_click_time_ms(); }
    std::optional<DragThreshold> drag_threshold() override { return inner_.drag_threshold(); }
    std::vector<DisplayInfo> enumerate_displays() override;
    std::optional<DockWindowId> create_dock_window(WindowBounds bounds) override;
    // Destruction is not subject to injection, so cleaning up a created window always reaches the
    // wrapped desktop. If it could be dropped, the wrapped desktop would keep a window its owner
    // believes gone.
    void destroy_dock_window(DockWindowId window) override { inner_.destroy_dock_window(window); }
    void show_dock_window(DockWindowId window) override;
    void hide_dock_window(DockWindowId window) override;
    void raise_topmost(DockWindowId window) override;
    void update_dock_window(DockWindowId window, WindowBounds bounds, PixelView pixels,
                            ScreenRect dirty) override;
    void set_cursor(CursorShape shape) override;
    bool is_window_visible(WindowHandle window) override;
    bool add_tray_icon(DockWindowId owner, std::string_view tip) override;
    void set_tray_tip(DockWindowId owner, std::string_view tip) override;
    // Forwarded without a draw for the same reason as destroy_dock_window: an icon that was added
    // can be taken away again whatever the failure probability.
    void remove_tray_icon(DockWindowId owner) override { inner_.remove_tray_icon(owner); }
    std::int32_t track_popup_menu(DockWindowId owner, std::span<const MenuEntry> entries, Point at) override;
    void post_message(DockWindowId window, const WindowMessage& message) override;

  private:
    Desktop& inner_;
    // Wrappers built on the same injector share its generator, counters and probability, so
    // set_probability affects them all from the next call. The injector has no lock; use the
    // wrappers that share it from one thread at a time.
    FaultInjector& faults_;
};

// Only opening a canvas can fail here. A canvas that was opened is the wrapped factory's own
// object, so drawing on it is not subject to injection.
class FaultyCanvasFactory final : public CanvasFactory {
  public:
    FaultyCanvasFactory(CanvasFactory& inner, FaultInjector& faults) : inner_(inner), faults_(faults) {}
    std::unique_ptr<Canvas> open(Bitmap& target, float scale) noexcept override;

  private:
    CanvasFactory& inner_;
    FaultInjector& faults_;
};

// An injected failure gives an empty result, which the caller cannot tell from a wrapped source
// that found no icon. Nothing is remembered between calls, so asking again makes a new draw and
// may succeed.
class FaultyIconSource final : public IconSource {
  public:
    FaultyIconSource(IconSource& inner, FaultInjector& faults) : inner_(inner), faults_(faults) {}
    std::optional<Bitmap> icon_for_executable(std::string_view path) override;
    std::optional<Bitmap> icon_for_app_id(std::string_view app_id) override;

  private:
    IconSource& inner_;
    FaultInjector& faults_;
};

// File operations fail with an I/O error and change nothing; environment and paths pass through.
class FaultySystem final : public System {
  public:
    // Shared by the operations that return an IoResult, so a test can compare a reported error
    // against this constant.
    static constexpr int kInjectedError = 5;  // EIO

    FaultySystem(System& inner, FaultInjector& faults) : inner_(inner), faults_(faults) {}

    std::optional<std::string> environment_variable(std::string_view name) const override {
        return inner_.environment_variable(name);
    }
    char path_separator() const override { return inner_.path_separator(); }
    bool path_exists(std::string_view path) const override;
    std::optional<std::string> executable_path() const override { return inner_.executable_path(); }
    std::optional<std::string> read_file(std::string_view path) const override;
    IoResult create_directories(std::string_view path) override;
    IoResult write_file_durably(std::string_view path, std::string_view bytes) override;
    IoResult replace_file(std::string_view from, std::string_view to) override;
    IoResult remove_file(std::string_view path) override;
    FileRead read_regular_file(std::string_view path, std::size_t max_bytes) const override;
    IoResult create_file_durably(std::string_view path, std::string_view bytes) override;
    IoResult move_aside(std::string_view from, std::string_view to) override;
    std::vector<FolderEntry> list_folder(std::string_view path) const override {
        // Listing a folder makes no draw, so a caller may see a file listed here and still fail to
        // read it.
        return inner_.list_folder(path);
    }
    // Tokens come straight from the wrapped system, so their sequence there advances only with
    // real requests and not with injected failures.
    std::uint64_t unique_token() override { return inner_.unique_token(); }

  private:
    System& inner_;
    // The const reads can still draw: constness of this object does not extend to what a reference
    // member refers to, so even a read changes the injector's state.
    FaultInjector& faults_;
};

}  // namespace velora::platform::fake
