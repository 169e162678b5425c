#include "media/window_survey.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "text/classes.h"

namespace velora {
namespace {

// The filters are asked cheapest first; the process path (opening the process) comes last, so
// that the many hidden and tool windows of a desktop cost no process handle.
std::optional<std::string> accepted_exe_path(platform::WindowSource& source, WindowHandle w,
                                             std::uint32_t own_pid) {
    if (!source.is_visible(w) || !source.has_title(w) || source.is_tool_window(w) || source.is_cloaked(w)) {
        return std::nullopt;
    }
    const std::uint32_t pid = source.process_id(w);
    if (pid == 0 || pid == own_pid) {
        return std::nullopt;
    }
    return source.process_image_path(pid);
}

std::int64_t rect_area(const ScreenRect& r) {
    const std::int64_t width = std::max<std::int64_t>(std::int64_t{r.right} - r.left, 0);
    const std::int64_t height = std::max<std::int64_t>(std::int64_t{r.bottom} - r.top, 0);
    // Two full 32-bit spans overflow 64 bits; a window that large is nonsense, so cap it.
    if (width != 0 && height > std::numeric_limits<std::int64_t>::max() / width) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return width * height;
}

// The walk's questions may be answered from one batch the backend fetches as it begins.
class SurveyScope {
  public:
    explicit SurveyScope(platform::WindowSource& source) : source_(source) { source_.begin_survey(); }
    ~SurveyScope() { source_.end_survey(); }
    SurveyScope(const SurveyScope&) = delete;
    SurveyScope& operator=(const SurveyScope&) = delete;

  private:
    platform::WindowSource& source_;
};

}  // namespace

std::vector<WindowInfo> survey_windows(platform::WindowSource& source) {
    const SurveyScope scope(source);
    // Read once before the walk: a window that takes the foreground meanwhile does not count.
    const std::optional<WindowHandle> foreground = source.foreground_window();
    const std::uint32_t own_pid = source.current_process_id();

    std::vector<WindowInfo> out;
    for (const WindowHandle w : source.top_level_windows()) {
        std::optional<std::string> exe_path = accepted_exe_path(source, w, own_pid);
        if (!exe_path) {
            continue;
        }
        WindowInfo info;
        info.aumid = std::string(trim(source.app_id(w)));
        info.exe_path = std::move(*exe_path);
        info.title = source.title(w);
        info.window = w;
        info.rect = source.rect(w).value_or(ScreenRect{});
        info.area = rect_area(info.rect);
        info.z_index = out.size();
        info.minimized = source.is_minimized(w);
        info.foreground = foreground.has_value() && *foreground == w;
        out.push_back(std::move(info));
    }
    return out;
}

}  // namespace velora
