"""The base of every end-to-end test: a fresh DesktopSession ended by the test's cleanup.

The driver runs the tests marked `also_with_window_manager` a second time with VELORA_E2E_WM naming
a window manager, which then manages the test's display from the start."""

import os
import unittest

from desktop_session import DesktopSession, wait_for
import dock_geometry as geo


WINDOW_MANAGER = os.environ.get("VELORA_E2E_WM") or None


def also_with_window_manager(test):
    """Marks a test whose behaviour a window manager could change (placement, stacking, focus,
    grabs, work areas): the driver runs it once more under one."""
    test.also_with_window_manager = True
    return test


def runs_with_window_manager(test_case):
    method = getattr(test_case, test_case.id().rsplit(".", 1)[-1], None)
    return getattr(method, "also_with_window_manager", False)


def slow(test):
    """Marks a test that takes far longer than most (a web browser starting): the driver starts it
    among the first, so that it runs beside the quick ones instead of after them."""
    test.slow = True
    return test


def is_slow(test_case):
    method = getattr(test_case, test_case.id().rsplit(".", 1)[-1], None)
    return getattr(method, "slow", False)


class EndToEndCase(unittest.TestCase):
    def setUp(self):
        artifacts = os.environ.get("VELORA_E2E_ARTIFACTS", "/tmp/velora-e2e")
        name = self.id() + (f"-{WINDOW_MANAGER}" if WINDOW_MANAGER else "")
        self.session = DesktopSession(name, artifacts, window_manager=WINDOW_MANAGER)
        self.addCleanup(self.session.close)

    def start(self, settings="language=en\n", demo=True, bus=True, pulse=True, monitors=None, width=1280):
        s = self.session
        s.start_x(width=width, monitors=monitors)
        if bus:
            s.start_bus()
        if pulse:
            s.start_pulse()
        if settings is not None:
            s.write_settings(settings)
        return s.start_app(demo=demo)

    def tile_states(self, image, dock):
        return [geo.classify_tile(image.px(*dock.sample_point(i))) for i in range(len(dock.slots))]

    def wait_for_tiles(self, dock, states, timeout, what=None):
        """Waits until the screen shows `dock` with tiles of `states`; returns the screenshot."""
        last = {}

        def shows():
            image = self.session.shot("tiles")
            last["states"] = self.tile_states(image, dock)
            return image if last["states"] == list(states) else None
        try:
            return wait_for(shows, timeout, what or f"tiles {states}", interval=0.1)
        except AssertionError as e:
            raise AssertionError(f"{e}; the screen showed {last.get('states')}") from None

    def assert_program_alive(self):
        app = self.session.app
        self.assertTrue(app.alive(), f"the program ended: {app.log()}")
