/*
 * Builds each named state by playing a short user session on a fresh harness: choose settings and
 * items, move the pointer or click, let fake time pass, then check that the state was reached. The
 * helper functions return factories, so all_scenes() only makes a table and the work happens when
 * a scene's build is called. Within a factory the order matters: positions are read from the
 * layout of the moment, so a panel must be open, or the dock grown, before its parts can be
 * pointed at. A missed state is noted through require() and does not stop the build.
 */
#include "scenes.h"

#include <chrono>
#include <cmath>

#include "media/cover_art.h"
#include "media/demo_sessions.h"
#include "platform/fake/fake_system.h"
#include "ui/visibility.h"

namespace velora::tools {

namespace {

// The values only have to differ from each other and match between the items and the visible
// windows that make() lists.
constexpr WindowHandle kEdgeWindow = 0x5001;
constexpr WindowHandle kSpotifyWindow = 0x5002;
constexpr WindowHandle kChatWindow = 0x5003;

// The demo entries, plus one app that only makes sound, so that every tile colour shows.
MediaSnapshot demo_items() {
    platform::fake::FakeSystem system;
    MediaSnapshot items = demo_sessions(system);
    MediaItem chat;
    chat.key = "demo:wechat";
    chat.name = "WeChat";
    chat.volume = 0.9F;
    chat.has_volume = true;
    chat.state = PlaybackState::NonMedia;
    // The harness starts an activation only for an item that names a window, and the toast scene
    // presses this tile.
    chat.window = kChatWindow;
    items.push_back(chat);
    for (MediaItem& item : items) {
        if (item.key == "demo:edge") {
            item.window = kEdgeWindow;
        } else if (item.key == "demo:spotify") {
            item.window = kSpotifyWindow;
        }
    }
    return items;
}

// An empty language stands for a user who has not chosen one yet, which the first-run page needs.
Settings settings_for(std::optional<Language> language, Placement placement = Placement::Bottom,
                      bool vertical = false) {
    Settings s;
    s.language = language;
    s.vertical = vertical;
    // The entry is keyed by the same display name the harness gives its only display; with another
    // name the placement would not belong to that display.
    s.places = {PlaceEntry{kDisplayName, kCenterCoordinate, kCenterCoordinate, placement}};
    return s;
}

using Make = std::function<std::unique_ptr<Harness>()>;

// The harness lives on the heap because its state and callbacks refer to its own members, so its
// address must stay the same while the pointer to it is passed on.
std::unique_ptr<Harness> make(std::uint32_t dpi, Settings settings, MediaSnapshot items) {
    auto h = std::make_unique<Harness>(dpi, std::move(settings), std::move(items));
    // Set after the constructor, so the four frame steps made there run before these windows are
    // listed.
    h->desktop().foreign_visible_windows = {kEdgeWindow, kSpotifyWindow, kChatWindow};
    return h;
}

// Looks the key up among the dock's tiles and not the item list, as the two need not share an
// order. An unknown key gives 0, the first tile.
std::size_t tile_of(Harness& h, std::string_view key) {
    const auto& tiles = h.dock().tiles;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        if (tiles[i].key == key) {
            return i;
        }
    }
    return 0;
}

// The answer is in window units and holds for the present layout only; ask again once the dock has
// grown or shrunk. A tile without a slot gives the centre of the body.
PointF slot_centre(Harness& h, std::string_view key) {
    const std::size_t index = tile_of(h, key);
    // The loop binds directly to a member of the returned layout, which keeps the whole temporary
    // alive until the loop ends. Fetching the slots through a function that returns a reference
    // would not do so under older language rules.
    for (const TileSlot& slot : h.layout().slots) {
        if (slot.tile_index == index) {
            return slot.centre();
        }
    }
    return h.layout().body.centre();
}

// Idle long enough for an edge dock to shrink.
Make collapsed(std::optional<Language> language, Placement placement, bool vertical = false) {
    // Captured by value, here and in the other factories, because the scene is built long after
    // this function has returned and its parameters are gone.
    return [=] {
        auto h = make(96, settings_for(language, placement, vertical), demo_items());
        h->run(6.0);
        // A dock with no edge placement is exempt, since only edge docks are expected to shrink.
        h->require(placement == Placement::None || h->dock().activity < 0.05F, "an idle edge dock");
        return h;
    };
}

// The pointer rests on the body between tiles: the dock is at full size, nothing is lit.
Make expanded(std::uint32_t dpi, Placement placement, bool vertical = false) {
    return [=] {
        auto h = make(dpi, settings_for(Language::English, placement, vertical), demo_items());
        const DockLayout l = h->layout();
        // Three units in from the left edge at half height. The point comes from the layout before
        // the dock reacts to the pointer, so it has to lie inside the small form as well.
        h->point_at(PointF{l.body.x + 3.0F, l.body.y + l.body.height / 2.0F});
        h->run(1.0);
        h->require(h->dock().activity > 0.95F, "an active dock");
        return h;
    };
}

// Declared ahead because hovered() uses it before its definition further down.
CoverRef sample_cover();

Make hovered(std::uint32_t dpi, Language language, std::string key, Placement placement = Placement::Bottom,
             bool vertical = false, bool with_cover = false) {
    return [=] {
        MediaSnapshot items = demo_items();
        if (with_cover) {
            for (MediaItem& item : items) {
                // Only the entry being hovered gets the cover, so the tooltip that opens is the
                // one showing it.
                if (item.key == key) {
                    item.aumid = "Spotify.exe";
                    item.cover = sample_cover();
                }
            }
        }
        auto h = make(dpi, settings_for(language, placement, vertical), std::move(items));
        // Resting on the body for a second first lets the dock reach full size. Only then is the
        // slot's centre read; taken from the shrunken dock it could miss the tile after the
        // growth.
        h->point_at(h->layout().body.centre());
        h->run(1.0);
        h->point_at(slot_centre(*h, key));
        h->run(1.0);
        // Both parts are required, so a tooltip that has lost its arrow counts as a missed state.
        h->require(h->layout().tooltip_present && h->layout().arrow.side != Side::None,
                   "a tooltip with its arrow");
        return h;
    };
}

// A press on the sound-only tile: its window comes forward and the notice says so.
Make toast(Language language) {
    return [=] {
        auto h = make(96, settings_for(language, Placement::None), demo_items());
        // A left press, unlike the card scenes, which open their panel with the right button.
        h->click(slot_centre(*h, "demo:wechat"));
        h->run(0.2);
        // The notice is kept in the dock's toast and laid out as a tooltip, so both are checked:
        // one that is stored but not shown would not do.
        h->require(h->dock().toast.has_value() && h->layout().tooltip_present, "the notice");
        return h;
    };
}

enum class CardLook { Normal, Muted, NoVolume, Switched, NoWindow };

// Changes the one entry before the harness sees it, opens its card with a right click, then places
// the pointer to suit the look. Switched is the exception: its entry is left as it is and the look
// comes from pressing the card's button.
Make card(Language language, CardLook look) {
    return [=] {
        MediaSnapshot items = demo_items();
        for (MediaItem& item : items) {
            if (item.key != "demo:spotify") {
                continue;
            }
            if (look == CardLook::Muted) {
                item.muted = true;
            } else if (look == CardLook::NoVolume) {
                item.has_volume = false;
                item.volume = 1.0F;
            } else if (look == CardLook::NoWindow) {
                item.window.reset();
            }
        }
        auto h = make(96, settings_for(language, Placement::None), std::move(items));
        h->click(slot_centre(*h, "demo:spotify"), true);
        // A copy taken while the card is open. The positions below come from it and are not
        // updated by later steps.
        const CardBlock c = h->layout().card;
        // Each look with the pointer where a user would have it: on the button, the mute glyph or
        // a quiet part of the card.
        switch (look) {
            case CardLook::Normal:
            case CardLook::NoWindow:
                h->point_at(c.button.centre());
                break;
            case CardLook::Muted:
                h->point_at(c.glyph_centre);
                break;
            case CardLook::NoVolume:
                h->point_at(PointF{c.card.x + 4.0F, c.card.y + 48.0F});
                break;
            case CardLook::Switched:
                // The pointer leaves the button after the press, so the picture shows the switched
                // look without a hover on top.
                h->click(c.button.centre());
                h->point_at(PointF{c.card.x + 4.0F, c.card.y + 48.0F});
                break;
        }
        h->run(0.3);
        h->require(h->dock().panel.is_tile_card() && h->layout().card.present, "an open tile card");
        // Reads as "if the look is Switched, then switched_until must be set"; the other looks
        // pass at once. The later 0.3 s must be short enough for the switched look to last.
        h->require(look != CardLook::Switched || h->dock().switched_until.has_value(), "the switched look");
        return h;
    };
}

// A made-up album cover: a warm diagonal gradient with a pale disc, so that the pictures do not
// depend on any file here.
CoverRef sample_cover() {
    platform::Bitmap picture;
    picture.width = 160;
    picture.height = 160;
    picture.pixels.resize(160 * 160);
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 160; ++x) {
            // Runs from 0 in the top left corner to 1 in the bottom right, where x + y is 159 +
            // 159 = 318. Red therefore falls from 236 to 116, while green rises from 96 to 136 and
            // blue from 72 to 222.
            const float t = static_cast<float>(x + y) / 318.0F;
            auto r = static_cast<std::uint32_t>(236.0F - 120.0F * t);
            auto g = static_cast<std::uint32_t>(96.0F + 40.0F * t);
            auto b = static_cast<std::uint32_t>(72.0F + 150.0F * t);
            const float dx = static_cast<float>(x) - 104.0F;
            const float dy = static_cast<float>(y) - 60.0F;
            if (std::sqrt(dx * dx + dy * dy) < 30.0F) {
                // Halfway between the gradient and a pale tone. At the disc's centre (104, 60) t
                // is about 0.516 and red is 174, so it becomes (174 + 255) / 2 = 214.
                r = (r + 255) / 2;
                g = (g + 240) / 2;
                b = (b + 200) / 2;
            }
            // Alpha is always full, so the colours need no premultiplying. The corner pixel (0, 0)
            // comes out as 0xFFEC6048. The three channels stay below 256 and cannot spill into
            // each other.
            picture.pixels[static_cast<std::size_t>(y * 160 + x)] = 0xFF000000U | (r << 16) | (g << 8) | b;
        }
    }
    return make_cover_art("sample", picture);
}

