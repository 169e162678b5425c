"""A new user's first minutes: scripts/demo says what it does at each step, shows the build's
progress as a figure, and ends with the demonstration dock on the screen; the Linux program answers
--help and --version without a display."""

import os
import subprocess
import unittest

from desktop_session import BUILD, PROGRAM, ROOT, wait_for
from e2e_case import EndToEndCase
from test_desktop import DEMO_STATES
import dock_geometry as geo

PROGRESS = os.path.join(ROOT, "scripts", "build-progress")

MAKE_OUTPUT = """[  2%] Building CXX object src/CMakeFiles/velora_text.dir/text/utf.cpp.o
[  5%] Building CXX object src/CMakeFiles/velora_text.dir/text/case.cpp.o
[  3%] Building CXX object src/CMakeFiles/velora_config.dir/config/settings.cpp.o
[ 12%] Linking CXX static library libvelora_text.a
[ 47%] Built target velora_media
warning: something the compiler said
[ 51%] Building CXX object src/CMakeFiles/velora_ui.dir/ui/frame_step.cpp.o
[100%] Built target velora-media-control
"""

NINJA_OUTPUT = """[1/8] Building CXX object a.o
[2/8] Building CXX object b.o
[3/8] Building CXX object c.o
[8/8] Linking CXX executable velora-media-control
"""


class BuildProgress(unittest.TestCase):
    CASES = [
        # name, the build's output, the figures shown (one line each at every new tenth)
        ("make", MAKE_OUTPUT, ["2%", "12%", "47%", "51%", "100%"]),
        ("ninja", NINJA_OUTPUT, ["12%", "25%", "37%", "100%"]),
        ("nothing to build", "", []),
    ]

    def test_the_figure_grows_at_every_tenth_and_the_log_keeps_everything(self):
        for name, output, figures in self.CASES:
            with self.subTest(case=name):
                log = os.path.join(os.environ.get("VELORA_E2E_ARTIFACTS", "/tmp"), f"progress-{name}.log")
                r = subprocess.run([PROGRESS, log], input=output, capture_output=True, text=True, timeout=10)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual([line.split(": ")[1] for line in r.stdout.splitlines()], figures, r.stdout)
                with open(log, encoding="utf-8") as f:
                    self.assertEqual(f.read(), output)
                os.unlink(log)


class InformationalOptions(unittest.TestCase):
    def test_help_and_version_answer_without_a_display(self):
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        for option, starts in (("--help", "Usage: velora-media-control [--demo]\n"),
                               ("--version", "velora-media-control ")):
            with self.subTest(option=option):
                r = subprocess.run([PROGRAM, option], env=env, capture_output=True, text=True, timeout=10)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertTrue(r.stdout.startswith(starts), r.stdout)
                self.assertEqual(r.stderr, "")
        # Any other argument is still ignored: without a display the program says so and fails.
        r = subprocess.run([PROGRAM, "--hlep"], env=env, capture_output=True, text=True, timeout=10)
        self.assertEqual(r.returncode, 1)
        self.assertIn("cannot open the X display", r.stderr)


class DemoScript(EndToEndCase):
    def test_the_demo_script_reports_each_step_and_starts_the_demo_dock(self):
        # The script builds in the folder of the preset it is given: the one these tests run from.
        preset = os.path.basename(BUILD)
        if os.path.dirname(BUILD) != os.path.join(ROOT, "build"):
            self.skipTest(f"{BUILD} is no preset's build folder")
        s = self.session
        s.start_x()
        s.start_bus()
        s.start_pulse()
        s.write_settings("language=en\n")
        s.env["PATH"] = os.environ.get("PATH", "/usr/bin:/bin")
        demo = s.spawn("demo", [os.path.join(ROOT, "scripts", "demo")], extra_env={"VELORA_DEMO_PRESET": preset})
        wait_for(lambda: "==> Starting the demo" in demo.log() or not demo.alive(), 120, "the demo to start")
        self.assertTrue(demo.alive(), demo.log())
        self.wait_for_tiles(geo.bottom_dock(3, 0.0), DEMO_STATES, 10, "the demonstration dock")
        log = demo.log()
        steps = [line for line in log.splitlines() if line.startswith("==> ")]
        self.assertEqual([step.split()[1] for step in steps], ["Checking", "Configuring", "Building", "Starting"], log)
        # The build's own output goes to its log; what shows is the figure.
        self.assertIn("building: 100%", log)
        self.assertNotIn("Building CXX object", log)
        self.assertIn("no real application", log.split("==> Starting", 1)[1])
