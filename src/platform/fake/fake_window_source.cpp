/*
 * Answers questions about windows from a scripted list and logs the calls that would raise one.
 * The overriding methods take the mutex, then look the handle up through live, which treats an
 * entry marked as not existing like an unknown handle. Lookups go through an index from handle to
 * position that is rebuilt when the list has changed. Raising calls go through record, which
 * appends to the log and wakes wait_for_calls. The helpers add, find, live and record take no lock
 * themselves, so whoever calls them while other threads are running must already hold the mutex.
 */
#include "platform/fake/fake_window_source.h"

#include <utility>

namespace velora::platform::fake {

// Appends at the bottom of the z-order. The returned reference points into the vector, so a later
// add may reallocate and leave it dangling; finish editing one window before adding the next.
ScriptedWindow& FakeWindowSource::add(ScriptedWindow w) {
    windows.push_back(std::move(w));
    return windows.back();
}

ScriptedWindow& FakeWindowSource::add_app_window(WindowHandle handle, std::uint32_t pid,
                                                 const std::string& path, std::string title) {
    // A path belongs to the pid, not to the window: adding a second window for the same pid with
    // another path changes the answer for both.
    process_paths[pid] = path;
    ScriptedWindow w;
    w.handle = handle;
    w.pid = pid;
    w.title = std::move(title);
    w.rect = Rect{0, 0, 800, 600};
    // Windows of one process share a thread id derived from the pid, for example pid 12 gives
    // thread 120.
    w.thread_id = pid * 10;
    return add(std::move(w));
}

// Unlike live, this also returns an entry whose exists flag is off, so a test can bring a closed
// window back. The cast is sound because windows is a non-const member of this non-const object.
ScriptedWindow* FakeWindowSource::find(WindowHandle w) {
    return const_cast<ScriptedWindow*>(first_with_handle(w));
}

const ScriptedWindow* FakeWindowSource::live(WindowHandle w) const {
    const ScriptedWindow* window = first_with_handle(w);
    return window != nullptr && window->exists ? window : nullptr;
}

// The script is a public vector that tests change at will, so the positions are taken afresh
// whenever the vector was replaced, resized or an entry changed its handle. A walk per question
// made a survey of n windows cost n squared, which benchmarks of large desktops would measure.
const ScriptedWindow* FakeWindowSource::first_with_handle(WindowHandle w) const {
    auto it = position_of_.find(w);
    const bool moved = windows.data() != indexed_data_ || windows.size() != indexed_size_;
    // The moved check must come first: with data and size unchanged, the stored position is still
    // below windows.size(), so reading the entry stays in range.
    if (moved || (it != position_of_.end() && windows[it->second].handle != w)) {
        position_of_.clear();
        // Walking from the back lets the topmost duplicate win. For handles 5, 7, 5 the entry for
        // 5 is first set to 2 and then overwritten with 0.
        for (std::size_t i = windows.size(); i > 0; --i) {
            position_of_[windows[i - 1].handle] = i - 1;  // the first of a handle stays
        }
        indexed_data_ = windows.data();
        indexed_size_ = windows.size();
        it = position_of_.find(w);
    }
    if (it == position_of_.end()) {
        // A handle changed in place to one not indexed yet is found by a walk.
        for (const auto& window : windows) {
            if (window.handle == w) {
                return &window;
            }
        }
        // Only a handle that no entry carries gets here, after a full walk of the list.
        return nullptr;
    }
    return &windows[it->second];
}

// Returns a copy made under the mutex, so the caller can inspect it while other threads go on
// recording.
std::vector<RaiseCall> FakeWindowSource::calls() {
    std::lock_guard<std::mutex> guard(mutex_);
    return raise_calls;
}

bool FakeWindowSource::wait_for_calls(std::size_t count, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> guard(mutex_);
    // wait_for releases the mutex while it sleeps, which lets the raising calls get in to record.
    // The predicate is tested before sleeping, so calls made earlier count too, and a count of 0
    // returns at once.
    return called_.wait_for(guard, limit, [&] { return raise_calls.size() >= count; });
}

// The caller must hold the mutex: the log is changed here, and the waiter's predicate reads it
// under that same mutex.
void FakeWindowSource::record(RaiseCall call) {
    raise_calls.push_back(call);
    called_.notify_all();
}

std::vector<WindowHandle> FakeWindowSource::top_level_windows() {
    std::lock_guard<std::mutex> guard(mutex_);
    ++surveys;
    std::vector<WindowHandle> out;
    for (const auto& window : windows) {
        if (window.exists) {
            out.push_back(window.handle);
        }
    }
    return out;
}

std::optional<WindowHandle> FakeWindowSource::foreground_window() {
    std::lock_guard<std::mutex> guard(mutex_);
    return foreground;
}

bool FakeWindowSource::is_window(WindowHandle w) {
    std::lock_guard<std::mutex> guard(mutex_);
    return live(w) != nullptr;
}

bool FakeWindowSource::is_visible(WindowHandle w) {
    std::lock_guard<std::mutex> guard(mutex_);
    const auto* window = live(w);
    return window != nullptr && window->visible;
}

bool FakeWindowSource::has_title(WindowHandle w) {
    std::lock_guard<std::mutex> guard(mutex_);
    const auto* window = live(w);
    return window != nullptr && !window->title.empty();
}

bool FakeWindowSource::is_tool_window(WindowHandle w) {
    std::lock_guard<std::mutex> guard(mutex_);
    const auto* window = live(w);
    return window != nullptr && window->tool_window;
}

bool FakeWindowSource::is_cloaked(WindowHandle w) {
    std::lock_guard<std::mutex> guard(mutex_);
    const auto* window = live(w);
    return window != nullptr && window->cloaked;
}

std::uint32_t FakeWindowSource::process_id(WindowHandle w) {
    std::lock_guard<std::mutex> guard(mutex_);
    const auto* window = live(w);
    return window != nullptr ? window->pid : 0;
}

std::uint32_t FakeWindowSource::current_process_id() {
    std::lock_guard<std::mutex> guard(mutex_);
    return own_pid;
}

std::optional<std::string> FakeWindowSource::process_image_path(std::uint32_t pid) {
    std::lock_guard<std::mutex> guard(mutex_);
    // Logged before the lookup, so a pid that cannot be opened still shows up among the queries,
    // and repeated questions appear repeatedly.
    path_queries.push_back(pid);
    auto it = process_paths.find(pid);
    if (it == process_paths.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::string FakeWindowSource::title(WindowHandle w) {
    std::lock_guard<std::mutex> guard(mutex_);
    const auto* window = live(w);
    return window != nullptr ? window->title : std::string();
}

// An empty result has two causes: the window is gone, or its script entry has no rect.
std::optional<Rect> FakeWindowSource::rect(WindowHandle w) {
    std::lock_guard<std::mutex> guard(mutex_);
    const auto* window = live(w);
    return window != nullptr ? window->rect : std::nullopt;
}

std::string FakeWindowSource::app_id(WindowHandle w) {
    std::lock_guard<std::mutex> guard(mutex_);
    const auto* window = live(w);
    return window != nullptr ? window->app_id : std::string();
}

bool FakeWindowSource::is_minimized(WindowHandle w) {
    std::lock_guard<std::mutex> guard(mutex_);
    const auto* window = live(w);
    return window != nullptr && window->minimized;
}

void FakeWindowSource::restore(WindowHandle w) {
    std::lock_guard<std::mutex> guard(mutex_);
    // The call is recorded even when no window has this handle, so the log shows what was asked
    // for, not what took effect.
    record({RaiseCallKind::Restore, w, 0, 0});
    if (auto* window = find(w)) {
        window->minimized = false;
    }
}

void FakeWindowSource::bring_to_top(WindowHandle w) {
    std::lock_guard<std::mutex> guard(mutex_);
    record({RaiseCallKind::BringToTop, w, 0, 0});
}

bool FakeWindowSource::set_foreground(WindowHandle w) {
    std::lock_guard<std::mutex> guard(mutex_);
    record({RaiseCallKind::SetForeground, w, 0, 0});
    // The foreground moves only when the script grants it and the window is live; otherwise the
    // previous foreground stays and the caller gets false.
    if (grant_foreground && live(w) != nullptr) {
        foreground = w;
        return true;
    }
    return false;
}

void FakeWindowSource::switch_to(WindowHandle w) {
    std::lock_guard<std::mutex> guard(mutex_);
    record({RaiseCallKind::SwitchTo, w, 0, 0});
    // Same conditions as set_foreground but under its own flag, so a test can refuse one way and
    // grant the other. The caller learns the outcome only by asking for the foreground window.
    if (grant_switch && live(w) != nullptr) {
        foreground = w;
    }
}

std::uint32_t FakeWindowSource::window_thread_id(WindowHandle w) {
    std::lock_guard<std::mutex> guard(mutex_);
    const auto* window = live(w);
    return window != nullptr ? window->thread_id : 0;
}

std::uint32_t FakeWindowSource::current_thread_id() {
    std::lock_guard<std::mutex> guard(mutex_);
    return own_thread;
}

bool FakeWindowSource::attach_input(std::uint32_t from_thread, std::uint32_t to_thread, bool attach) {
    std::lock_guard<std::mutex> guard(mutex_);
    // Attach and detach share one entry point and are told apart in the log by kind. The window
    // field is 0 because these calls concern threads.
    record({attach ? RaiseCallKind::Attach : RaiseCallKind::Detach, 0, from_thread, to_thread});
    return attach_succeeds;
}

std::optional<std::string> FakeWindowSource::shell_display_name(std::string_view path) {
    std::lock_guard<std::mutex> guard(mutex_);
    display_name_queries.emplace_back(path);
    auto it = display_names.find(std::string(path));
    if (it == display_names.end()) {
        return std::nullopt;
    }
    return it->second;
}

}  // namespace velora::platform::fake