enum class MediaLook { Cover, NoNext, NoCover };

// The card of an entry with a media session: the media row above the volume, in the looks a
// user meets, with the pointer on the button named.
Make media_card(std::uint32_t dpi, Language language, MediaLook look, HotKind pointer_on) {
    // The look decides what the entry can do and the pointer argument which button is hovered, so
    // a button can also be shown hovered while it is unavailable, as with NoNext and NextTrack.
    return [=] {
        MediaSnapshot items = demo_items();
        for (MediaItem& item : items) {
            if (item.key != "demo:spotify") {
                continue;
            }
            item.aumid = "Spotify.exe";
            item.can_previous = true;
            item.can_next = look != MediaLook::NoNext;
            if (look != MediaLook::NoCover) {
                item.cover = sample_cover();
            }
        }
        auto h = make(dpi, settings_for(language, Placement::None), std::move(items));
        h->click(slot_centre(*h, "demo:spotify"), true);
        const CardBlock c = h->layout().card;
        // Checked before the pointer is placed, because the button positions used below mean
        // something only when the row was laid out.
        h->require(c.media_row, "the media row");
        switch (pointer_on) {
            case HotKind::PreviousTrack:
                h->point_at(c.previous.centre());
                break;
            case HotKind::PlayPause:
                h->point_at(c.play_pause.centre());
                break;
            case HotKind::NextTrack:
                h->point_at(c.next.centre());
                break;
            default:
                // Near the card's left edge, for scenes that want no button lit.
                h->point_at(PointF{c.card.x + 4.0F, c.card.y + 60.0F});
                break;
        }
        h->run(0.3);
        h->require(h->dock().panel.is_tile_card() && h->layout().card.present, "an open tile card");
        return h;
    };
}

