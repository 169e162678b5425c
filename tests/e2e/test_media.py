"""The media half with real programs: mpv with its MPRIS plugin, paplay, a private PulseAudio server
restarted under the program, and a player that never answers on the bus."""

import signal
import time

import dock_geometry as geo
from desktop_session import wait_for
from e2e_case import EndToEndCase, also_with_window_manager
from test_desktop import row_extent, tooltip_card_x

POLL = 0.9              # the monitor's poll period
TITLE = "Velora Test Tone for the Dock"
ONE = geo.bottom_dock(1, 0.0)
ONE_EXPANDED = geo.bottom_dock(1, 1.0)
EMPTY = [None]          # no tile where the single tile was: the empty dock's text area


MEDIA_ROW = 56  # the card of an entry with a media session starts with the media row


def tile_card(dock, media_row=True):
    """The tile card above a one-tile horizontal dock: its screen origin, the volume track's screen
    x range and y, the mute glyph's centre, the bring-to-front button's centre, a quiet point of
    the card's own background, and (with the media row) the centres of previous, play/pause and
    next. A card whose entry has a media session is taller by the media row, which pushes the
    rest down."""
    row = MEDIA_ROW if media_row else 0
    body_in_window_x = (250 - dock.width) / 2 + 8
    origin = (dock.x - body_in_window_x, dock.y - (96 + row + 16))
    card = (origin[0] + 8, origin[1] + 8)
    out = {"card": card, "track": (card[0] + 52, card[0] + 190), "track_y": card[1] + row + 25,
           "mute": (card[0] + 25, card[1] + row + 25), "button": (card[0] + 125, card[1] + row + 72),
           "probe": (card[0] + 10, card[1] + row + 50)}
    if media_row:
        out.update({"previous": (card[0] + 162, card[1] + 28), "play_pause": (card[0] + 194, card[1] + 28),
                    "next": (card[0] + 226, card[1] + 28)})
    return out


class Mpv(EndToEndCase):
    def start_player(self, settle=True):
        self.start(demo=False)
        self.session.start_mpv(TITLE)
        if settle:
            wait_for(lambda: self.session.playerctl_status() == "Playing", 10, "mpv to play")

    def mpv_input(self):
        inputs = [i for i in self.session.sink_inputs() if i["binary"] == "mpv"]
        return inputs[0] if inputs else None

    @also_with_window_manager
    def test_tile_shows_the_title_and_presses_pause_and_resume(self):
        self.start_player()
        self.wait_for_tiles(ONE, ["audio"], 2 * POLL + 1.0, "a cyan tile within two polls")
        cx, cy = ONE_EXPANDED.slot_centre(0)
        self.session.move(cx, cy)
        self.wait_for_tiles(ONE_EXPANDED, ["audio"], 3)
        # The tooltip's width follows the title the player reported.
        left, right = tooltip_card_x(cx, TITLE, "")
        mid = ONE_EXPANDED.y - 10 - 24
        wait_for(lambda: (lambda e: e and abs(e[0] - left) <= 3 and abs(e[1] - right) <= 3)(
            row_extent(self.session.shot("tooltip"), mid, 0, 1280)), 3,
            f"a tooltip as wide as the title ({left:.0f}..{right:.0f})", interval=0.1)

        for expected_status, expected_tile in (("Paused", "paused"), ("Playing", "audio")):
            with self.subTest(status=expected_status):
                self.session.press(cx, cy)
                wait_for(lambda: self.session.playerctl_status() == expected_status, 3,
                         f"playerctl to read {expected_status}")
                self.wait_for_tiles(ONE_EXPANDED, [expected_tile], POLL + 1.0, f"the {expected_tile} tile")

    def test_tile_card_slider_and_mute_glyph_reach_the_sink_input(self):
        self.start_player()
        wait_for(self.mpv_input, 10, "mpv's sink input")
        self.wait_for_tiles(ONE, ["audio"], 2 * POLL + 1.0, "the mpv tile")
        cx, cy = ONE_EXPANDED.slot_centre(0)
        self.session.move(cx, cy)
        self.wait_for_tiles(ONE_EXPANDED, ["audio"], 3)
        self.session.press(cx, cy, button=3)
        card = tile_card(ONE_EXPANDED)
        wait_for(lambda: geo.is_card(self.session.shot("card").px(*card["probe"])), 3, "the tile card")

        x0, x1 = card["track"]
        for percent in (30, 75):
            with self.subTest(percent=percent):
                self.session.press(round(x0 + (x1 - x0) * percent / 100), card["track_y"])
                wait_for(lambda: abs(self.mpv_input()["volume_percent"] - percent) <= 2, 3,
                         f"mpv's sink input at {percent} %")
        for muted in (True, False):
            with self.subTest(muted=muted):
                self.session.press(*card["mute"])
                wait_for(lambda: self.mpv_input()["muted"] is muted, 3, f"mpv's sink input muted={muted}")
        self.assertEqual(self.mpv_input()["volume_percent"], 75)


