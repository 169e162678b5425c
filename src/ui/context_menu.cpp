#include "ui/context_menu.h"

#include <string>

#include "ui/app_state.h"
#include "ui/dock_sync.h"

namespace velora {

namespace {

struct Texts {
    const char* show;
    const char* hide;
    const char* orientation;
    const char* settings;
    const char* language;
    const char* guide;
    const char* about;
    const char* close;
    const char* exit;
};

constexpr Texts kEnglish{"Show dock", "Hide dock",     "Toggle orientation",
                         "Settings",  "Language 语言", "User Guide",
                         "About",     "Close",         "Exit"};
constexpr Texts kChinese{"显示悬浮窗", "隐藏悬浮窗", "横竖屏切换", "设置",    "语言 Language",
                         "使用指南",   "关于",       "关闭",       "退出程序"};

platform::MenuEntry item(std::int32_t id, const char* text, bool enabled = true) {
    return platform::MenuEntry{id, text, enabled};
}

platform::MenuEntry separator() {
    return platform::MenuEntry{0, {}, true};
}

}  // namespace

std::vector<platform::MenuEntry> context_menu_entries(const MenuContext& context) {
    const Texts& t = context.language == Language::English ? kEnglish : kChinese;
    std::vector<platform::MenuEntry> entries;
    if (!context.from_dock) {
        entries.push_back(item(kCommandToggleDocks, context.docks_hidden ? t.show : t.hide));
        entries.push_back(separator());
    }
    entries.push_back(item(kCommandToggleOrientation, t.orientation, !context.edge_docked));
    entries.push_back(item(kCommandSettings, t.settings));
    entries.push_back(item(kCommandLanguage, t.language));
    entries.push_back(item(kCommandUserGuide, t.guide));
    entries.push_back(item(kCommandAbout, t.about));
    entries.push_back(separator());
    entries.push_back(item(kCommandExit, context.from_dock ? t.close : t.exit));
    return entries;
}

void show_context_menu(AppState& state, platform::DockWindowId window, bool from_dock) {
    MenuContext context;
    context.language = state.settings.language;
    context.docks_hidden = state.docks_hidden;
    context.from_dock = from_dock;
    for (const Dock& dock : state.docks) {
        if (dock.window == window) {
            context.edge_docked = dock.placement == Placement::Left || dock.placement == Placement::Right;
            break;
        }
    }
    const std::vector<platform::MenuEntry> entries = context_menu_entries(context);
    platform::Desktop& desktop = state.desktop;
    const std::int32_t chosen = desktop.track_popup_menu(window, entries, read_cursor(desktop));
    desktop.post_message(window, platform::WindowMessage{platform::MessageKind::Null});
    if (chosen != 0) {
        platform::WindowMessage command{platform::MessageKind::Command};
        command.command_id = chosen;
        desktop.post_message(window, command);
    }
}

}  // namespace velora