Make settings_panel(Language language, bool with_error, HotKind hot_kind) {
    return [=] {
        auto h = make(96, settings_for(language, Placement::None), demo_items());
        // Written into the running state, unlike language and placement, which go in through the
        // constructor. The frame steps after open_panel then work with these values.
        h->state().settings.sort = IconOrder::Name;
        h->state().settings.opacity = 80;
        h->state().settings.screen_only = true;
        open_panel(h->state(), DockPanel::of(DockPanelKind::Settings));
        // The panel has to go through some steps before its block is read, or the clicks and
        // hovers below would use positions from before it opened.
        h->run(0.1);
        const SettingsBlock s = h->layout().settings;
        if (with_error) {
            // Switching launch at sign-in on fails in the store: the panel shows why.
            h->click(s.launch_switch.centre());
        }
        switch (hot_kind) {
            case HotKind::Done:
                h->point_at(s.done.centre());
                break;
            case HotKind::OrderSegment:
                // Index 2 is the third segment, so at least three must have been laid out.
                h->point_at(s.order_segments[2].centre());
                break;
            case HotKind::Autostart:
                h->point_at(s.launch_switch.centre());
                break;
            default:
                h->point_at(PointF{s.panel.x + 10.0F, s.panel.y + 300.0F});
                break;
        }
        h->run(0.2);
        h->require(h->layout().settings.present, "the settings panel");
        h->require(!with_error || h->state().autostart_error.has_value(), "the sign-in error");
        return h;
    };
}

