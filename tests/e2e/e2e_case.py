"""The base of every end-to-end test: a fresh DesktopSession ended by the test's cleanup."""

import os
import unittest

from desktop_session import DesktopSession, wait_for
import dock_geometry as geo


class EndToEndCase(unittest.TestCase):
    def setUp(self):
        artifacts = os.environ.get("VELORA_E2E_ARTIFACTS", "/tmp/velora-e2e")
        self.session = DesktopSession(self.id(), artifacts)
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
