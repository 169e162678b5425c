"""Debian's real players and browsers under the program: cvlc playing a video (whose window has no
_NET_WM_PID) and a sound file, Chromium and Firefox ESR playing a local page's <audio>. For each: one
tile of the right colour, a press pauses and plays it, the tooltip carries the whole title, the
card's volume and mute reach the sound server, and the card's Bring to front brings its window to the
front (the active window under a window manager, the input focus without one). Chromium without its
media controls makes sound only: a slate tile, and a press on it brings the browser to the front."""

import re
import shutil
import time

import dock_geometry as geo
import real_players
from desktop_session import wait_for
from e2e_case import EndToEndCase, also_with_window_manager, slow
from test_desktop import row_extent, tooltip_card_x
from test_media import ONE, ONE_EXPANDED, POLL, tile_card

COVER = (0xC0, 0x20, 0xC0)


TOOLTIP_MARGIN = 12     # the card's inner margin either side of its texts
TOOLTIP_WIDEST = 280    # a title wider than the card's widest size is cut with an ellipsis


def tooltip_fits_title(image, slot_centre_x, title):
    """Whether the tile tooltip above the expanded one-tile dock shows `title` whole: the card is
    centred on the tile and narrower than its widest size (a cut title fills that), the title's ink
    starts at the card's margin, and the card is as wide as the estimate of its width or, where the
    title as drawn is wider, as the drawn title with both margins."""
    card_top = ONE_EXPANDED.y - 10 - 48
    card = row_extent(image, card_top + 24, 0, 1280)
    if card is None:
        return False
    ink = [x for y in range(card_top + 8, card_top + 25) for x in range(card[0], card[1] + 1)
           if min(image.px(x, y)) > 150]
    if not ink:
        return False
    width = card[1] - card[0] + 1
    estimate = tooltip_card_x(0, title, "")
    expected = max(estimate[1] - estimate[0], max(ink) - min(ink) + 1 + 2 * TOOLTIP_MARGIN)
    return (abs((card[0] + card[1]) / 2 - slot_centre_x) <= 3 and width < TOOLTIP_WIDEST - 3
            and abs(min(ink) - card[0] - TOOLTIP_MARGIN) <= 4 and card[1] - max(ink) >= TOOLTIP_MARGIN - 4
            and abs(width - expected) <= 5)


class RealApplication(EndToEndCase):
    # Filled in by each case: how to start the program, its MPRIS name's first part, the binary
    # its sound stream names, the tile's state and a way to find its main window.
    player = None
    binary = None
    state = None
    start_seconds = 15
    has_window = True

    def launch(self, title):
        raise NotImplementedError

    def main_window(self):
        raise NotImplementedError

    def setUp(self):
        super().setUp()
        for program in self.needs:
            if shutil.which(program) is None:
                self.fail(f"{program} is not installed (scripts/install-deps installs it)")

    def player_name(self):
        names = self.session.run(["playerctl", "-l"], check=False).stdout.split()
        matching = [n for n in names if n == self.player or n.startswith(self.player + ".")]
        return matching[0] if matching else None

    def status(self):
        name = self.player_name()
        return self.session.run(["playerctl", "-p", name, "status"], check=False).stdout.strip() if name else ""

    def sink_input(self):
        inputs = [i for i in self.session.sink_inputs() if i["binary"] == self.binary]
        return inputs[0] if inputs else None

    def windows_named(self, pattern):
        r = self.session.run(["xdotool", "search", "--onlyvisible", "--name", pattern], check=False)
        return [int(w) for w in r.stdout.split()]

    def focus_elsewhere(self, other):
        """Makes another window the active (or focused) one, so that the raise has work to do."""
        s = self.session
        if s.window_manager:
            s.run(["xdotool", "windowactivate", str(other)], check=False)
            wait_for(lambda: s.active_window() == other, 5, "the other window active")
        else:
            s.run(["xdotool", "windowraise", str(other)])
            s.run(["xdotool", "windowfocus", str(other)])
            wait_for(lambda: s.run(["xdotool", "getwindowfocus"], check=False).stdout.strip() == str(other), 5,
                     "the focus on the other window")

    def check_the_application(self, title):
        s = self.session
        self.start(demo=False)
        started = time.monotonic()
        self.launch(title)
        wait_for(lambda: self.status() == "Playing", self.start_seconds, f"{self.player} to play")
        print(f"{self.player} playing after {time.monotonic() - started:.1f} s")
        window = wait_for(self.main_window, 10, f"{self.player}'s window") if self.has_window else None

        # One tile, in the state's colour: the MPRIS player and its sound stream are one application.
        self.wait_for_tiles(ONE, [self.state], 3 * POLL + 2.0, f"one {self.state} tile")
        cx, cy = ONE_EXPANDED.slot_centre(0)
        s.move(cx, cy)
        self.wait_for_tiles(ONE_EXPANDED, [self.state], 3, "the expanded dock")

        # The tooltip fits the whole title the application reported, as drawn: the card hugs the
        # title's ink with its margins and stays below its widest size (a cut title fills that).
        wait_for(lambda: tooltip_fits_title(s.shot("tooltip"), cx, title), 4,
                 f"a tooltip that fits the whole title {title!r}", interval=0.1)

        for expected_status, expected_tile in (("Paused", "paused"), ("Playing", self.state)):
            with self.subTest(status=expected_status):
                s.press(cx, cy)
                wait_for(lambda: self.status() == expected_status, 4, f"playerctl to read {expected_status}")
                self.wait_for_tiles(ONE_EXPANDED, [expected_tile], POLL + 2.0, f"the {expected_tile} tile")

        if window:
            # Another window comes over and takes the focus, so that Bring to front has work to do.
            self.cover_with_another_window()

        # The card's slider sets the application's own stream on the sound server.
        wait_for(self.sink_input, 5, f"{self.binary}'s sink input")
        s.move(cx, cy)
        self.wait_for_tiles(ONE_EXPANDED, [self.state], 3)
        s.press(cx, cy, button=3)
        card = tile_card(ONE_EXPANDED)
        wait_for(lambda: self.is_card_shown(card), 3, "the tile card")
        x0, x1 = card["track"]
        for percent in (35, 80):
            with self.subTest(percent=percent):
                s.press(round(x0 + (x1 - x0) * percent / 100), card["track_y"])
                wait_for(lambda: abs((self.sink_input() or {}).get("volume_percent", -99) - percent) <= 2, 4,
                         f"{self.binary}'s sink input at {percent} %")

        for muted in (True, False):
            with self.subTest(muted=muted):
                s.press(*card["mute"])
                wait_for(lambda: (self.sink_input() or {}).get("muted") is muted, 4,
                         f"{self.binary}'s sink input muted={muted}")
        if not window:
            self.assert_program_alive()
            return

        # The card's button (below the volume row) brings the application's window to the front.
        s.press(*card["button"])
        self.wait_until_in_front(window)
        self.assert_program_alive()

    def cover_with_another_window(self):
        """Another window that takes the focus (and, under a window manager, becomes active)."""
        colour = "#%02x%02x%02x" % COVER
        self.session.spawn("xlogo", ["xlogo", "-geometry", "300x200+700+100", "-bg", colour, "-fg", colour])
        other = wait_for(lambda: (self.windows_named("^xlogo$") or [None])[0], 5, "the other window")
        self.focus_elsewhere(other)
        return other

    def wait_until_in_front(self, window):
        s = self.session
        if s.window_manager:
            wait_for(lambda: s.active_window() == window, 5, f"{self.binary}'s window active")
        else:
            wait_for(lambda: s.run(["xdotool", "getwindowfocus"], check=False).stdout.strip() == str(window), 5,
                     f"the focus on {self.binary}'s window")

    def is_card_shown(self, card):
        return geo.is_card(self.session.shot("card").px(*card["probe"]))