Make page(std::optional<Language> language, DockPanelKind kind, HotKind hot_kind) {
    return [=] {
        auto h = make(96, settings_for(language, Placement::None), demo_items());
        // With no language chosen the language page is not opened here: it has to come up by
        // itself, and the check at the end fails if it does not. With a language set, as in
        // language_hover, it is opened like the others.
        if (kind != DockPanelKind::LanguagePage || language.has_value()) {
            open_panel(h->state(), DockPanel::of(kind));
        }
        h->run(0.1);
        const PageBlock p = h->layout().page;
        if (hot_kind == HotKind::English) {
            h->point_at(p.english.centre());
        } else if (hot_kind == HotKind::Close) {
            h->point_at(p.close.centre());
        } else {
            // Just inside the page's corner, away from its buttons, so that neither is lit.
            h->point_at(PointF{p.page.x + 6.0F, p.page.y + 6.0F});
        }
        h->run(0.2);
        h->require(h->layout().page_kind != PageKind::None, "the page");
        return h;
    };
}

// The same dock without items, either awake under the pointer or left alone.
Make empty(Language language, Placement placement, bool vertical, bool awake) {
    return [=] {
        auto h = make(96, settings_for(language, placement, vertical), {});
        if (awake) {
            h->point_at(h->layout().body.centre());
        }
        // One second is enough to wake the dock, as in expanded(); left alone it gets the six
        // seconds that collapsed() allows for shrinking.
        h->run(awake ? 1.0 : 6.0);
        h->require(h->dock().tiles.empty() && h->layout().slots.empty(), "an empty dock");
        return h;
    };
}

}  // namespace

