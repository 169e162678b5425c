/*
 * Holds the panels' and pages' wording as two constant tables, one for each language, and hands
 * out the one asked for. Both tables fill the same struct by position, so they have to keep the
 * same order, and a new text needs an entry in each. Nothing is built or loaded at run time.
 */
#include "render/panel_texts.h"

namespace velora {

namespace {

// Named once and used by both tables, so that the two languages cannot show different contact
// details.
constexpr std::string_view kPublisherSite = "https://velora.example";
constexpr std::string_view kAppSite = "https://velora.example/media-control";
constexpr std::string_view kContactMail = "support@velora.example";

// Entries go to the fields of PanelTexts by order alone: two swapped strings still compile and
// simply appear in each other's place. Neighbouring literals without a comma join into one text,
// so each piece that continues must end with its own space. The first guide section names the tile
// colours in words, so changing those hues in the palette means editing this text in both tables.
constexpr PanelTexts kEnglish{
    "Settings",
    "Idle opacity",
    "Launch at startup",
    "Run automatically after signing in",
    "Icon order",
    "Playback",
    "Name",
    "Color",
    "Only show apps on this screen",
    "Hide apps on other displays",
    "Audio",
    "Video",
    "Paused",
    "Non-media",
    "Done",
    "Bring to front",
    "Switched to front",
    "No window found",
    "Choose your language",
    "Select the display language. You can change it anytime under \u201CLanguage \u8BED\u8A00\u201D in the "
    "right-click menu.",
    "About",
    "Designed and built by the Velora desktop team.\nA small dock for every app that plays sound.",
    {TextPair{"Publisher website", kPublisherSite}, TextPair{"App website", kAppSite},
     TextPair{"Contact e-mail", kContactMail}},
    "\u00A9 2024 Velora Software. All rights reserved.",
    "Free to use for personal and commercial purposes. Do not redistribute modified copies under the "
    "Velora name. The software is provided as is, without warranty of any kind.",
    "User Guide",
    {TextPair{"Color code",
              "Tile colour shows playback state: cyan = audio, coral = video, amber = paused, "
              "slate = non-media sound."},
     TextPair{"Media playback",
              "Left-click a media tile to play / pause. Right-click a tile for the volume "
              "slider and bring-to-front popup."},
     TextPair{"Non-media sounds",
              "Slate entries (such as web chimes) cannot be paused here. Clicking one "
              "switches to its window and shows a notice; handle it in the app."},
     TextPair{"Move and dock",
              "Drag empty panel space to move; docking to a screen edge snaps and compacts the "
              "dock. The menu toggles horizontal / vertical."},
     TextPair{"Hover and tooltip",
              "Hovering shows a soft outer glow, a play / pause action mark on the icon, "
              "and a fixed tooltip card outside the panel."},
     TextPair{"Settings and more",
              "Panel and tray menus open Settings, Language, User Guide and About. The "
              "mouse wheel scrolls the icons."}},
    "Close",
};

// Same order as kEnglish, entry for entry. The characters stand here unescaped, so the source must
// be read, and the strings stored, as UTF-8, the encoding the canvas takes.
constexpr PanelTexts kChinese{
    "设置",
    "悬浮窗淡化透明度",
    "开机自动启动",
    "登录 Windows 后自动运行悬浮窗",
    "图标排序",
    "播放状态",
    "字母顺序",
    "图标色系",
    "只显示本屏幕的音频程序",
    "隐藏窗口不在当前显示器的应用",
    "音频",
    "视频",
    "暂停",
    "非媒体",
    "完成",
    "切换到前台",
    "已切换到前台",
    "未找到窗口",
    "选择界面语言",
    "请选择软件的显示语言；之后可在右键菜单的“语言 Language”中随时更改。",
    "关于",
    "由 Velora 桌面团队设计与开发。\n为每个正在发声的应用提供一个小巧的悬浮窗。",
    {TextPair{"发行者网站", kPublisherSite}, TextPair{"应用网站", kAppSite},
     TextPair{"联系邮箱", kContactMail}},
    "\u00A9 2024 Velora Software 保留所有权利。",
    "可免费用于个人及商业用途。请勿以 Velora 名义分发修改后的副本。本软件按原样提供，不附带任何形式的担保。",
    "使用指南",
    {TextPair{"颜色代码",
              "图标背景色表示播放状态：青色为音频，珊瑚色为视频，琥珀色为暂停，灰蓝色为非媒体声音。"},
     TextPair{"媒体播放控制", "左键点击媒体图标切换播放 / 暂停；右键点击图标打开音量滑块与切换到前台弹窗。"},
     TextPair{"非媒体声音",
              "灰蓝色条目（如网页提示音）无法暂停。点击它会切换到对应窗口并给出提示，请在应用内处理。"},
     TextPair{"移动与停靠", "按住面板空白处拖动，靠近屏幕四边会自动吸附并收窄；右键菜单可切换横排 / 竖排。"},
     TextPair{"悬停与提示",
              "悬停图标会亮起外圈光晕并显示播放 / 暂停操作标记，同时在面板外侧显示固定提示卡。"},
     TextPair{"设置与其他", "面板或托盘右键菜单可打开设置、语言、使用指南与关于；鼠标滚轮可滚动图标。"}},
    "关闭",
};

}  // namespace

const PanelTexts& panel_texts(Language language) {
    // A language other than English gets the Chinese table. The reference is to a constant that
    // lives as long as the program, so callers may keep it, but after a language change they must
    // ask again.
    return language == Language::English ? kEnglish : kChinese;
}

}  // namespace velora
