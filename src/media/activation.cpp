#include "media/activation.h"

#include <utility>
#include <vector>

#include "media/title_matching.h"
#include "media/window_survey.h"
#include "platform/thread.h"

namespace velora {
namespace {

// Joins the thread's apartment for the whole activation; left only when it was joined.
class ApartmentScope {
  public:
    explicit ApartmentScope(platform::Automation& automation)
        : automation_(automation), joined_(automation.begin_thread()) {}
    ~ApartmentScope() {
        if (joined_) {
            automation_.end_thread();
        }
    }
    ApartmentScope(const ApartmentScope&) = delete;
    ApartmentScope& operator=(const ApartmentScope&) = delete;

  private:
    platform::Automation& automation_;
    bool joined_;
};

// The two deadlines of one activation, both from its start.
class Deadlines {
  public:
    explicit Deadlines(const platform::Clock& clock)
        : clock_(clock),
          start_(clock.now()),
          search_ends_(start_ + tab_search_budget),
          activation_ends_(start_ + activation_budget) {}

    bool search_over() const { return clock_.now() >= search_ends_; }
    bool activation_over() const { return clock_.now() >= activation_ends_; }
    platform::Duration search_left() const { return search_ends_ - clock_.now(); }

  private:
    const platform::Clock& clock_;
    platform::Instant start_;
    platform::Instant search_ends_;
    platform::Instant activation_ends_;
};

// A window that came forward after the deadline would surprise a user who has moved on.
void raise_in_time(WindowHandle w, platform::WindowSource& windows, const Deadlines& deadlines) {
    if (!deadlines.activation_over()) {
        raise_window(w, windows);
    }
}

struct FoundTab {
    std::unique_ptr<platform::AutomationElement> element;
    int level = 0;
    WindowHandle window = 0;
};

std::vector<WindowHandle> tab_search_windows(const MediaItem& item, platform::WindowSource& windows) {
    std::vector<WindowHandle> out;
    if (!item.exe_path && !item.aumid) {
        return out;
    }
    const WindowMatcher belongs(item.exe_path, item.aumid);
    for (const WindowInfo& w : survey_windows(windows)) {
        if (belongs.matches(w)) {
            out.push_back(w.window);
        }
    }
    return out;
}

// A tab strip that a web page draws itself lies below a document element; its tabs are the page's,
// not the browser's. The walk is bounded, and stops at the window's own element (or when the
// search's time is up, which discards the tab anyway).
bool inside_document(platform::AutomationWalker& walker, platform::AutomationElement& tab,
                     const Deadlines& deadlines) {
    platform::AutomationElement* current = &tab;
    std::unique_ptr<platform::AutomationElement> parent;
    for (int step = 0; step < tab_ancestor_steps && !deadlines.search_over(); ++step) {
        platform::ParentStep up = walker.parent(*current);
        if (up.kind != platform::ParentStep::Kind::Element || !up.element) {
            return false;
        }
        if (up.element->is_document()) {
            return true;
        }
        parent = std::move(up.element);
        current = parent.get();
    }
    return false;
}

// The window's tab of the highest level; among equals the first in the tree's order. A search
// that runs out of time ends without a tab: answers that came late are not trusted to be current.
std::optional<FoundTab> best_tab_in_window(platform::AutomationClient& client, WindowHandle w,
                                           const MediaItem& item, const Deadlines& deadlines) {
    std::unique_ptr<platform::AutomationWindow> window = client.window(w);
    if (!window || deadlines.search_over()) {
        return std::nullopt;
    }
    auto tabs = window->tab_items();
    if (!tabs || tabs->empty() || deadlines.search_over()) {
        return std::nullopt;
    }
    std::unique_ptr<platform::AutomationWalker> walker = window->walker();
    std::optional<FoundTab> best;
    for (auto& tab : *tabs) {
        if (deadlines.search_over()) {
            return std::nullopt;
        }
        if (!tab) {
            continue;
        }
        // A tab whose name cannot be read cannot show the media: it is passed over like level 0.
        const std::optional<std::string> name = tab->name();
        if (!name) {
            continue;
        }
        const int level = tab_level(*name, item.title, item.artist);
        if (level == 0) {
            continue;
        }
        if (best && level <= best->level) {
            continue;
        }
        if (walker && inside_document(*walker, *tab, deadlines)) {
            continue;
        }
        best = FoundTab{std::move(tab), level, w};
    }
    return best;
}

// Selects the tab that shows the media and raises its window; false when no tab was found in the
// search's time.
bool select_playing_tab(const MediaItem& item, platform::WindowSource& windows,
                        platform::Automation& automation, const Deadlines& deadlines) {
    const std::vector<WindowHandle> candidates = tab_search_windows(item, windows);
    if (candidates.empty()) {
        return false;
    }
    std::unique_ptr<platform::AutomationClient> client = automation.create_client(deadlines.search_left());
    if (!client) {
        return false;
    }
    std::optional<FoundTab> best;
    for (const WindowHandle w : candidates) {
        if (deadlines.search_over()) {
            return false;
        }
        std::optional<FoundTab> found = best_tab_in_window(*client, w, item, deadlines);
        if (found && (!best || found->level > best->level)) {
            best = std::move(found);
        }
    }
    if (!best || deadlines.search_over()) {
        return false;
    }
    // A tab without a selection pattern cannot be selected; its window still comes forward.
    best->element->select();
    raise_in_time(best->window, windows, deadlines);
    return true;
}

bool still_shown(WindowHandle w, platform::WindowSource& windows) {
    return windows.is_window(w) && windows.is_visible(w);
}

void raise_best_window(const MediaItem& item, platform::WindowSource& windows, const Deadlines& deadlines) {
    if (item.window && still_shown(*item.window, windows)) {
        raise_in_time(*item.window, windows, deadlines);
        return;
    }
    // The remembered window is gone (or there was none): look again.
    if (!item.exe_path && !item.aumid) {
        return;
    }
    const std::optional<WindowInfo> found = match_item_window(survey_windows(windows), item);
    if (found && still_shown(found->window, windows)) {
        raise_in_time(found->window, windows, deadlines);
    }
}

}  // namespace

bool start_activation(const MediaItem& item, ActivationPlatform sources) {
    return start_activation(item, std::move(sources), platform::start_detached_thread);
}

bool start_activation(const MediaItem& item, ActivationPlatform sources, const ThreadStarter& start_thread) {
    if (!item.window && !item.exe_path && !item.aumid) {
        return false;
    }
    if (!sources.windows || !sources.automation || !start_thread) {
        return false;
    }
    auto body = [item, sources = std::move(sources)] {
        activate_window(item, *sources.windows, *sources.automation);
    };
    return start_thread(std::string(activation_thread_name), activation_stack_size, std::move(body));
}

void activate_window(const MediaItem& item, platform::WindowSource& windows,
                     platform::Automation& automation) {
    const platform::SteadyClock clock;
    activate_window(item, windows, automation, clock);
}

void activate_window(const MediaItem& item, platform::WindowSource& windows, platform::Automation& automation,
                     const platform::Clock& clock) {
    const Deadlines deadlines(clock);
    const ApartmentScope apartment(automation);
    if (item.state != PlaybackState::NonMedia && automation.supports_tab_items() &&
        select_playing_tab(item, windows, automation, deadlines)) {
        return;
    }
    raise_best_window(item, windows, deadlines);
}

void raise_window(std::optional<WindowHandle> w, platform::WindowSource& windows) {
    if (!w || !still_shown(*w, windows)) {
        return;
    }
    if (windows.is_minimized(*w)) {
        windows.restore(*w);
    }
    const std::optional<WindowHandle> foreground = windows.foreground_window();
    if (foreground == w) {
        windows.bring_to_top(*w);
        return;
    }
    // Windows only lets the thread that owns the foreground input take the foreground away, so
    // borrow that thread's input for the request.
    const std::uint32_t own_thread = windows.current_thread_id();
    std::uint32_t foreground_thread = 0;
    bool attached = false;
    if (foreground) {
        foreground_thread = windows.window_thread_id(*foreground);
        if (foreground_thread != 0 && foreground_thread != own_thread) {
            attached = windows.attach_input(own_thread, foreground_thread, true);
        }
    }
    windows.set_foreground(*w);
    windows.bring_to_top(*w);
    if (attached) {
        windows.attach_input(own_thread, foreground_thread, false);
    }
    if (windows.foreground_window() != w) {
        windows.switch_to(*w);
    }
}

}  // namespace velora
