"""Recovery without restarting the program: a sound server that stops answering and goes on, the
session bus killed and started again at the same address, the tray's watcher restarted, and the
monitors changed in the middle of a dock drag and with the settings panel open."""

import os
import re
import select
import signal
import time

import dock_geometry as geo
from desktop_session import wait_for
from e2e_case import EndToEndCase, also_with_window_manager
from test_desktop import DEMO_STATES

POLL = 0.9              # the monitor's poll period
# What one poll may spend on a sound server that accepts but never answers: the connection's
# bound (1.5 s) or one operation's (1 s), whichever the poll runs into.
STOPPED_SERVER_COST = 1.5
TRAY_RETRY = 2.0        # how often the tray item tries a bus that went away
TITLE = "Velora Recovery Tone"
ONE = geo.bottom_dock(1, 0.0)
ONE_EXPANDED = geo.bottom_dock(1, 1.0)
TWO = geo.bottom_dock(2, 0.0)
EMPTY = [None]


def read_line(process, timeout, what):
    """The helper's next line on its standard output, waiting at most `timeout` seconds."""
    ready, _, _ = select.select([process.popen.stdout], [], [], timeout)
    if not ready:
        raise AssertionError(f"gave up after {timeout:.1f} s waiting for {what}")
    return process.popen.stdout.readline().decode().strip()


def registered_service(line, pid):
    m = re.match(r"registered (org\.kde\.StatusNotifierItem-(\d+)-\d+) ", line + " ")
    if m is None or int(m.group(2)) != pid:
        raise AssertionError(f"not the program's item: {line!r}")
    return m.group(1)


class HungSoundServer(EndToEndCase):
    def test_a_stopped_sound_server_holds_up_neither_the_dock_nor_the_players(self):
        s = self.session
        self.start(demo=False)
        s.start_paplay_loop()
        # mpv plays to no sound server here, so that it keeps answering while the server is stopped.
        s.start_mpv(TITLE, audio_output="null")
        wait_for(lambda: s.playerctl_status() == "Playing", 10, "mpv to play")
        self.wait_for_tiles(TWO, ["audio", "nonmedia"], 3 * POLL + 2.0, "the player's and paplay's tiles")

        os.kill(s.pulse.pid, signal.SIGSTOP)
        self.addCleanup(lambda: s.pulse.alive() and os.kill(s.pulse.pid, signal.SIGCONT))
        stopped = time.monotonic()
        # Polls go on: the sound-only entry goes with the server's answers, the player stays.
        self.wait_for_tiles(ONE, ["audio"], 2 * (POLL + STOPPED_SERVER_COST) + 1.0,
                            "the slate tile to go while the server is stopped")
        gone = time.monotonic() - stopped

        # The UI thread draws on: the dock grows under the pointer.
        cx, cy = ONE_EXPANDED.slot_centre(0)
        s.move(cx, cy)
        self.wait_for_tiles(ONE_EXPANDED, ["audio"], 3, "the dock expanding while the server is stopped")

        # Commands still reach the player, and the next polls show what they did.
        times = {}
        for status, tile in (("Paused", "paused"), ("Playing", "audio")):
            pressed = time.monotonic()
            s.press(cx, cy)
            wait_for(lambda: s.playerctl_status() == status, 3, f"mpv {status} while the server is stopped")
            self.wait_for_tiles(ONE_EXPANDED, [tile], POLL + STOPPED_SERVER_COST + 1.5, f"the {tile} tile")
            times[status] = time.monotonic() - pressed

        os.kill(s.pulse.pid, signal.SIGCONT)
        resumed = time.monotonic()
        s.move(640, 300)
        self.wait_for_tiles(TWO, ["audio", "nonmedia"], 3 * POLL + 2 * STOPPED_SERVER_COST + 2.0,
                            "paplay's tile after the server went on")
        print(f"slate tile gone {gone:.1f} s after the stop; paused tile {times['Paused']:.1f} s, playing tile "
              f"{times['Playing']:.1f} s after the press; paplay back {time.monotonic() - resumed:.1f} s after "
              f"the server went on")
        self.assert_program_alive()