// Each name serves as the command-line argument and as the PNG's file name, so it must be unique
// and valid in a path. Two scenes sharing a name would overwrite each other's picture and upset
// the count of unknown names.
std::vector<Scene> all_scenes() {
    constexpr Language en = Language::English;
    constexpr Language zh = Language::Chinese;
    return {
        {"dock_collapsed", collapsed(en, Placement::Bottom)},
        {"dock_expanded", expanded(96, Placement::Bottom)},
        {"dock_free", expanded(96, Placement::None)},
        {"tooltip_en", hovered(96, en, "demo:spotify")},
        {"tooltip_zh", hovered(96, zh, "demo:edge")},
        {"tooltip_non_media_zh", hovered(96, zh, "demo:wechat")},
        {"toast_en", toast(en)},
        {"toast_zh", toast(zh)},
        {"card_normal", card(en, CardLook::Normal)},
        {"card_normal_zh", card(zh, CardLook::Normal)},
        {"card_muted", card(en, CardLook::Muted)},
        {"card_no_volume", card(en, CardLook::NoVolume)},
        {"card_switched", card(en, CardLook::Switched)},
        {"card_switched_zh", card(zh, CardLook::Switched)},
        {"card_no_window", card(en, CardLook::NoWindow)},
        {"card_no_window_zh", card(zh, CardLook::NoWindow)},
        {"tooltip_cover_en", hovered(96, en, "demo:spotify", Placement::Bottom, false, true)},
        {"tooltip_cover_zh", hovered(96, zh, "demo:spotify", Placement::Bottom, false, true)},
        {"tooltip_cover_scale_2_en", hovered(192, en, "demo:spotify", Placement::None, false, true)},
        {"tooltip_cover_scale_2_zh", hovered(192, zh, "demo:spotify", Placement::None, false, true)},
        {"card_media_en", media_card(96, en, MediaLook::Cover, HotKind::NextTrack)},
        {"card_media_zh", media_card(96, zh, MediaLook::Cover, HotKind::PlayPause)},
        {"card_media_no_next_en", media_card(96, en, MediaLook::NoNext, HotKind::NextTrack)},
        {"card_media_no_next_zh", media_card(96, zh, MediaLook::NoNext, HotKind::Nothing)},
        {"card_media_no_cover_en", media_card(96, en, MediaLook::NoCover, HotKind::Nothing)},
        {"card_media_no_cover_zh", media_card(96, zh, MediaLook::NoCover, HotKind::PreviousTrack)},
        {"card_media_scale_2_en", media_card(192, en, MediaLook::Cover, HotKind::PlayPause)},
        {"card_media_scale_2_zh", media_card(192, zh, MediaLook::NoNext, HotKind::Nothing)},
        {"settings_en", settings_panel(en, false, HotKind::Done)},
        {"settings_zh", settings_panel(zh, false, HotKind::OrderSegment)},
        {"settings_error", settings_panel(zh, true, HotKind::Autostart)},
        {"settings_error_en", settings_panel(en, true, HotKind::Nothing)},
        {"language_first_run", page(std::nullopt, DockPanelKind::LanguagePage, HotKind::Nothing)},
        {"language_hover", page(zh, DockPanelKind::LanguagePage, HotKind::English)},
        {"about_en", page(en, DockPanelKind::AboutPage, HotKind::Close)},
        {"about_zh", page(zh, DockPanelKind::AboutPage, HotKind::Nothing)},
        {"guide_en", page(en, DockPanelKind::UserGuidePage, HotKind::Nothing)},
        {"guide_zh", page(zh, DockPanelKind::UserGuidePage, HotKind::Close)},
        {"vertical_left", hovered(96, en, "demo:vlc", Placement::Left)},
        {"vertical_right", hovered(96, zh, "demo:edge", Placement::Right)},
        {"vertical_left_collapsed", collapsed(en, Placement::Left)},
        {"vertical_right_card",
         [] {
             // Written out here because card() is fixed to demo:spotify on a dock without an edge,
             // while this scene needs another entry's card beside a dock on the right.
             auto h = make(96, settings_for(Language::English, Placement::Right), demo_items());
             h->click(slot_centre(*h, "demo:vlc"), true);
             h->point_at(h->layout().card.button.centre());
             h->run(0.3);
             return h;
         }},
        {"empty_en", empty(en, Placement::None, false, true)},
        {"empty_zh", empty(zh, Placement::None, false, true)},
        {"empty_vertical_en", empty(en, Placement::Left, false, true)},
        {"empty_vertical_zh", empty(zh, Placement::Right, false, true)},
        {"empty_vertical_zh_collapsed", empty(zh, Placement::Right, false, false)},
        {"scale_1", hovered(96, en, "demo:spotify", Placement::None)},
        {"scale_1_5", hovered(144, en, "demo:spotify", Placement::None)},
        {"scale_2", hovered(192, en, "demo:spotify", Placement::None)},
        {"settings_scale_2",
         [] {
             // settings_panel() is fixed to 96 dpi, so the double-scale panel is built here. It
             // keeps the default order and opacity, and the pointer stays away, so nothing is
             // hovered.
             auto h = make(192, settings_for(Language::Chinese, Placement::None), demo_items());
             open_panel(h->state(), DockPanel::of(DockPanelKind::Settings));
             h->run(0.2);
             return h;
         }},
    };
}

}  // namespace velora::tools
