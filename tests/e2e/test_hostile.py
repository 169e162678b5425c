"""Players written to misbehave, as a hostile desktop would run them: a title of many megabytes,
players that never answer or hang in their metadata read, and one that comes and goes many times a
second. The program must stay small and quick, and presses on the other tiles must act.

Each player runs from a copy of tests/e2e/helpers/hostile_mpris_player of its own: the program
tells applications apart by their executable, so each copy is an application with its own tile.
The players log the commands they receive with the monotonic time, which gives the delay from a
press to the player acting as the user would feel it.

Figures are printed (run with -k and read the output) for docs/reliability.md."""

import glob
import os
import random
import shutil
import subprocess
import time

import dock_geometry as geo
from desktop_session import HELPERS, wait_for
from e2e_case import EndToEndCase
from test_desktop import row_extent

POLL = 0.9
PLAYER = os.path.join(HELPERS, "hostile_mpris_player")
PREFIX = "org.mpris.MediaPlayer2."
FULL_TIP = 280  # px: the widest a tooltip card gets


class HostileCase(EndToEndCase):
    def setUp(self):
        super().setUp()
        self.commands = self.session.path("commands.log")

    def player(self, label, *args):
        """One hostile player process, from a copy of the helper named `label`; its bus name is
        PREFIX + label unless `args` give one."""
        exe = self.session.path(label)
        if not os.path.exists(exe):
            shutil.copy(PLAYER, exe)
        argv = [exe, "--log", self.commands]
        if "--name" not in args:
            argv += ["--name", PREFIX + label]
        p = self.session.spawn(label, argv + list(args), stdout=subprocess.PIPE)
        line = p.popen.stdout.readline().decode().strip()
        if line != "ready":
            raise AssertionError(f"{label} did not start: {p.log()}")
        return p

    def commands_for(self, name):
        try:
            with open(self.commands) as f:
                lines = [line.split() for line in f]
        except OSError:
            return []
        return [(parts[1], float(parts[2])) for parts in lines if len(parts) == 3 and parts[0] == name]

    def press_and_time(self, x, y, name, timeout=3.0):
        """Presses at (x, y); the seconds until the player named `name` received a command, or
        None when it received none within `timeout`."""
        before = len(self.commands_for(name))
        self.session.move(x, y)
        self.session.run(["xdotool", "mousedown", "1"])
        pressed = time.monotonic()
        time.sleep(0.1)
        self.session.run(["xdotool", "mouseup", "1"])
        deadline = pressed + timeout
        while time.monotonic() < deadline:
            got = self.commands_for(name)
            if len(got) > before:
                return got[before][1] - pressed
            time.sleep(0.02)
        return None

    def rss_kib(self):
        with open(f"/proc/{self.session.app.pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return 0

    def cpu_seconds(self):
        """CPU time of every live thread of the program (the scheduler's account, in ns, not
        the 10 ms ticks of /proc/<pid>/stat)."""
        total = 0
        for path in glob.glob(f"/proc/{self.session.app.pid}/task/*/schedstat"):
            try:
                with open(path) as f:
                    total += int(f.read().split()[0])
            except (OSError, ValueError, IndexError):
                pass
        return total / 1e9

    def cpu_percent_over(self, seconds):
        c0, t0 = self.cpu_seconds(), time.monotonic()
        time.sleep(seconds)
        return 100.0 * (self.cpu_seconds() - c0) / (time.monotonic() - t0)

    def tooltip_extent(self, dock):
        """The tooltip card's left and right edges above `dock`, or None."""
        mid = dock.y - 10 - 24
        return row_extent(self.session.shot("tooltip"), mid, 0, self.session.width)


class HugeTitle(HostileCase):
    # Below the bus's 32 MiB message limit, as a player that wants to be read would stay.
    CASES = [("32 MB", 32_000_000), ("1 MB", 1_000_000)]

    def test_a_huge_title_costs_what_a_short_one_does(self):
        self.start(demo=False)
        one, one_expanded = geo.bottom_dock(1, 0.0), geo.bottom_dock(1, 1.0)
        short = self.player("shortplayer", "--title", "Short Title")
        self.wait_for_tiles(one, ["audio"], 2 * POLL + 2.0, "the short-title tile")
        cx, cy = one_expanded.slot_centre(0)
        self.session.move(cx, cy)
        wait_for(lambda: self.tooltip_extent(one_expanded), 3, "the short title's tooltip", interval=0.1)
        time.sleep(1.0)
        rest_rss = self.rss_kib()
        rest_cpu = self.cpu_percent_over(3.0)
        self.session.move(640, 300)
        short.stop()
        self.wait_for_tiles(one, [None], 2 * POLL + 2.0, "the short-title tile to go")
        print(f"rest: {rest_rss / 1024:.1f} MiB resident, {rest_cpu:.1f} % of a core hovered")

        for label, size in self.CASES:
            with self.subTest(title=label):
                name = "huge" + label.replace(" ", "")
                p = self.player(name.lower(), "--title-bytes", str(size))
                self.addCleanup(p.stop)
                self.wait_for_tiles(one, ["audio"], 2 * POLL + 4.0, f"the {label} title's tile")
                self.session.move(cx, cy)
                # The tooltip first names the application; the cut title widens it to its full
                # width once the player's reply (megabytes the bus library reads whole) has come.
                extent = wait_for(lambda: (e := self.tooltip_extent(one_expanded)) and e[1] - e[0] + 1 >= FULL_TIP and e,
                                  8, "the tooltip with the cut title", interval=0.2)
                # Hovered for a few polls after that: what a user hovering the tile pays.
                time.sleep(1.0)
                cpu = self.cpu_percent_over(4.0)
                rss = self.rss_kib()
                latency = self.press_and_time(cx, cy, PREFIX + name.lower())
                print(f"{label} title: {rss / 1024:.1f} MiB resident ({rss / rest_rss:.2f}x rest), "
                      f"{cpu:.1f} % of a core hovered, press acted after "
                      f"{'never' if latency is None else f'{latency:.2f} s'}, tooltip {extent}")
                self.session.move(640, 300)
                p.stop()
                self.wait_for_tiles(one, [None], 2 * POLL + 4.0, "the tile to go")
                self.assertLessEqual(rss, 2 * rest_rss)
                self.assertIsNotNone(latency, "the press never reached the player")
                self.assertLess(latency, 1.0)
        self.assert_program_alive()


class HungPlayers(HostileCase):
    def presses_beside(self, label, hung_tiles, *hung_args):
        """Presses on a good player's tile beside hung ones; `hung_tiles` is how many tiles the hung
        ones show (they all run from one executable: at most one). The good one sorts first."""
        self.start(settings="language=en\nsort=name\n", demo=False)
        n = 1 + hung_tiles
        one_expanded = geo.bottom_dock(n, 1.0)
        self.player("hung", *hung_args)
        good = PREFIX + "goodplayer"
        self.player("goodplayer", "--title", "Good Player")
        started = time.monotonic()
        # Waited for long enough to measure a program that reads the hung players one by one.
        self.wait_for_tiles(geo.bottom_dock(n, 0.0), ["audio"] * n, 40, "the good player's tile")
        shown = time.monotonic() - started
        cx, cy = one_expanded.slot_centre(0)
        self.session.move(cx, cy)
        self.wait_for_tiles(one_expanded, ["audio"] * n, 3, "the dock expanding")
        latencies = []
        # A hand presses at any moment, not right after a poll: a little wait of its own first.
        pauses = random.Random(18)
        for expected in ("paused", "audio", "paused", "audio", "paused", "audio"):
            time.sleep(pauses.uniform(0.0, 2.0))
            latencies.append(self.press_and_time(cx, cy, good, timeout=15.0))
            self.wait_for_tiles(one_expanded, [expected] + ["audio"] * hung_tiles, 30,
                                f"the {expected} tile")
        acted = [t for t in latencies if t is not None]
        print(f"{label}: tile after {shown:.1f} s, presses acted after "
              + ", ".join("never" if t is None else f"{t:.2f}" for t in latencies) + " s")
        # The first poll, hung players and all, ends within its deadline.
        self.assertLess(shown, 2 * POLL + 1.5)
        self.assertEqual(len(acted), len(latencies))
        self.assertLess(max(acted), 1.0)
        self.assert_program_alive()

    def test_twenty_names_that_never_reply(self):
        self.presses_beside("20 names never reply", 0, "--mode", "never-reply", "--count", "20")

    def test_five_players_whose_metadata_read_hangs(self):
        # Their status answers, so they show; only the metadata read hangs.
        self.presses_beside("5 hung metadata", 1, "--mode", "hang-metadata", "--count", "5")


class BlinkingPlayer(HostileCase):
    PLAYERS = ["bplayer", "cplayer", "dplayer"]

    def tiles_now(self):
        """How many tiles the screen shows now, read from the dock body's width, collapsed or
        expanded; None while it is between sizes."""
        shot = self.session.shot("blink")
        for expand in (0.0, 1.0):
            for n in range(1, 6):
                dock = geo.bottom_dock(n, expand)
                e = row_extent(shot, dock.y + dock.height // 2, 0, self.session.width)
                if e and abs(e[0] - dock.x) <= 2 and abs(e[1] - (dock.x + dock.width - 1)) <= 2:
                    return n
        return None

    def test_presses_on_the_other_tiles_act_while_a_player_blinks(self):
        # Name order: a press that pauses a player leaves it where it was.
        self.start(settings="language=en\nsort=name\n", demo=False)
        for label in self.PLAYERS:
            self.player(label, "--title", label)
        self.wait_for_tiles(geo.bottom_dock(3, 0.0), ["audio"] * 3, 10, "three tiles")
        # Its name sorts first, so when it shows, its tile comes before the others.
        self.player("ablinker", "--mode", "blink", "--blink-hz", "20")
        wait_for(lambda: self.tiles_now() == 4, 10, "the blinking player's tile")
        acted = 0
        presses = 0
        latencies = []
        for round_ in range(4):
            for i, label in enumerate(self.PLAYERS):
                # As a hand does it: away from the dock, look, move onto the tile, press a moment later.
                self.session.move(640, 300)
                time.sleep(0.5)
                n = wait_for(self.tiles_now, 3, "the dock at rest")
                self.session.move(*geo.bottom_dock(n, 0.0).slot_centre(i + n - len(self.PLAYERS)))
                time.sleep(0.6)
                # Expanded under the pointer: aim again at the tile where it is now.
                n = wait_for(self.tiles_now, 3, "the expanded dock")
                target = geo.bottom_dock(n, 1.0).slot_centre(i + n - len(self.PLAYERS))
                self.session.move(*target)
                time.sleep(0.3)
                presses += 1
                t = self.press_and_time(*target, PREFIX + label, timeout=2.0)
                latencies.append(t)
                acted += t is not None
        print(f"blinking player: {acted} of {presses} presses on the other tiles acted; after "
              + ", ".join("never" if t is None else f"{t:.2f}" for t in latencies) + " s")
        self.assertEqual(acted, presses)
        self.assert_program_alive()


if __name__ == "__main__":
    import unittest
    unittest.main()