class SessionBus(EndToEndCase):
    def item_tooltip(self, service):
        return self.session.run(["dbus-send", "--session", f"--dest={service}", "--type=method_call",
                                 "--print-reply", "/StatusNotifierItem", "org.freedesktop.DBus.Properties.Get",
                                 "string:org.kde.StatusNotifierItem", "string:ToolTip"]).stdout

    def test_players_and_the_tray_item_come_back_on_a_new_bus(self):
        s = self.session
        s.start_x()
        s.start_bus()
        s.start_pulse()
        watcher = s.start_helper("fake_sni_watcher")
        s.write_settings("language=en\n")
        app = s.start_app(demo=False)
        registered_service(read_line(watcher, 10, "the item's registration"), app.pid)
        mpv = s.start_mpv(TITLE, audio_output="null")
        wait_for(lambda: s.playerctl_status() == "Playing", 10, "mpv to play")
        self.wait_for_tiles(ONE, ["audio"], 2 * POLL + 1.0, "the mpv tile")

        # The bus goes, and with it every client's connection; mpv does not reconnect, so it goes too.
        s.bus.stop(signal.SIGKILL)
        mpv.stop()
        watcher.stop()
        self.wait_for_tiles(ONE, EMPTY, 2 * POLL + 1.0, "the tile to go with the bus")

        s.start_bus()
        restarted = time.monotonic()
        watcher = s.start_helper("fake_sni_watcher")
        service = registered_service(read_line(watcher, TRAY_RETRY + 3.0, "the item on the new bus"), app.pid)
        registered_after = time.monotonic() - restarted
        self.assertIn("Double-click to show/hide", self.item_tooltip(service))

        s.start_mpv(TITLE, audio_output="null")
        wait_for(lambda: s.playerctl_status() == "Playing", 10, "the new mpv to play")
        self.wait_for_tiles(ONE, ["audio"], 2 * POLL + 1.0, "the new mpv's tile")
        cx, cy = ONE_EXPANDED.slot_centre(0)
        s.move(cx, cy)
        self.wait_for_tiles(ONE_EXPANDED, ["audio"], 3, "the dock expanding")
        s.press(cx, cy)
        wait_for(lambda: s.playerctl_status() == "Paused", 3, "the new mpv to pause from the tile")
        self.wait_for_tiles(ONE_EXPANDED, ["paused"], POLL + 1.0, "the amber tile")
        print(f"item registered on the new bus {registered_after:.1f} s after it started")
        self.assert_program_alive()

    def test_a_restarted_watcher_gets_the_item_again(self):
        s = self.session
        s.start_x()
        s.start_bus()
        watcher = s.start_helper("fake_sni_watcher")
        s.write_settings("language=en\n")
        app = s.start_app()
        first = registered_service(read_line(watcher, 10, "the item's registration"), app.pid)
        for restart in range(2):
            with self.subTest(restart=restart):
                watcher.stop()
                watcher = s.start_helper("fake_sni_watcher")
                again = registered_service(read_line(watcher, 5, "the item registering again"), app.pid)
                # The same item on the same connection: the panel shows the icon it had.
                self.assertEqual(again, first)
                self.assertIn("Double-click to show/hide", self.item_tooltip(again))
        self.assert_program_alive()