class BringToFront(EndToEndCase):
    """The tile card's button brings the player's window to the front: covered by another window,
    or minimised (which only a window manager can do)."""

    MPV = (100, 100, 320, 200)      # mpv's picture (black), x, y, width, height
    COVER = (250, 150, 300, 200)    # the window over it, drawn in a single colour
    COVER_COLOUR = (0xC0, 0x20, 0xC0)
    OVERLAP = (350, 250)            # inside both

    CASES = [
        # name, what is done to mpv's window before the button is pressed
        ("covered", "cover"),
        ("minimised", "minimise"),
    ]

    def mpv_window(self, mpv):
        def visible_window():
            r = self.session.run(["xdotool", "search", "--onlyvisible", "--pid", str(mpv.pid)], check=False)
            ids = [int(w) for w in r.stdout.split()]
            return ids[0] if ids else None
        return wait_for(visible_window, 10, "mpv's window")

    def overlap_colour(self, label):
        return self.session.shot(label).px(*self.OVERLAP)

    @also_with_window_manager
    def test_the_card_button_raises_and_activates_the_players_window(self):
        s = self.session
        self.start(demo=False)
        x, y, w, h = self.MPV
        mpv = s.start_mpv(TITLE, window=f"{w}x{h}+{x}+{y}")
        wait_for(lambda: s.playerctl_status() == "Playing", 10, "mpv to play")
        window = self.mpv_window(mpv)
        self.wait_for_tiles(ONE, ["audio"], 2 * POLL + 1.0, "the mpv tile")
        x, y, w, h = self.COVER
        colour = "#%02x%02x%02x" % self.COVER_COLOUR
        s.spawn("xlogo", ["xlogo", "-geometry", f"{w}x{h}+{x}+{y}", "-bg", colour, "-fg", colour])

        for name, action in self.CASES:
            with self.subTest(case=name):
                if action == "minimise" and not s.window_manager:
                    continue  # a bare X server has nobody to minimise a window
                if action == "cover":
                    # Bring the other window over mpv's picture (and, with a manager, to the focus).
                    wait_for(lambda: self.overlap_colour("covered") == self.COVER_COLOUR, 10,
                             "the other window over mpv")
                else:
                    s.run(["xdotool", "windowminimize", str(window)])
                    wait_for(lambda: "_NET_WM_STATE_HIDDEN" in s.root_property("_NET_WM_STATE", window), 5,
                             "mpv's window minimised")
                    wait_for(lambda: self.overlap_colour("minimised") == self.COVER_COLOUR, 5,
                             "the other window showing where mpv was")

                cx, cy = ONE_EXPANDED.slot_centre(0)
                s.move(cx, cy)
                self.wait_for_tiles(ONE_EXPANDED, ["audio"], 3)
                s.press(cx, cy, button=3)
                card = tile_card(ONE_EXPANDED)
                wait_for(lambda: geo.is_card(s.shot("card").px(*card["probe"])), 3, "the tile card")
                s.press(*card["button"])  # the card's button, below the volume row

                wait_for(lambda: self.overlap_colour("raised") == (0, 0, 0), 5, "mpv's picture on top")
                if s.window_manager:
                    wait_for(lambda: s.active_window() == window, 5, "mpv as the active window")
                    stack = s.stacking()
                    self.assertGreater(stack.index(window), max(i for i, c in enumerate(stack) if c != window and
                                                                 self.is_normal(c)), stack)
                else:
                    # Without a manager the program sets the input focus itself.
                    focus = s.run(["xdotool", "getwindowfocus"], check=False).stdout.strip()
                    self.assertEqual(focus, str(window), "the focus is not on mpv's window")
                # Using the dock afterwards leaves the focus where it is: the dock never takes it.
                for status, tile in (("Paused", "paused"), ("Playing", "audio")):
                    s.press(cx, cy)
                    wait_for(lambda: s.playerctl_status() == status, 3, f"mpv {status} from the tile")
                    self.wait_for_tiles(ONE_EXPANDED, [tile], POLL + 1.0, f"the {tile} tile")
                    if s.window_manager:
                        self.assertEqual(s.active_window(), window)
                # Back over mpv for the next case.
                s.move(640, 300)
                if s.window_manager:
                    s.run(["xdotool", "search", "--class", "xlogo", "windowactivate"])
                else:
                    s.run(["xdotool", "search", "--class", "xlogo", "windowraise"])
                wait_for(lambda: self.overlap_colour("covered-again") == self.COVER_COLOUR, 5,
                         "the other window over mpv again")

    def is_normal(self, window):
        return "_NET_WM_WINDOW_TYPE_DOCK" not in self.session.root_property("_NET_WM_WINDOW_TYPE", window)


