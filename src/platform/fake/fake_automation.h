// A scriptable automation tree: per window a list of tab items, each with its name and its chain
// of ancestors up to the window element. Tests read back which tabs were selected and how far each
// ancestor walk went, and can make any call take time (a hook run as the call starts, which moves
// a fake clock). Guarded by a mutex like the window source.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation.h"

namespace velora::platform::fake {

struct ScriptedTab {
    std::optional<std::string> name;  // none: the name read fails
    // Parents from the nearest up; true marks a document element.
    std::vector<bool> ancestors_document;
    // What the walk meets after the listed ancestors.
    ParentStep::Kind chain_end = ParentStep::Kind::WindowElement;
    bool selectable = true;
};

struct ScriptedAutomationWindow {
    bool element_fails = false;    // ElementFromHandle fails
    bool tab_query_fails = false;  // FindAll fails
    bool walker_available = true;
    std::vector<ScriptedTab> tabs;
};

struct TabSelection {
    WindowHandle window = 0;
    std::size_t tab = 0;
    friend bool operator==(const TabSelection&, const TabSelection&) = default;
};

class FakeAutomation final : public Automation {
  public:
    // Script.
    bool tab_items_supported = true;
    bool apartment_joins = true;
    bool client_fails = false;
    std::map<WindowHandle, ScriptedAutomationWindow> windows;
    // Run at the start of every call, outside the lock: "window", "tab_items", "walker", "name",
    // "parent", "select", with the window the call is about.
    std::function<void(std::string_view call, WindowHandle window)> on_call;

    // Record.
    std::vector<TabSelection> selections;        // every Select call, successful or not
    std::vector<WindowHandle> windows_searched;  // windows whose element was asked for
    int parent_calls = 0;
    int clients_created = 0;
    std::vector<Duration> client_time_left;  // what each create_client was given
    int threads_begun = 0;
    int threads_ended = 0;

    std::unique_lock<std::mutex> lock() { return std::unique_lock<std::mutex>(mutex_); }

    bool supports_tab_items() const override { return tab_items_supported; }
    bool begin_thread() override;
    void end_thread() override;
    std::unique_ptr<AutomationClient> create_client(Duration time_left) override;

  private:
    void called(std::string_view call, WindowHandle window) const {
        if (on_call) {
            on_call(call, window);
        }
    }

    friend class FakeAutomationClient;
    friend class FakeAutomationWindow;
    friend class FakeTabElement;
    friend class FakeWalker;
    std::mutex mutex_;
};

}  // namespace velora::platform::fake