class MonitorsChanged(EndToEndCase):
    LEFT = (0, 0, 1280, 800)
    RIGHT = (1280, 0, 2560, 800)

    def set_monitor(self, name, work, output):
        left, top, right, bottom = work
        w, h = right - left, bottom - top
        # One request removes the monitor and the next brings it back with the new shape, so the
        # program may see the display set either way in between.
        self.session.run(["xrandr", "--delmonitor", name])
        self.session.run(["xrandr", "--setmonitor", name, f"{w}/{w // 4}x{h}/{h // 4}+{left}+{top}", output])

    def docks_shown(self, works):
        image = self.session.shot("docks")
        return all(self.tile_states(image, geo.bottom_dock(3, 0.0, work=w)) == DEMO_STATES for w in works)

    def settings_panel_shown(self, dock):
        """The settings panel's card above the middle of `dock`."""
        middle = dock.x + dock.width // 2
        _, count = self.session.shot("panel").region_ink(middle - 140, dock.y - 300, 280, 280, geo.is_card)
        return count > 280 * 280 // 2

    @also_with_window_manager
    def test_a_drag_and_the_settings_panel_end_with_their_dock_and_the_new_docks_work(self):
        s = self.session
        self.start(width=2560, monitors=[("LEFT", *self.LEFT[:2], 1280, 800), ("RIGHT", *self.RIGHT[:2], 1280, 800)])
        wait_for(lambda: self.docks_shown([self.LEFT, self.RIGHT]), 10, "a dock on each monitor")

        # A drag of the right dock, with the right monitor made shorter half way.
        right = geo.bottom_dock(3, 1.0, work=self.RIGHT)
        s.move(*right.slot_centre(1))
        self.wait_for_tiles(right, DEMO_STATES, 5, "the right dock expanded")
        grab = (right.x + right.width // 2, right.y + right.height - 6)
        s.move(*grab)
        s.run(["xdotool", "mousedown", "1"])
        for i in range(1, 7):
            s.move(grab[0] + 40 * i, grab[1] - 50 * i)
            time.sleep(0.05)
        wait_for(lambda: self.tile_states(s.shot("dragged"), right) != DEMO_STATES, 3, "the dock to follow the drag")
        shorter = (1280, 0, 2560, 600)
        self.set_monitor("RIGHT", shorter, "none")
        for i in range(7, 12):
            s.move(grab[0] + 40 * i, grab[1] - 30 * i)
            time.sleep(0.05)
        s.run(["xdotool", "mouseup", "1"])
        s.move(640, 300)
        # The drag ended with its dock: the new one sits where the new monitor puts it, nothing
        # remembered.
        wait_for(lambda: self.docks_shown([self.LEFT, shorter]), 5, "the docks of the new monitors")
        self.assertNotIn("place.", s.read_settings() or "")

        # The settings panel open on the left dock, and the left monitor changed under it.
        left = geo.bottom_dock(3, 1.0, work=self.LEFT)
        s.move(*left.slot_centre(1))
        self.wait_for_tiles(left, DEMO_STATES, 5, "the left dock expanded")
        body = (left.x + left.width // 2, left.y + left.height - 6)
        s.press(*body, button=3)
        wait_for(lambda: geo.is_card(s.shot("menu").px(body[0] + 30, body[1] - 100)), 5, "the dock's menu")
        # The menu's rows from its bottom edge at the pointer: Close 21 up, Settings 150 up.
        s.move(body[0] + 40, body[1] - 120)
        s.press(body[0] + 40, body[1] - 150)
        wait_for(lambda: self.settings_panel_shown(left), 5, "the settings panel")
        lower = (0, 0, 1280, 700)
        self.set_monitor("LEFT", lower, "screen")
        s.move(640, 200)
        wait_for(lambda: self.docks_shown([lower, shorter]), 5, "the docks after the second change")
        for dock in (left, geo.bottom_dock(3, 1.0, work=lower)):
            self.assertFalse(self.settings_panel_shown(dock), "the panel outlived its dock")
        self.assertNotIn("place.", s.read_settings() or "")

        # The new dock takes hover and drags as any other, and its placement is remembered.
        left = geo.bottom_dock(3, 1.0, work=lower)
        s.move(*left.slot_centre(1))
        self.wait_for_tiles(left, DEMO_STATES, 5, "the new left dock expanding")
        s.drag((left.x + left.width // 2, left.y + left.height - 6), (640, 300))
        wait_for(lambda: "place.LEFT=none," in (s.read_settings() or ""), 5, "the left monitor's placement")
        self.assert_program_alive()


if __name__ == "__main__":
    import unittest
    unittest.main()
