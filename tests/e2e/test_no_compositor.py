"""The dock on an X server without a compositing manager: its windows are cut to their rounded
outline, so that the corners show what is behind instead of black, and that follows a compositing
manager starting and stopping while the program runs."""

import re

import dock_geometry as geo
from desktop_session import wait_for
from e2e_case import EndToEndCase, also_with_window_manager
from test_desktop import DEMO_STATES


class ShapedCorners(EndToEndCase):
    COVER = (0xC0, 0x20, 0xC0)

    def dock_window(self):
        r = self.session.run(["xdotool", "search", "--onlyvisible", "--classname", "velora-media-control"],
                             check=False)
        ids = r.stdout.split()
        return ids[0] if ids else None

    def shape_extents(self, window):
        """The window's bounding shape as (width, height, x, y), or None when it has none."""
        text = self.session.run(["xwininfo", "-shape", "-id", window]).stdout
        m = re.search(r"Window shape extents:\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)", text)
        if m:
            return tuple(int(v) for v in m.groups())
        self.assertIn("No window shape defined", text)
        return None

    @also_with_window_manager
    def test_the_corners_show_the_window_behind_with_or_without_a_compositor(self):
        s = self.session
        s.start_x()
        # A window behind the dock's right half; the left half is over the bare (black) root.
        colour = "#%02x%02x%02x" % self.COVER
        s.spawn("xlogo", ["xlogo", "-geometry", "640x200+640+600", "-bg", colour, "-fg", colour])
        s.start_bus()
        s.start_pulse()
        s.write_settings("language=en\n")
        s.start_app()
        dock = geo.bottom_dock(3, 0.0)
        right_corner = (dock.x + dock.width - 1, dock.y)
        window = wait_for(self.dock_window, 10, "the dock window")

        def corner_shows_cover(label):
            shot = s.shot(label)
            return shot if self.tile_states(shot, dock) == DEMO_STATES and shot.px(*right_corner) == self.COVER \
                else None

        # No compositor: the window is cut to the body (the transparent margin around it is gone too).
        image = wait_for(lambda: corner_shows_cover("shaped"), 10, "the window behind in the dock's corner")
        seen = {}

        def shaped_to_the_body():
            seen["extents"] = self.shape_extents(window)
            return seen["extents"] and abs(seen["extents"][0] - dock.width) <= 2 and \
                abs(seen["extents"][1] - dock.height) <= 2
        try:
            wait_for(shaped_to_the_body, 5, f"a shape of the body's size {dock.width}x{dock.height}")
        except AssertionError as e:
            raise AssertionError(f"{e}; the window's shape: {seen.get('extents')}") from None
        # The body itself still shows, opaque-looking, just inside the corner's curve.
        self.assertNotEqual(image.px(dock.x + dock.width - 15, dock.y + 3), self.COVER)

        compositor = s.spawn("xcompmgr", ["xcompmgr"])
        wait_for(lambda: self.shape_extents(window) is None, 5, "the shape to go when a compositor starts")
        wait_for(lambda: corner_shows_cover("composited"), 5, "the corner blended by the compositor")

        compositor.stop()
        wait_for(lambda: self.shape_extents(window) is not None, 5, "the shape to come back with the compositor gone")
        wait_for(lambda: corner_shows_cover("shaped-again"), 5, "the corner cut again")
        self.assert_program_alive()

    def test_a_faded_idle_dock_keeps_its_outline(self):
        # Idle opacity fades every pixel alike; the outline must not follow the fade away.
        s = self.session
        self.start(settings="language=en\nopacity=30\n")
        dock = geo.bottom_dock(3, 0.0)
        window = wait_for(self.dock_window, 10, "the dock window")
        wait_for(lambda: self.shape_extents(window) is not None, 10, "a shape")
        s.move(640, 200)
        extents = wait_for(lambda: (lambda e: e if e and abs(e[0] - dock.width) <= 2 else None)(
            self.shape_extents(window)), 5, "the shape of the collapsed body")
        self.assertLessEqual(abs(extents[1] - dock.height), 2, extents)
