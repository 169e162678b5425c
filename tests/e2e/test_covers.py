"""Covers from a small player on the test bus (a copy of tests/e2e/helpers/hostile_mpris_player
whose metadata names a picture): a local file shows in the card's media row and in the tooltip; an
address on the network shows no cover, and nothing is fetched from it."""

import os
import shutil
import socket
import struct
import subprocess
import time
import zlib

import dock_geometry as geo
from desktop_session import HELPERS, wait_for
from e2e_case import EndToEndCase
from test_desktop import row_extent
from test_media import ONE, ONE_EXPANDED, POLL, tile_card

PLAYER = os.path.join(HELPERS, "hostile_mpris_player")
COLOUR = (0x30, 0xD0, 0x50)


def write_png(path, size, rgb):
    """A PNG of one colour."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    rows = b"".join(b"\0" + bytes(rgb) * size for _ in range(size))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def near(rgb, expected, tolerance=14):
    return all(abs(a - b) <= tolerance for a, b in zip(rgb, expected))


class Covers(EndToEndCase):
    def player(self, art_url):
        exe = self.session.path("coverplayer")
        shutil.copy(PLAYER, exe)
        p = self.session.spawn("coverplayer", [exe, "--name", "org.mpris.MediaPlayer2.coverplayer",
                                               "--title", "Cover Song", "--art-url", art_url],
                               stdout=subprocess.PIPE)
        line = p.popen.stdout.readline().decode().strip()
        if line != "ready":
            raise AssertionError(f"the player did not start: {p.log()}")
        return p

    def open_card(self):
        s = self.session
        self.wait_for_tiles(ONE, ["audio"], 3 * POLL + 2.0, "the player's tile")
        cx, cy = ONE_EXPANDED.slot_centre(0)
        s.move(cx, cy)
        self.wait_for_tiles(ONE_EXPANDED, ["audio"], 3)
        card = tile_card(ONE_EXPANDED)
        cover_centre = (card["card"][0] + 32, card["card"][1] + 28)
        return cx, cy, card, cover_centre

    def tooltip_cover(self):
        """The pixel at the centre of the tooltip's cover place (left of its texts), or None."""
        image = self.session.shot("tooltip")
        card_top = ONE_EXPANDED.y - 10 - 48
        extent = row_extent(image, card_top + 24, 0, self.session.width)
        return image.px(extent[0] + 24, card_top + 24) if extent else None

    def test_a_local_picture_shows_in_the_card_and_the_tooltip(self):
        s = self.session
        self.start(demo=False)
        picture = s.path("cover.png")
        write_png(picture, 120, COLOUR)
        self.player("file://" + picture)
        cx, cy, card, cover = self.open_card()
        wait_for(lambda: near(self.tooltip_cover() or (0, 0, 0), COLOUR), 2 * POLL + 3.0, "the tooltip's cover")
        s.press(cx, cy, button=3)
        wait_for(lambda: geo.is_card(s.shot("card").px(*card["probe"])), 3, "the tile card")
        wait_for(lambda: near(s.shot("card").px(*cover), COLOUR), 3, "the cover in the card's media row")
        self.assert_program_alive()

    def test_a_picture_on_the_network_is_no_cover(self):
        s = self.session
        self.start(demo=False)
        # A listener of the test's own stands for the network: were the address fetched, it would
        # see a connection.
        server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.addCleanup(server.close)
        server.bind(("127.0.0.1", 0))
        server.listen(4)
        server.setblocking(False)
        self.player(f"http://127.0.0.1:{server.getsockname()[1]}/cover.png")
        cx, cy, card, cover = self.open_card()
        s.press(cx, cy, button=3)
        wait_for(lambda: geo.is_card(s.shot("card").px(*card["probe"])), 3, "the tile card")
        time.sleep(3 * POLL)  # metadata read again meanwhile
        self.assertFalse(near(s.shot("card").px(*cover), COLOUR))
        with self.assertRaises(BlockingIOError, msg="the program connected to the cover's address"):
            server.accept()
        self.assert_program_alive()
