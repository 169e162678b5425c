"""Previous and next track from the tile card with real players: mpv with its MPRIS plugin and
Debian's VLC, each over a looping playlist of two generated files, driven by presses on the card's
media row."""

import shutil

import dock_geometry as geo
import real_players
from desktop_session import MPRIS_PLUGIN, wait_for, write_tone
from e2e_case import EndToEndCase
from test_media import ONE, ONE_EXPANDED, POLL, tile_card

FIRST = "first-velora-track"
SECOND = "second-velora-track"


class TrackSkips(EndToEndCase):
    player = "mpv"

    def start_playlist(self):
        s = self.session
        files = []
        for name, frequency in ((FIRST, 440.0), (SECOND, 550.0)):
            path = s.path(f"{name}.wav")
            write_tone(path, 20, frequency=frequency)
            files.append(path)
        # The playlist loops, so that the player offers both skips on either track.
        return s.spawn("mpv", ["mpv", "--no-config", "--no-video", "--no-terminal", "--loop-playlist=inf",
                               "--ao=pulse", f"--script={MPRIS_PLUGIN}", *files])

    def player_name(self):
        names = self.session.run(["playerctl", "-l"], check=False).stdout.split()
        matching = [n for n in names if n == self.player or n.startswith(self.player + ".")]
        return matching[0] if matching else None

    def status(self):
        name = self.player_name()
        return self.session.run(["playerctl", "-p", name, "status"], check=False).stdout.strip() if name else ""

    def title(self):
        name = self.player_name()
        if not name:
            return ""
        # The title, and the file's address for a player that names a file without tags by it.
        r = self.session.run(["playerctl", "-p", name, "metadata", "--format", "{{xesam:title}} {{xesam:url}}"],
                             check=False)
        return r.stdout.strip()

    def test_next_and_previous_from_the_card_change_the_players_track(self):
        s = self.session
        self.start(demo=False)
        self.start_playlist()
        wait_for(lambda: self.status() == "Playing", 15, f"{self.player} to play")
        wait_for(lambda: FIRST in self.title(), 5, "the first track")
        self.wait_for_tiles(ONE, ["audio"], 3 * POLL + 2.0, f"the {self.player} tile")
        cx, cy = ONE_EXPANDED.slot_centre(0)
        s.move(cx, cy)
        self.wait_for_tiles(ONE_EXPANDED, ["audio"], 3)
        s.press(cx, cy, button=3)
        card = tile_card(ONE_EXPANDED)
        wait_for(lambda: geo.is_card(s.shot("card").px(*card["probe"])), 3, "the tile card with its media row")
        # The skips are offered once a poll has read them (the first one after the card opened at
        # the latest); a press before would be a dimmed button's and do nothing.
        for button, expected in (("next", SECOND), ("previous", FIRST), ("next", SECOND)):
            with self.subTest(button=button):
                def pressed_and_changed():
                    s.press(*card[button])
                    try:
                        wait_for(lambda: expected in self.title(), 1.5, f"{self.player} on {expected}")
                        return True
                    except AssertionError:
                        return False
                wait_for(pressed_and_changed, 2 * POLL + 4.0, f"{button} to reach {self.player}")
        # The card stays open and plays or pauses from its middle button as well. The button acts on
        # the state the dock shows, so the second press waits for the amber tile.
        s.press(*card["play_pause"])
        wait_for(lambda: self.status() == "Paused", 3, f"{self.player} paused from the card")
        self.wait_for_tiles(ONE_EXPANDED, ["paused"], 2 * POLL + 1.0, "the amber tile")
        s.press(*card["play_pause"])
        wait_for(lambda: self.status() == "Playing", 3, f"{self.player} playing again from the card")


class VlcTrackSkips(TrackSkips):
    """The same with VLC (as an unprivileged user when the tests run as root)."""
    player = "vlc"

    def setUp(self):
        super().setUp()
        for program in ("cvlc", "setpriv"):
            if shutil.which(program) is None:
                self.fail(f"{program} is not installed (scripts/install-deps installs it)")

    def start_playlist(self):
        return real_players.start_vlc_playlist(self.session, ((FIRST, 440.0), (SECOND, 550.0)))