class Vlc(RealApplication):
    needs = ("cvlc", "setpriv")
    player = "vlc"
    binary = "vlc"

    def main_window(self):
        # VLC's windows carry no _NET_WM_PID: found by their name.
        ids = self.windows_named("^VLC media player$")
        return ids[0] if ids else None


class VlcVideo(Vlc):
    state = "video"

    def launch(self, title):
        real_players.start_vlc(self.session, title, video=True)

    @also_with_window_manager
    def test_a_video_window_without_a_process_id_is_found_and_raised(self):
        self.check_the_application("Velora Video Clip in VLC")


class VlcAudio(Vlc):
    state = "audio"
    has_window = False  # cvlc playing a sound file opens none

    def launch(self, title):
        real_players.start_vlc(self.session, title, video=False)

    def test_a_song_plays_pauses_and_takes_the_cards_volume(self):
        self.check_the_application("Velora Song played by cvlc")


class Chromium(RealApplication):
    needs = ("chromium",)
    player = "chromium"
    binary = "chromium"
    state = "audio"
    TITLE = "Velora Tone Page in Chromium"

    def launch(self, title):
        real_players.start_chromium(self.session, title)

    def main_window(self):
        ids = self.windows_named(re.escape(self.TITLE) + " - Chromium")
        return ids[0] if ids else None

    @slow
    @also_with_window_manager
    def test_a_page_playing_audio(self):
        self.check_the_application(self.TITLE)

    @slow
    @also_with_window_manager
    def test_without_media_controls_a_press_on_its_slate_tile_brings_it_to_the_front(self):
        s = self.session
        self.start(demo=False)
        real_players.start_chromium(s, self.TITLE, media_controls=False)
        window = wait_for(self.main_window, self.start_seconds, "chromium's window")
        wait_for(self.sink_input, self.start_seconds, "chromium's sink input")
        self.assertIsNone(self.player_name(), "chromium offers an MPRIS player after all")
        # Loud on two polls in a row: a slate tile, one for the browser.
        self.wait_for_tiles(ONE, ["nonmedia"], 3 * POLL + 3.0, "one slate tile")
        other = self.cover_with_another_window()
        cx, cy = ONE_EXPANDED.slot_centre(0)
        s.move(cx, cy)
        self.wait_for_tiles(ONE_EXPANDED, ["nonmedia"], 3)
        s.press(cx, cy)
        self.wait_until_in_front(window)
        self.assertNotEqual(window, other)
        self.assert_program_alive()


class Firefox(RealApplication):
    needs = ("firefox-esr",)
    player = "firefox"
    binary = "firefox-esr"
    state = "audio"
    start_seconds = 40
    TITLE = "Velora Tone Page in Firefox"

    def launch(self, title):
        real_players.start_firefox(self.session, title)

    def main_window(self):
        ids = self.windows_named(re.escape(self.TITLE) + " — Mozilla Firefox")
        return ids[0] if ids else None

    @slow
    @also_with_window_manager
    def test_a_page_playing_audio(self):
        self.check_the_application(self.TITLE)


del RealApplication, Vlc  # bases without tests of their own
