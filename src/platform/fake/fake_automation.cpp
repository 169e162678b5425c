/*
 * Walks a scripted tree the way a real automation client would: a client yields a window, the
 * window yields tab items and a walker, and the walker climbs from a tab through its ancestors.
 * The objects hold only a reference to the FakeAutomation plus a window, tab index or depth, and
 * look the script up on each call. They must therefore not outlive it, and the script entries they
 * point to must stay. Hooks run before the mutex is taken, which lets a hook take the lock itself.
 */
#include "platform/fake/fake_automation.h"

namespace velora::platform::fake {

// A tab item, or one of its ancestors (depth > 0, counted from the tab).
class FakeTabElement final : public AutomationElement {
  public:
    FakeTabElement(FakeAutomation& owner, WindowHandle window, std::size_t tab, std::size_t depth)
        : owner_(owner), window_(window), tab_(tab), depth_(depth) {}

    std::optional<std::string> name() override {
        owner_.called("name", window_);
        std::lock_guard<std::mutex> guard(owner_.mutex_);
        // An ancestor answers with an empty name, which differs from none, the sign of a failed
        // read.
        if (depth_ != 0) {
            return std::string();
        }
        return script().name;
    }

    bool is_document() override {
        std::lock_guard<std::mutex> guard(owner_.mutex_);
        // Depth 0 is the tab and has no entry in the list, so depth 1 reads index 0.
        return depth_ != 0 && script().ancestors_document.at(depth_ - 1);
    }

    bool select() override {
        owner_.called("select", window_);
        std::lock_guard<std::mutex> guard(owner_.mutex_);
        // Recorded before the outcome is known, so refused selections and those made on an
        // ancestor are listed as well.
        owner_.selections.push_back({window_, tab_});
        return depth_ == 0 && script().selectable;
    }

    WindowHandle window() const { return window_; }
    std::size_t tab() const { return tab_; }
    std::size_t depth() const { return depth_; }

  private:
    // Call this with the mutex held: it returns a reference into the script. The at() lookups
    // throw if the window or tab has been removed.
    const ScriptedTab& script() const { return owner_.windows.at(window_).tabs.at(tab_); }

    FakeAutomation& owner_;
    WindowHandle window_;
    std::size_t tab_;
    std::size_t depth_;
};

class FakeWalker final : public AutomationWalker {
  public:
    explicit FakeWalker(FakeAutomation& owner) : owner_(owner) {}

    ParentStep parent(AutomationElement& element) override {
        // Only elements made by this fake are accepted; another kind throws std::bad_cast.
        auto& tab = dynamic_cast<FakeTabElement&>(element);
        owner_.called("parent", tab.window());
        std::lock_guard<std::mutex> guard(owner_.mutex_);
        ++owner_.parent_calls;
        const auto& script = owner_.windows.at(tab.window()).tabs.at(tab.tab());
        ParentStep step;
        // With ancestors {false, true} the walk goes from depth 0 to 1 to 2, and the third call
        // finds depth 2 equal to the size and reports chain_end without an element.
        if (tab.depth() < script.ancestors_document.size()) {
            step.kind = ParentStep::Kind::Element;
            step.element = std::make_unique<FakeTabElement>(owner_, tab.window(), tab.tab(), tab.depth() + 1);
        } else {
            step.kind = script.chain_end;
        }
        return step;
    }

  private:
    FakeAutomation& owner_;
};

class FakeAutomationWindow final : public AutomationWindow {
  public:
    FakeAutomationWindow(FakeAutomation& owner, WindowHandle window) : owner_(owner), window_(window) {}

    std::optional<std::vector<std::unique_ptr<AutomationElement>>> tab_items() override {
        owner_.called("tab_items", window_);
        std::lock_guard<std::mutex> guard(owner_.mutex_);
        const auto& script = owner_.windows.at(window_);
        // A failed query gives none; a window scripted without tabs gives an empty list.
        if (script.tab_query_fails) {
            return std::nullopt;
        }
        std::vector<std::unique_ptr<AutomationElement>> out;
        for (std::size_t i = 0; i < script.tabs.size(); ++i) {
            out.push_back(std::make_unique<FakeTabElement>(owner_, window_, i, 0));
        }
        return out;
    }

    std::unique_ptr<AutomationWalker> walker() override {
        owner_.called("walker", window_);
        std::lock_guard<std::mutex> guard(owner_.mutex_);
        if (!owner_.windows.at(window_).walker_available) {
            return nullptr;
        }
        return std::make_unique<FakeWalker>(owner_);
    }

  private:
    FakeAutomation& owner_;
    WindowHandle window_;
};

class FakeAutomationClient final : public AutomationClient {
  public:
    explicit FakeAutomationClient(FakeAutomation& owner) : owner_(owner) {}

    std::unique_ptr<AutomationWindow> window(WindowHandle w) override {
        owner_.called("window", w);
        std::lock_guard<std::mutex> guard(owner_.mutex_);
        // Noted before the lookup, so windows that are unknown or scripted to fail are listed too.
        owner_.windows_searched.push_back(w);
        auto it = owner_.windows.find(w);
        if (it == owner_.windows.end() || it->second.element_fails) {
            return nullptr;
        }
        return std::make_unique<FakeAutomationWindow>(owner_, w);
    }

  private:
    FakeAutomation& owner_;
};

bool FakeAutomation::begin_thread() {
    std::lock_guard<std::mutex> guard(mutex_);
    // A refused join is not counted, so threads_begun and threads_ended match when only successful
    // joins are ended.
    if (!apartment_joins) {
        return false;
    }
    ++threads_begun;
    return true;
}

void FakeAutomation::end_thread() {
    std::lock_guard<std::mutex> guard(mutex_);
    ++threads_ended;
}

std::unique_ptr<AutomationClient> FakeAutomation::create_client(Duration time_left) {
    std::lock_guard<std::mutex> guard(mutex_);
    // The time is recorded even when creation then fails, so this list can be longer than
    // clients_created.
    client_time_left.push_back(time_left);
    if (client_fails) {
        return nullptr;
    }
    ++clients_created;
    return std::make_unique<FakeAutomationClient>(*this);
}

}  // namespace velora::platform::fake
