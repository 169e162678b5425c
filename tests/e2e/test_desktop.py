"""The desktop half under Xvfb: the demonstration dock, hover, tooltip, the dock's menu, dragging to
an edge, the Chinese texts, two monitors and the StatusNotifierItem tray."""

import os
import re
import stat
import subprocess
import time

import dock_geometry as geo
from desktop_session import wait_for
from e2e_case import EndToEndCase, also_with_window_manager

DEMO_STATES = ["video", "audio", "paused"]  # coral, cyan, amber

DEFAULT_FILE = ("# Velora Media Control settings\n"
                "opacity=92\n"
                "orientation=horizontal\n"
                "sort=playback\n"
                "screen_only=0\n")


def row_extent(image, y, x0, x1):
    """First and last x in [x0, x1) on row y whose pixel is not black (the window's transparent
    parts are black without a compositor)."""
    xs = [x for x in range(x0, x1) if max(image.px(x, y)) > 6]
    return (xs[0], xs[-1]) if xs else None


def tooltip_card_x(slot_centre_x, title, second):
    """The visible tooltip card's left and right edges for a tile tooltip of these two lines."""
    def width(text, wide, upper, other):
        return sum(wide if ord(c) > 0x10FF else upper if (c.isascii() and (c.isupper() or c.isdigit()))
                   else other for c in text)
    w = max(width(title, 13.176, 7.808, 6.832), width(second, 11.34, 6.72, 5.88)) + 24
    w = min(max(w, 96), 280)
    return slot_centre_x - w / 2, slot_centre_x + w / 2


