/*
 * Keeps a fake desktop in motion for the soak test and judges the snapshots the monitor builds
 * from it. Each reshuffle picks a few app numbers, removes what those apps had in the audio,
 * window and media fakes, and draws their parts anew, with names and ids taken from deliberately
 * awkward text. The fakes are shared with the monitor under test, so a reshuffle belongs between
 * polls and its effect shows at the next one. The snapshot check stands apart from this: it reads
 * only the list it is given and reports the first broken rule as text.
 */
#include "soak_world.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string_view>

namespace velora::test {
namespace {

constexpr std::array<std::string_view, 12> kWords = {"Chrome",
                                                     "firefox",
                                                     "Spotify",
                                                     "media-player",
                                                     "my_tool",
                                                     "抖音",
                                                     "哔哩哔哩 - bilibili",
                                                     "Song - Artist - YouTube - Google Chrome",
                                                     "Unknown Artist",
                                                     "App",
                                                     "  ",
                                                     "foobar2000"};

// The path depends on the app number alone, so a rebuilt app comes back under the same path, and
// the number in it keeps apps sharing a stem apart. App 3 gives C:\Apps\Tool3.EXE, app 7 wraps
// round to C:\Apps\firefox7.exe. The mixed case of stems and extensions is part of the test input.
std::string app_path(int app) {
    static constexpr std::array<std::string_view, 6> kStems = {"chrome", "firefox", "spotify",
                                                               "Tool",   "MSEDGE",  "player"};
    return "C:\\Apps\\" + std::string(kStems[static_cast<std::size_t>(app) % kStems.size()]) +
           std::to_string(app) + (app % 3 == 0 ? ".EXE" : ".exe");
}

}  // namespace

// Of six equal draws, one gives a plain word, one raw bytes, one a very long run, one nothing, and
// the last two a word with a number. Callers must therefore cope with empty and malformed text.
std::string SoakRandom::text() {
    switch (below(6)) {
        case 0:
            return std::string(kWords[static_cast<std::size_t>(below(static_cast<int>(kWords.size())))]);
        case 1: {
            std::string bytes(static_cast<std::size_t>(between(0, 24)), '\0');
            for (char& c : bytes) {
                // Any byte value may come up, so the string can hold embedded NULs and need not be
                // valid UTF-8.
                c = static_cast<char>(below(256));
            }
            return bytes;
        }
        case 2:
            return std::string(static_cast<std::size_t>(between(200, 2000)), 'W');
        case 3:
            return {};
        default:
            return std::string(kWords[static_cast<std::size_t>(below(static_cast<int>(kWords.size())))]) +
                   " " + std::to_string(below(1000));
    }
}

// Sound, window and media session are drawn independently after the old ones are removed, so an
// app may have any mix of the three, or none.
void SoakWorld::rebuild_app(SoakRandom& random, int app) {
    const std::uint32_t pid = kFirstPid + static_cast<std::uint32_t>(app);
    const WindowHandle handle = 0x5000 + static_cast<WindowHandle>(app);
    const std::string path = app_path(app);

    std::erase_if(audio_.sessions, [pid](const auto& s) { return s->pid == pid; });
    std::erase_if(windows_.windows, [handle](const auto& w) { return w.handle == handle; });
    // The closing tilde keeps app numbers apart: without it, the prefix for app 1 would also match
    // the sessions of app 10.
    const std::string id_prefix = "soak" + std::to_string(app) + "~";
    std::erase_if(media_.sessions,
                  [&](const auto& s) { return s->aumid && s->aumid->starts_with(id_prefix); });
    windows_.process_paths.erase(pid);

    if (random.chance(0.3)) {
        return;  // the app is gone
    }
    if (random.chance(0.8)) {
        auto session = audio_.add(pid, path, random.chance(0.5) ? random.unit() : 0.0F, random.unit(),
                                  random.chance(0.2));
        if (random.chance(0.1)) {
            session->state = static_cast<platform::AudioSessionState>(random.below(3));
        }
    }
    if (random.chance(0.7)) {
        auto& w = windows_.add_app_window(handle, pid, path, random.text());
        w.minimized = random.chance(0.2);
        w.cloaked = random.chance(0.05);
        w.tool_window = random.chance(0.05);
        w.app_id = random.chance(0.3) ? random.text() : std::string{};
        // Anywhere, including rectangles that are inverted or at the ends of the range.
        if (random.chance(0.1)) {
            // The width of this rectangle does not fit in 32 signed bits, so plain int32
            // subtraction on it would overflow.
            w.rect = ScreenRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
        } else if (random.chance(0.1)) {
            w.rect.reset();
        } else {
            const std::int32_t left = random.between(-4000, 4000);
            const std::int32_t top = random.between(-200, 1200);
            // A negative draw puts the far edge before the near one: left 100 with -30 gives right
            // 70.
            w.rect = ScreenRect{left, top, left + random.between(-50, 2000), top + random.between(-50, 1200)};
        }
        windows_.display_names[path] = random.text();
    }
    if (random.chance(0.7)) {
        // Ids that name the executable, packaged ids, and hostile ones; the prefix lets the next
        // reshuffle find the session again.
        std::string id;
        switch (random.below(3)) {
            case 0:
                id = id_prefix + "." + random.text() + "_8wekyb3d8bbwe!" + random.text();
                break;
            case 1:
                id = id_prefix + random.text();
                break;
            default:
                // For app 2 this gives soak2~\C:\Apps\spotify2.exe, which carries the same path as
                // the app's sound session and window.
                id = id_prefix + "\\" + app_path(app);
                break;
        }
        auto session = media_.add(id, static_cast<platform::MediaPlaybackStatus>(random.below(6)),
                                  static_cast<platform::MediaPlaybackType>(random.below(4)), random.text(),
                                  random.text());
        if (random.chance(0.1)) {
            session->info->type.reset();
        }
        session->hung = random.chance(0.02);
        session->metadata_hung = random.chance(0.03);
        session->play_result = random.chance(0.8);
        session->pause_result = random.chance(0.8);
    }
}

void SoakWorld::reshuffle(SoakRandom& random) {
    const int changes = random.between(0, 3);
    for (int i = 0; i < changes; ++i) {
        // The same app may be drawn twice in one round; the later rebuild then simply replaces the
        // earlier.
        rebuild_app(random, random.below(kApps));
    }
    // Peaks move now and then; most polls find the sound as it was, so that the docks also spend
    // stretches at rest between changes, as they do on a real desktop.
    for (auto& session : audio_.sessions) {
        if (random.chance(0.05)) {
            session->peak = random.chance(0.1) ? std::optional<float>{} : std::optional<float>(random.unit());
        }
    }
    // Chosen after the rebuilds, so the handle belongs to a window that still exists. The empty
    // test comes first because there would be no index to draw from an empty list.
    windows_.foreground =
        windows_.windows.empty() || random.chance(0.2)
            ? std::nullopt
            : std::optional<WindowHandle>(windows_
                                              .windows[static_cast<std::size_t>(
                                                  random.below(static_cast<int>(windows_.windows.size())))]
                                              .handle);
}

// Returns an empty string when every rule holds, otherwise the index and key of the first
// offending entry with the rule it breaks.
std::string snapshot_fault(const MediaSnapshot& items) {
    std::set<std::string> keys;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MediaItem& item = items[i];
        const std::string at = "entry " + std::to_string(i) + " (" + item.key + "): ";
        if (!keys.insert(item.key).second) {
            return at + "key twice";
        }
        if (!item.key.starts_with(kExeKeyPrefix) && !item.key.starts_with(kAumidKeyPrefix)) {
            return at + "key without a known prefix";
        }
        if (item.name.empty()) {
            return at + "empty name";
        }
        if (item.controllable != (item.state != PlaybackState::NonMedia)) {
            return at + "controllable does not follow the state";
        }
        // An entry has both a window and its rectangle, or neither.
        if (item.window.has_value() != item.window_rect.has_value()) {
            return at + "window without rectangle or rectangle without window";
        }
        // Written as a negated range test so that NaN, which fails every comparison, is reported
        // too.
        if (!(item.volume >= 0.0F && item.volume <= 1.0F)) {
            return at + "volume out of 0..1";
        }
        if (item.state != PlaybackState::NonMedia && !item.aumid) {
            return at + "media entry without an app id";
        }
        if (item.state == PlaybackState::NonMedia && (!item.exe_path || item.aumid || !item.title.empty() ||
                                                      !item.artist.empty() || !item.has_volume)) {
            return at + "sound-only entry not shaped as one";
        }
        if (!item.exe_path && !item.aumid) {
            return at + "neither executable nor app id";
        }
        // Only neighbours are compared, which is enough for a consistent ordering. Entries that
        // tie pass, since neither is less than the other.
        if (i > 0 && snapshot_less(item, items[i - 1])) {
            return at + "out of order";
        }
    }
    return {};
}

}  // namespace velora::test
