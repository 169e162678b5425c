/*
 * Holds the two complete tables of interface wording, one English and one Chinese, and picks
 * between them by the chosen language. Both tables fill the same UiText structure, so a caller
 * asks ui_text for a table once and reads fields without caring which language it got. The texts
 * are views of string literals, which live as long as the program, so neither the tables nor their
 * users own any memory. The percent formatter stands apart from the tables, since its pattern is
 * shared by both languages.
 */
#include "config/ui_text.h"

#include <cmath>

namespace velora {

namespace {

// The link values are the same in both languages.
constexpr std::string_view kPublisherWebsite = "https://velora.example";
// Defined once and used by both tables, so a changed link cannot differ between languages; only
// the captions are translated.
constexpr std::string_view kProductWebsite = "https://velora.example/media-control";
constexpr std::string_view kContactAddress = "support@velora.example";

}  // namespace

// Designated initializers must follow the order in which UiText declares its fields. A field left
// out here still compiles and becomes an empty view, so a new text has to be added to both tables
// by hand. The extern declaration in the header gives this const object external linkage; without
// it, the table would be private to this source file. The doubled braces on about_links and
// guide_sections are for std::array and the plain array inside it, needed because their elements
// are braced as well.
const UiText kEnglishUiText = {
    // Settings panel
    .settings_title = "Settings",
    .idle_opacity = "Idle opacity",
    .launch_at_startup = "Launch at startup",
    .launch_at_startup_hint = "Run automatically after signing in",
    .icon_order = "Icon order",
    .order_playback = "Playback",
    .order_name = "Name",
    .order_color = "Color",
    .screen_only_label = "Only show apps on this screen",
    .screen_only_hint = "Hide apps on other displays",
    .state_audio = "Audio",
    .state_video = "Video",
    .state_paused = "Paused",
    .state_non_media = "Non-media",
    .done = "Done",
    // Dock, tile card, tooltip and notices
    .no_media_playing = "No media playing",
    .bring_to_front = "Bring to front",
    .switched_to_front = "Switched to front",
    .no_window_found = "No window found",
    .non_media_sound = "Non-media sound",
    .non_media_tooltip = "Non-media sound · click to switch to window",
    .notice_cannot_pause = "Non-media sound can't be paused here",
    .notice_switched = "Switched to the app window — handle it there",
    .notice_not_media_controlled = "This sound isn't media-controlled — handle it in the app",
    // Tray icon and context menu
    .tray_tip = "Velora Media Control · Double-click to show/hide, right-click for menu",
    .menu_show_dock = "Show dock",
    .menu_hide_dock = "Hide dock",
    .menu_toggle_orientation = "Toggle orientation",
    .menu_settings = "Settings",
    .menu_language = "Language 语言",
    .menu_user_guide = "User Guide",
    .menu_about = "About",
    .menu_close = "Close",
    .menu_exit = "Exit",
    // Pages
    .language_title = "Choose your language",
    .language_prompt =
        "Select the display language. You can change it anytime under “Language 语言” in the right-click "
        "menu.",
    .about_title = "About",
    .about_credit = {"Designed and developed by Velora Labs",
                     "Crafted for everyone who listens while they work"},
    .about_links = {{
        {"Publisher website", kPublisherWebsite},
        {"Product page", kProductWebsite},
        {"Contact", kContactAddress},
    }},
    .copyright_line = "© 2025 Velora Labs. All rights reserved.",
    .licence_summary =
        "Velora Media Control is free to use at home and at work. It is provided “as is”, without warranty "
        "of any kind. Velora Labs is not liable for any loss arising from its use. You may share the "
        "unmodified installer freely.",
    .guide_title = "User Guide",
    .guide_sections = {{
        {"Color code",
         "Tile colour shows playback state: cyan = audio, coral = video, amber = paused, slate = non-media "
         "sound."},
        {"Media playback",
         "Left-click a media tile to play / pause. Right-click a tile for the volume slider and "
         "bring-to-front popup."},
        {"Non-media sounds",
         "Slate entries (such as web chimes) cannot be paused here. Clicking one switches to its window and "
         "shows a notice; handle it in the app."},
        {"Move and dock",
         "Drag empty panel space to move; docking to a screen edge snaps and compacts the dock. The menu "
         "toggles horizontal / vertical."},
        {"Hover and tooltip",
         "Hovering shows a soft outer glow, a play / pause action mark on the icon, and a fixed tooltip card "
         "outside the panel."},
        {"Settings and more",
         "Panel and tray menus open Settings, Language, User Guide and About. The mouse wheel scrolls the "
         "icons."},
    }},
    .page_close = "Close",
    .track_previous = "Previous track",
    .track_play = "Play",
    .track_pause = "Pause",
    .track_next = "Next track",
    .track_not_offered = "Not available now",
};

// Rows pair with the English table by field, but inside about_credit, about_links and
// guide_sections they pair by position, so an entry moved in one table must move in the other. The
// language menu label carries both languages in both tables, with the table's own language first,
// so it can be recognised under the wrong setting. language_prompt quotes that label, so the two
// must change together in each table.
const UiText kChineseUiText = {
    // Settings panel
    .settings_title = "设置",
    .idle_opacity = "悬浮窗淡化透明度",
    .launch_at_startup = "开机自动启动",
    .launch_at_startup_hint = "登录 Windows 后自动运行悬浮窗",
    .icon_order = "图标排序",
    .order_playback = "播放状态",
    .order_name = "字母顺序",
    .order_color = "图标色系",
    .screen_only_label = "只显示本屏幕的音频程序",
    .screen_only_hint = "隐藏窗口不在当前显示器的应用",
    .state_audio = "音频",
    .state_video = "视频",
    .state_paused = "暂停",
    .state_non_media = "非媒体",
    .done = "完成",
    // Dock, tile card, tooltip and notices
    .no_media_playing = "暂无媒体播放",
    .bring_to_front = "切换到前台",
    .switched_to_front = "已切换到前台",
    .no_window_found = "未找到窗口",
    .non_media_sound = "非媒体声音",
    .non_media_tooltip = "非媒体声音 · 点击切换到窗口",
    .notice_cannot_pause = "非媒体声音无法在此暂停",
    .notice_switched = "已切换到应用窗口，请在应用内处理",
    .notice_not_media_controlled = "这类声音不受媒体控制，请在应用内处理",
    // Tray icon and context menu
    .tray_tip = "Velora Media Control · 双击显示/隐藏，右键菜单",
    .menu_show_dock = "显示悬浮窗",
    .menu_hide_dock = "隐藏悬浮窗",
    .menu_toggle_orientation = "横竖屏切换",
    .menu_settings = "设置",
    .menu_language = "语言 Language",
    .menu_user_guide = "使用指南",
    .menu_about = "关于",
    .menu_close = "关闭",
    .menu_exit = "退出程序",
    // Pages
    .language_title = "选择界面语言",
    .language_prompt = "请选择软件的显示语言；之后可在右键菜单的“语言 Language”中随时更改。",
    .about_title = "关于",
    .about_credit = {"由 Velora Labs 设计与开发", "献给每一位边工作边聆听的你"},
    .about_links = {{
        {"发行方网站", kPublisherWebsite},
        {"产品主页", kProductWebsite},
        {"联系邮箱", kContactAddress},
    }},
    .copyright_line = "© 2025 Velora Labs。保留所有权利。",
    .licence_summary =
        "Velora Media Control 可在家庭和工作中免费使用。本软件按“原样”提供，不附带任何形式的担保。Velora "
        "Labs 不对因使用本软件而产生的任何损失承担责任。您可以自由分享未经修改的安装程序。",
    .guide_title = "使用指南",
    .guide_sections = {{
        {"颜色代码", "图标背景色表示播放状态：青色为音频，珊瑚色为视频，琥珀色为暂停，灰蓝色为非媒体声音。"},
        {"媒体播放控制", "左键点击媒体图标切换播放 / 暂停；右键点击图标打开音量滑块与切换到前台弹窗。"},
        {"非媒体声音",
         "灰蓝色条目（如网页提示音）无法暂停。点击它会切换到对应窗口并给出提示，请在应用内处理。"},
        {"移动与停靠", "按住面板空白处拖动，靠近屏幕四边会自动吸附并收窄；右键菜单可切换横排 / 竖排。"},
        {"悬停与提示", "悬停图标会亮起外圈光晕并显示播放 / 暂停操作标记，同时在面板外侧显示固定提示卡。"},
        {"设置与其他", "面板或托盘右键菜单可打开设置、语言、使用指南与关于；鼠标滚轮可滚动图标。"},
    }},
    .page_close = "关闭",
    .track_previous = "上一首",
    .track_play = "播放",
    .track_pause = "暂停",
    .track_next = "下一首",
    .track_not_offered = "当前不可用",
};

// Returns a reference to one of two constant tables, so nothing is copied and the result stays
// valid while the program runs. A caller that keeps the reference goes on reading the old language
// after a change, and has to call again to get the new one.
const UiText& ui_text(std::optional<Language> language) {
    // An empty optional compares unequal to English, so an unset language takes the Chinese branch
    // without a test of its own. A language added to the enum would also land there until this
    // choice is extended.
    return language == Language::English ? kEnglishUiText : kChineseUiText;
}

// Gives, for example, "50%" for 49.5 and "49%" for 49.4. The value is already a percentage, not a
// fraction, so 0.5 gives "1%". No range is enforced: 150.0 gives "150%".
std::string format_percent(double percent) {
    std::string text(percent_format);
    // llround has no meaningful result for NaN or an infinity, so those are shown as 0.
    const long long rounded = std::isfinite(percent) ? std::llround(percent) : 0;
    // percent_format must contain "{}": otherwise find returns npos and replace throws
    // std::out_of_range. The 2 is the length of that marker, and whatever surrounds it in the
    // pattern is kept.
    text.replace(text.find("{}"), 2, std::to_string(rounded));
    return text;
}

}  // namespace velora