class NonMediaSound(EndToEndCase):
    def test_paplay_loop_gives_a_slate_tile_with_a_notice_that_goes_when_the_sound_stops(self):
        self.start(demo=False)
        loop = self.session.start_paplay_loop()
        # Loud on two polls in a row, plus the first poll after the sound began.
        self.wait_for_tiles(ONE, ["nonmedia"], 3 * POLL + 1.5, "a slate tile")
        cx, cy = ONE_EXPANDED.slot_centre(0)
        self.session.move(cx, cy)
        self.wait_for_tiles(ONE_EXPANDED, ["nonmedia"], 3)
        self.session.press(cx, cy)
        self.session.move(640, 300)
        # The notice stays after the pointer left (a tooltip would not): 280 wide, centred on the body.
        # The body may be shrinking meanwhile: look along the rows the card's middle can take.
        def notice_shown():
            shot = self.session.shot("notice")
            for mid in range(ONE_EXPANDED.y - 12 - 24, ONE.y - 12 - 24 + 1, 2):
                e = row_extent(shot, mid, 0, 1280)
                if e and abs(e[0] - 500) <= 3 and abs(e[1] - 780) <= 3:
                    return True
            return False
        wait_for(notice_shown, 2.5, "the non-media notice", interval=0.1)

        loop.stop()
        stopped = time.monotonic()
        self.wait_for_tiles(ONE, EMPTY, 2.5 + POLL + 1.0, "the slate tile to go")
        self.assertLess(time.monotonic() - stopped, 2.5 + POLL + 1.0)


class Survival(EndToEndCase):
    def test_sound_server_killed_and_restarted(self):
        self.start(demo=False)
        self.session.start_paplay_loop()
        self.wait_for_tiles(ONE, ["nonmedia"], 3 * POLL + 1.5, "the slate tile")
        self.session.kill_pulse()
        self.wait_for_tiles(ONE, EMPTY, 2.5 + 2 * POLL + 2.0, "the tile to go with the server")
        # The dock keeps drawing while the server is away.
        self.session.move(640, 780)
        empty = geo.bottom_dock(0, 1.0)
        wait_for(lambda: row_extent(self.session.shot("expanded"), empty.y + empty.height // 2, 0, 1280) ==
                 (empty.x, empty.x + empty.width - 1), 3, "the empty dock expanding under the pointer")
        self.session.move(640, 300)
        self.session.start_pulse()
        self.wait_for_tiles(ONE, ["nonmedia"], 10, "the tile after the server came back")
        self.assert_program_alive()

    def test_a_player_that_never_answers_does_not_stop_the_others(self):
        self.start(demo=False)
        self.session.start_helper("silent_mpris_player", "org.mpris.MediaPlayer2.silent")
        self.session.start_mpv(TITLE)
        wait_for(lambda: self.session.playerctl_status() == "Playing", 10, "mpv to play")
        started = time.monotonic()
        self.wait_for_tiles(ONE, ["audio"], 6, "the mpv tile beside a silent player")
        cx, cy = ONE_EXPANDED.slot_centre(0)
        self.session.move(cx, cy)
        self.wait_for_tiles(ONE_EXPANDED, ["audio"], 3, "the dock expanding")
        pressed = time.monotonic()
        self.session.press(cx, cy)
        wait_for(lambda: self.session.playerctl_status() == "Paused", 3, "mpv to pause")
        self.wait_for_tiles(ONE_EXPANDED, ["paused"], POLL + 2.0, "the amber tile")
        print(f"tile after {pressed - started:.1f} s, paused tile {time.monotonic() - pressed:.1f} s after the press")
        self.assert_program_alive()


if __name__ == "__main__":
    import unittest
    unittest.main()