class DemoDock(EndToEndCase):
    @also_with_window_manager
    def test_tiles_collapse_expand_and_tooltip_follows_the_hovered_tile(self):
        self.start()
        collapsed = geo.bottom_dock(3, 0.0)
        image = self.wait_for_tiles(collapsed, DEMO_STATES, 10, "the collapsed demo dock")
        # Bottom-centre: nothing drawn left and right of the body.
        self.assertEqual(image.px(collapsed.x - 12, collapsed.y + 20), (0, 0, 0))
        self.assertEqual(image.px(collapsed.x + collapsed.width + 12, collapsed.y + 20), (0, 0, 0))

        expanded = geo.bottom_dock(3, 1.0)
        texts = [("星际穿越 · 官方预告片", "YouTube · Microsoft Edge"),
                 ("Cornfield Chase", "Hans Zimmer · Spotify"),
                 ("The Matrix (1999)", "本地视频 · VLC media player")]
        card_top, card_bottom = expanded.y - 10 - 48, expanded.y - 10
        for i in (1, 0, 2):
            cx, cy = expanded.slot_centre(i)
            self.session.move(cx, cy)
            self.wait_for_tiles(expanded, DEMO_STATES, 5, "the expanded dock")
            left, right = tooltip_card_x(cx, *texts[i])

            def tooltip_there():
                shot = self.session.shot(f"tooltip{i}")
                extent = row_extent(shot, (card_top + card_bottom) // 2, 0, self.session.width)
                if extent and abs(extent[0] - left) <= 3 and abs(extent[1] - right) <= 3:
                    return shot
                return None
            shot = wait_for(tooltip_there, 3, f"the tooltip card above tile {i} at x {left:.0f}..{right:.0f}",
                            interval=0.1)
            # The arrow points down at the hovered tile, just above the body.
            self.assertTrue(geo.is_card(shot.px(cx, card_bottom + 3)), shot.px(cx, card_bottom + 3))
            self.assertTrue(any(geo.is_light_text(shot.px(x, card_top + 16)) for x in range(int(left), int(right))),
                            "the tooltip has no title text")

        self.session.move(640, 200)
        self.wait_for_tiles(collapsed, DEMO_STATES, 5, "the dock collapsing once the pointer left")
        image = self.session.shot("no-tooltip")
        self.assertIsNone(row_extent(image, (card_top + card_bottom) // 2, 0, self.session.width))


class DockMenu(EndToEndCase):
    def open_menu(self):
        expanded = geo.bottom_dock(3, 1.0)
        self.session.move(*expanded.slot_centre(1))
        self.wait_for_tiles(expanded, DEMO_STATES, 10, "the expanded dock")
        body_point = (640, expanded.y + expanded.height - 6)  # the padding below the tiles
        self.session.press(*body_point, button=3)
        # The menu opens with its bottom-left corner at the pointer.
        wait_for(lambda: geo.is_card(self.session.shot("menu").px(body_point[0] + 30, body_point[1] - 100)),
                 5, "the dock's menu")
        return body_point

    @also_with_window_manager
    def test_close_from_the_dock_menu_ends_the_program_and_writes_the_settings(self):
        # A file in lenient form comes back in the program's own form.
        app = self.start(settings="# mine\nOPACITY = 20\nSORT = state\nlanguage = EN-GB\nbogus line\n")
        x, y = self.open_menu()
        # Rows of 30 units, 6 units of padding: Close is the last row, its middle 21 above the bottom.
        self.session.move(x + 40, y - 60)
        self.session.press(x + 40, y - 21)
        wait_for(lambda: not app.alive(), 5, "the program to end after Close")
        self.assertEqual(app.popen.returncode, 0, app.log())
        self.assertEqual(self.session.read_settings(),
                         "# Velora Media Control settings\nopacity=30\norientation=horizontal\nsort=playback\n"
                         "screen_only=0\nlanguage=en\n")

    def test_sigterm_while_the_menu_is_open_still_ends_in_order(self):
        app = self.start(settings="language=en\nsort=name\n")
        self.open_menu()
        self.assertEqual(app.stop(), 0, app.log())
        self.assertEqual(self.session.read_settings(),
                         DEFAULT_FILE.replace("sort=playback", "sort=name") + "language=en\n")

    @also_with_window_manager
    def test_escape_dismisses_the_menu_and_the_dock_keeps_working(self):
        self.start()
        x, y = self.open_menu()
        self.session.run(["xdotool", "key", "Escape"])
        wait_for(lambda: not geo.is_card(self.session.shot("menu-gone").px(x + 30, y - 100)), 5,
                 "the menu to close on Escape")
        self.session.move(640, 200)
        self.wait_for_tiles(geo.bottom_dock(3, 0.0), DEMO_STATES, 5, "the dock collapsing after the menu")
        self.assert_program_alive()


class DockDrag(EndToEndCase):
    @also_with_window_manager
    def test_dragging_to_the_left_edge_turns_the_dock_vertical_and_remembers_it(self):
        self.start()
        expanded = geo.bottom_dock(3, 1.0)
        self.session.move(*expanded.slot_centre(1))
        self.wait_for_tiles(expanded, DEMO_STATES, 10, "the expanded dock")
        grab = (640, expanded.y + expanded.height - 6)
        target = (10, 400)
        self.session.drag(grab, target)
        # Held 28 px below the body's centre; the vertical body of 3 tiles is 172 high.
        body_top = target[1] - (grab[1] - (expanded.y + expanded.height // 2)) - 172 // 2
        wait_for(lambda: "place." in (self.session.read_settings() or ""), 5, "the placement in the settings file")
        self.assertEqual(self.session.read_settings(),
                         DEFAULT_FILE + f"language=en\nplace.screen=left,0,{body_top}\n")
        self.wait_for_tiles(geo.left_dock(3, 1.0, body_top), DEMO_STATES, 5, "the vertical dock at the edge")
        self.session.move(700, 400)
        self.wait_for_tiles(geo.left_dock(3, 0.0, body_top), DEMO_STATES, 5, "the edge dock shrinking")

    def test_a_still_click_on_the_padding_moves_nothing_and_stores_nothing(self):
        self.start(settings="language=en\n")
        expanded = geo.bottom_dock(3, 1.0)
        self.session.move(*expanded.slot_centre(1))
        self.wait_for_tiles(expanded, DEMO_STATES, 10, "the expanded dock")
        # Down and up a few pixels apart, as a hand does: within the drag threshold (8 px here).
        grab = (640, expanded.y + expanded.height - 6)
        self.session.drag(grab, (grab[0] + 3, grab[1] - 2), steps=2)
        time.sleep(1.0)
        self.assertEqual(self.session.read_settings(), "language=en\n")
        self.wait_for_tiles(expanded, DEMO_STATES, 3, "the dock where it was")
        # It still follows its contents: without a stored place it stays centred at the bottom.
        self.session.move(640, 200)
        self.wait_for_tiles(geo.bottom_dock(3, 0.0), DEMO_STATES, 5, "the dock collapsing in place")

    @also_with_window_manager
    def test_a_remembered_left_placement_is_restored_at_start(self):
        self.start(settings="language=en\nplace.screen=left,0,100\n")
        self.wait_for_tiles(geo.left_dock(3, 0.0, 100), DEMO_STATES, 10, "the vertical dock from the file")


class WorkArea(EndToEndCase):
    # A panel's reservation at the bottom edge, as _NET_WM_STRUT_PARTIAL gives it (left, right, top,
    # bottom, then the start and end of each along its edge).
    PANEL = "0,0,0,40,0,0,0,0,0,0,0,1279"

    @also_with_window_manager
    def test_the_dock_sits_above_a_panel_reserving_the_bottom_edge(self):
        s = self.session
        self.start()
        self.wait_for_tiles(geo.bottom_dock(3, 0.0), DEMO_STATES, 10, "the dock at the bottom edge")
        s.spawn("panel", ["xlogo", "-geometry", "1280x40+0+760"])
        panel = wait_for(lambda: s.run(["xdotool", "search", "--onlyvisible", "--class", "xlogo"],
                                       check=False).stdout.split(), 10, "the panel window")[0]
        # Only a window manager turns reservations into the work area; on a bare server the dock
        # keeps the screen's edge.
        bottom = 760 if s.window_manager else 800
        cases = [
            ("reserved", ["-f", "_NET_WM_STRUT_PARTIAL", "32c", "-set", "_NET_WM_STRUT_PARTIAL", self.PANEL], bottom),
            ("released", ["-remove", "_NET_WM_STRUT_PARTIAL"], 800),
        ]
        for name, xprop, edge in cases:
            with self.subTest(case=name):
                s.run(["xprop", "-id", panel, *xprop])
                # The panel window itself may cover the old place: find the dock by its tiles.
                self.wait_for_tiles(geo.bottom_dock(3, 0.0, work=(0, 0, 1280, edge)), DEMO_STATES, 5,
                                    f"the dock with its bottom at y {edge}")


class PerMonitorWorkAreas(EndToEndCase):
    def publish(self, areas, whole):
        """The root properties a manager with per-monitor work areas (mutter) keeps: the areas of
        desktop 0 monitor by monitor, and the single EWMH area, written last as managers do."""
        s = self.session
        s.run(["xprop", "-root", "-f", "_NET_SUPPORTED", "32a", "-set", "_NET_SUPPORTED", "_GTK_WORKAREAS"])
        s.run(["xprop", "-root", "-f", "_GTK_WORKAREAS_D0", "32c", "-set", "_GTK_WORKAREAS_D0",
               ",".join(str(v) for box in areas for v in box)])
        if whole:
            s.run(["xprop", "-root", "-f", "_NET_WORKAREA", "32c", "-set", "_NET_WORKAREA",
                   ",".join(str(v) for v in whole)])

    def test_a_panel_on_one_monitor_leaves_the_other_monitors_dock_at_its_edge(self):
        self.start(width=2560, monitors=[("LEFT", 0, 0, 1280, 800), ("RIGHT", 1280, 0, 1280, 800)])
        cases = [
            # name, per-monitor areas (x, y, w, h), EWMH area or None (unchanged), bottoms of the docks
            ("panel_on_the_left", [(0, 0, 1280, 760), (1280, 0, 1280, 800)], (0, 0, 2560, 760), (760, 800)),
            # Only the per-monitor areas change: the single area stays as it was.
            ("panel_moved_right", [(0, 0, 1280, 800), (1280, 0, 1280, 750)], None, (800, 750)),
        ]
        for name, areas, whole, (left_bottom, right_bottom) in cases:
            with self.subTest(case=name):
                self.publish(areas, whole)
                for work in ((0, 0, 1280, left_bottom), (1280, 0, 2560, right_bottom)):
                    self.wait_for_tiles(geo.bottom_dock(3, 0.0, work=work), DEMO_STATES, 5,
                                        f"the dock at x {work[0]} with its bottom at y {work[3]}")


class Compositing(EndToEndCase):
    COVER = (0xC0, 0x20, 0xC0)

    @also_with_window_manager
    def test_with_a_compositor_the_dock_is_translucent_over_the_windows_behind(self):
        s = self.session
        s.start_x()
        s.spawn("xcompmgr", ["xcompmgr"])
        # A window behind the right half of the dock; the left half is over the bare root.
        colour = "#%02x%02x%02x" % self.COVER
        s.spawn("xlogo", ["xlogo", "-geometry", "640x200+640+600", "-bg", colour, "-fg", colour])
        s.start_bus()
        s.start_pulse()
        s.write_settings("language=en\n")
        s.start_app()
        dock = geo.bottom_dock(3, 0.0)
        left_corner, right_corner = (dock.x, dock.y), (dock.x + dock.width - 1, dock.y)
        self.wait_for_tiles(dock, DEMO_STATES, 10, "the dock")

        # Outside the body's rounded corners the window is fully transparent: what is behind shows.
        def composited():
            shot = s.shot("composited")
            tiles_there = self.tile_states(shot, dock) == DEMO_STATES
            return shot if tiles_there and shot.px(*right_corner) == self.COVER else None
        image = wait_for(composited, 5, "the window behind showing through the dock's corner")
        behind_left, behind_right = image.px(*left_corner), image.px(*right_corner)
        self.assertNotEqual(behind_left, self.COVER)
        # The body is translucent: the same body pixel on either side differs by a share of the
        # difference behind, the same share in every channel (premultiplied pixels, one alpha).
        for y in (dock.y + 3, dock.y + dock.height - 3):
            with self.subTest(row=y - dock.y):
                left, right = image.px(dock.x + 14, y), image.px(dock.x + dock.width - 15, y)
                shares = [(r - l) / (br - bl) for l, r, bl, br in zip(left, right, behind_left, behind_right)
                          if abs(br - bl) >= 32]
                self.assertTrue(shares, (behind_left, behind_right))
                self.assertLessEqual(max(shares) - min(shares), 0.06, (left, right, behind_left, behind_right))
                self.assertTrue(0.03 <= sum(shares) / len(shares) <= 0.5, shares)


class Texts(EndToEndCase):
    CASES = [
        # language, first-start text width range in pixels (CJK glyphs are about one em each)
        ("zh", 55, 72),
        ("en", 74, 110),
    ]

    def test_empty_dock_text_follows_the_language(self):
        widths = {}
        for language, low, high in self.CASES:
            with self.subTest(language=language):
                if self.session.display is None:
                    self.start(settings=f"language={language}\n", demo=False)
                else:
                    self.session.app.stop()
                    self.session.write_settings(f"language={language}\n")
                    self.session.start_app(demo=False)
                dock = geo.bottom_dock(0, 0.0)
                p = 7

                def text_width():
                    shot = self.session.shot(f"empty-{language}")
                    columns, count = shot.region_ink(dock.x + p, dock.y, dock.width - 2 * p, dock.height,
                                                     lambda px: px[2] >= 70)
                    return (max(columns) - min(columns) + 1) if count > 20 else None
                widths[language] = wait_for(text_width, 10, f"the empty dock's {language} text")
                self.assertGreaterEqual(widths[language], low)
                self.assertLessEqual(widths[language], high)


class TwoMonitors(EndToEndCase):
    @also_with_window_manager
    def test_each_monitor_gets_its_own_dock(self):
        self.start(width=2560, monitors=[("LEFT", 0, 0, 1280, 800), ("RIGHT", 1280, 0, 1280, 800)])
        docks = [geo.bottom_dock(3, 0.0, work=(0, 0, 1280, 800)),
                 geo.bottom_dock(3, 0.0, work=(1280, 0, 2560, 800))]
        for dock in docks:
            self.wait_for_tiles(dock, DEMO_STATES, 10, f"a dock at x {dock.x}")
        # Dragging the right monitor's dock records it under that monitor's name only.
        right = geo.bottom_dock(3, 1.0, work=(1280, 0, 2560, 800))
        self.session.move(*right.slot_centre(1))
        self.wait_for_tiles(right, DEMO_STATES, 5, "the right dock expanded")
        self.session.drag((right.x + right.width // 2, right.y + right.height - 6), (1920, 300))
        wait_for(lambda: "place.RIGHT=none," in (self.session.read_settings() or ""), 5,
                 "the right monitor's placement")
        self.assertNotIn("place.LEFT", self.session.read_settings())
        self.wait_for_tiles(docks[0], DEMO_STATES, 5, "the left dock where it was")


class Tray(EndToEndCase):
    def bus_call(self, service, path, method, *args, reply=False):
        argv = ["dbus-send", "--session", f"--dest={service}", "--type=method_call"]
        if reply:
            argv.append("--print-reply")
        return self.session.run(argv + [path, method, *args]).stdout

    def menu_ids(self, service):
        """Label -> id of the items of the item's dbusmenu."""
        layout = self.bus_call(service, "/MenuBar", "com.canonical.dbusmenu.GetLayout", "int32:0", "int32:-1",
                               "array:string:", reply=True)
        ids = {}
        current = None
        for line in layout.splitlines():
            m = re.match(r"\s*int32 (-?\d+)$", line)
            if m:
                current = int(m.group(1))
            m = re.match(r'\s*(?:variant\s+)?string "(.*)"$', line)
            if m and current is not None and m.group(1) not in ("label", "enabled", "type", "visible",
                                                                  "separator", "children-display"):
                ids.setdefault(m.group(1), current)
        return ids

    def registered_item(self, watcher, app):
        """The bus name of the program's item, from the fake watcher's report of the registration."""
        line = watcher.popen.stdout.readline().decode().strip()
        m = re.match(r"registered (org\.kde\.StatusNotifierItem-(\d+)-\d+) ", line + " ")
        self.assertIsNotNone(m, line)
        self.assertEqual(int(m.group(2)), app.pid)
        return m.group(1)

    def start_with_watcher(self):
        s = self.session
        s.start_x()
        s.start_bus()
        s.start_pulse()
        watcher = s.start_helper("fake_sni_watcher")
        s.write_settings("language=en\n")
        app = s.start_app()
        return app, self.registered_item(watcher, app)

    def dock_visible(self):
        return self.tile_states(self.session.shot("tray"), geo.bottom_dock(3, 0.0)) == DEMO_STATES

    def dock_gone(self):
        image = self.session.shot("tray")
        dock = geo.bottom_dock(3, 0.0)
        return all(image.px(*dock.sample_point(i)) == (0, 0, 0) for i in range(3))

    def test_the_watcher_gets_the_item_and_its_calls_act_like_the_tray(self):
        s = self.session
        s.start_x()
        s.start_bus()
        s.start_pulse()
        watcher = s.start_helper("fake_sni_watcher")
        s.write_settings("language=en\n")
        app = s.start_app()
        service = self.registered_item(watcher, app)
        wait_for(self.dock_visible, 10, "the dock")

        tooltip = self.bus_call(service, "/StatusNotifierItem", "org.freedesktop.DBus.Properties.Get",
                                "string:org.kde.StatusNotifierItem", "string:ToolTip", reply=True)
        self.assertIn("Double-click to show/hide", tooltip)
        ids = self.menu_ids(service)
        for label in ("Hide dock", "Settings", "About", "Exit"):
            self.assertIn(label, ids, ids)

        # The menu's first item hides the docks; a single click shows them again.
        self.bus_call(service, "/MenuBar", "com.canonical.dbusmenu.Event", f"int32:{ids['Hide dock']}",
                      "string:clicked", "variant:int32:0", "uint32:0")
        wait_for(self.dock_gone, 5, "the docks to hide")
        self.assertIn("Show dock", self.menu_ids(service))
        self.bus_call(service, "/StatusNotifierItem", "org.kde.StatusNotifierItem.Activate", "int32:0", "int32:0")
        wait_for(self.dock_visible, 5, "a single click to show the docks")
        # A single click never hides; a double click toggles.
        self.bus_call(service, "/StatusNotifierItem", "org.kde.StatusNotifierItem.Activate", "int32:0", "int32:0")
        time.sleep(1.5)
        self.assertTrue(self.dock_visible(), "a single click hid the docks")
        for _ in range(2):
            self.bus_call(service, "/StatusNotifierItem", "org.kde.StatusNotifierItem.Activate", "int32:0",
                          "int32:0")
        wait_for(self.dock_gone, 5, "a double click to hide the docks")

        # Exit from the tray's menu ends the program through the orderly exit.
        self.bus_call(service, "/MenuBar", "com.canonical.dbusmenu.Event", f"int32:{ids['Exit']}",
                      "string:clicked", "variant:int32:0", "uint32:0")
        wait_for(lambda: not app.alive(), 5, "the program to end after Exit")
        self.assertEqual(app.popen.returncode, 0)
        self.assertEqual(s.read_settings(), DEFAULT_FILE + "language=en\n")

    @also_with_window_manager
    def test_the_dock_stays_above_other_windows_and_on_every_desktop_after_hiding_and_showing(self):
        s = self.session
        _, service = self.start_with_watcher()
        wait_for(self.dock_visible, 10, "the dock")
        ids = self.menu_ids(service)
        # A normal window across the dock's place, a single colour, brought to the front below.
        colour = "#c020c0"
        s.spawn("xlogo", ["xlogo", "-geometry", "600x200+340+640", "-bg", colour, "-fg", colour])
        beside_dock = (380, 700)  # the other window's, left of the dock
        wait_for(lambda: self.session.shot("cover").px(*beside_dock) == (0xC0, 0x20, 0xC0), 10, "the other window")
        no_tiles = [None, None, None]

        for when in ("at start", "after hiding and showing"):
            with self.subTest(when=when):
                if when != "at start":
                    self.bus_call(service, "/MenuBar", "com.canonical.dbusmenu.Event", f"int32:{ids['Hide dock']}",
                                  "string:clicked", "variant:int32:0", "uint32:0")
                    self.wait_for_tiles(geo.bottom_dock(3, 0.0), no_tiles, 5, "the docks to hide")
                    self.bus_call(service, "/StatusNotifierItem", "org.kde.StatusNotifierItem.Activate", "int32:0",
                                  "int32:0")
                    if s.window_manager:
                        # Shown again, the docks take no focus from the window the user works in.
                        wait_for(lambda: self.dock_window_mapped(), 5, "the dock window mapped again")
                        self.assertEqual(s.active_window(), active)
                s.run(["xdotool", "search", "--class", "xlogo",
                       "windowactivate" if s.window_manager else "windowraise"])
                self.wait_for_tiles(geo.bottom_dock(3, 0.0), DEMO_STATES, 5, "the dock over the raised window")
                if not s.window_manager:
                    continue  # desktops and the window manager's own state need one
                active = s.active_window()
                self.assertIsNotNone(active)
                dock_window = s.run(["xdotool", "search", "--class", "velora-media-control"]).stdout.split()[0]
                self.assertIn("_NET_WM_STATE_ABOVE", s.root_property("_NET_WM_STATE", dock_window))
                s.run(["xdotool", "set_desktop", "1"])
                wait_for(lambda: self.session.shot("desktop1").px(*beside_dock) == (0, 0, 0), 5,
                         "the other window to go with its desktop")
                self.wait_for_tiles(geo.bottom_dock(3, 0.0), DEMO_STATES, 5, "the dock on the second desktop")
                s.run(["xdotool", "set_desktop", "0"])

    def dock_window_mapped(self):
        return self.session.run(["xdotool", "search", "--onlyvisible", "--class", "velora-media-control"],
                                check=False).stdout.strip() != ""

    def test_without_any_tray_the_program_still_runs(self):
        self.start(bus=False)
        wait_for(self.dock_visible, 10, "the dock without a session bus")
        self.assert_program_alive()


class Termination(EndToEndCase):
    def test_sigterm_saves_the_settings_on_the_way_out(self):
        app = self.start(settings="language=en\nscreen_only=yes\n")
        wait_for(lambda: self.dock_visible_any(), 10, "the dock")
        self.assertEqual(app.stop(), 0)
        self.assertEqual(self.session.read_settings(), DEFAULT_FILE.replace("screen_only=0", "screen_only=1") + "language=en\n")

    def dock_visible_any(self):
        return self.tile_states(self.session.shot("dock"), geo.bottom_dock(3, 0.0)) == DEMO_STATES


if __name__ == "__main__":
    import unittest
    unittest.main()


class OddSettingsFile(EndToEndCase):
    def folder(self):
        return os.path.dirname(self.session.settings_path())

    def kept_names(self):
        return [n for n in os.listdir(self.folder()) if n.startswith("config.ini.kept-")]

    def run_to_sigterm(self):
        """Starts the program on whatever config.ini the test left, checks that the demonstration
        dock shows (start-up ended) and that SIGTERM ends it cleanly; the defaults are written at
        exit. Without a usable file the first-run language question covers the third tile."""
        app = self.start(settings=None)
        dock = geo.bottom_dock(3, 0.0)
        wait_for(lambda: self.tile_states(self.session.shot("dock"), dock)[:2] == DEMO_STATES[:2], 10,
                 "the demonstration dock")
        self.assertEqual(app.stop(grace=3.0), 0, app.log())
        with open(self.session.settings_path(), encoding="utf-8") as f:
            self.assertTrue(f.read().startswith(DEFAULT_FILE), "the defaults, written at exit")
        self.assertFalse(os.path.islink(self.session.settings_path()), "a file of ours took the name")

    def test_a_link_to_dev_zero_starts_with_defaults_and_stays_a_link_aside(self):
        os.makedirs(self.folder(), exist_ok=True)
        os.symlink("/dev/zero", self.session.settings_path())
        self.run_to_sigterm()
        kept = self.kept_names()
        self.assertEqual(len(kept), 1, os.listdir(self.folder()))
        self.assertEqual(os.readlink(os.path.join(self.folder(), kept[0])), "/dev/zero")

    def test_a_latin_1_file_written_by_hand_is_kept_byte_for_byte(self):
        user = b"# r\xe9glages de caf\xe9\nopacity=55\nsort=name\nlanguage=fr\n"
        os.makedirs(self.folder(), exist_ok=True)
        with open(self.session.settings_path(), "wb") as f:
            f.write(user)
        self.run_to_sigterm()
        kept = self.kept_names()
        self.assertEqual(len(kept), 1, os.listdir(self.folder()))
        with open(os.path.join(self.folder(), kept[0]), "rb") as f:
            self.assertEqual(f.read(), user)

    def test_a_linked_temporary_name_never_writes_the_file_it_points_to(self):
        # An older save's temporary name, and one of today's pattern, made links to a user's file.
        os.makedirs(self.folder(), exist_ok=True)
        notes = os.path.join(self.session.home, "notes.txt")
        with open(notes, "w", encoding="utf-8") as f:
            f.write("the user's own notes\n")
        links = [os.path.join(self.folder(), n) for n in ("config.ini.tmp", "config.ini.0000000000000000.tmp")]
        for link in links:
            os.symlink(notes, link)
        self.session.write_settings("language=en\n")
        self.run_to_sigterm()
        with open(notes, encoding="utf-8") as f:
            self.assertEqual(f.read(), "the user's own notes\n")
        for link in links:
            self.assertEqual(os.readlink(link), notes, "the link was left as it was")

    def test_a_fifo_for_config_ini_neither_hangs_start_up_nor_sigterm(self):
        s = self.session
        os.makedirs(os.path.dirname(s.settings_path()), exist_ok=True)
        os.mkfifo(s.settings_path())
        app = self.start(settings=None)
        time.sleep(3.0)
        self.assert_program_alive()
        # SIGTERM is read only by the main loop: a clean exit within the grace means start-up ended.
        self.assertEqual(app.stop(grace=3.0), 0, app.log())
        with open(s.settings_path(), encoding="utf-8") as f:
            self.assertTrue(f.read().startswith(DEFAULT_FILE), "the defaults, written at exit")
        # The FIFO went aside, whole, and a regular file took its place.
        folder = os.path.dirname(s.settings_path())
        kept = [n for n in os.listdir(folder) if n.startswith("config.ini.kept-")]
        self.assertEqual(len(kept), 1, os.listdir(folder))
        self.assertTrue(stat.S_ISFIFO(os.lstat(os.path.join(folder, kept[0])).st_mode))
