#!/usr/bin/env python3
"""The program's CPU share beside a window that carries 60 KB properties a hostile client could
leave: a _NET_WM_ICON of 15 000 cardinals that is no icon (its first entry claims a side of
2^32 - 1 px) and a WM_NAME of 60 000 bytes that are no text, against the same window with a valid
16 px icon and a short name. The window (tests/e2e/helpers/property_window, managed by openbox so
that it is in the window list the program reads) says it belongs to a player's process
(_NET_WM_PID), so the player's tile asks for the window's icon and the window survey reads the
window at every poll.

Phases of SECONDS seconds each, on one private desktop (the end-to-end tests' DesktopSession), the
pointer on the player's tile (dock expanded, tooltip shown):
  small      the small properties
  60KB       the 60 KB properties
  60KB-10Hz  the 60 KB properties written anew ten times a second (each write a PropertyNotify)
Each phase starts a fresh program, lets it settle for SETTLE seconds and reads the scheduler's
account of all its threads over the rest.

    bench/window_property_cpu.py [--build build/ci] [--exe PATH] [--seconds 16]"""

import argparse
import glob
import os
import shutil
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

SETTLE = 6.0
PHASES = [("small", []),
          ("60KB", ["--icon-cardinals", "15000", "--name-bytes", "60000"]),
          ("60KB-10Hz", ["--icon-cardinals", "15000", "--name-bytes", "60000", "--rewrite-hz", "10"])]


def cpu_ns(pid):
    total = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(path) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    return total


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/ci")
    parser.add_argument("--exe")
    parser.add_argument("--seconds", type=float, default=16.0)
    args = parser.parse_args()
    build = os.path.abspath(os.path.join(ROOT, args.build))
    os.environ["VELORA_E2E_BUILD"] = build
    if args.exe:
        os.environ["VELORA_E2E_PROGRAM"] = os.path.abspath(args.exe)
    from desktop_session import DesktopSession, PROGRAM
    import dock_geometry as geo
    helper = os.path.join(build, "tests", "e2e", "hostile_mpris_player")
    window_tool = os.path.join(build, "tests", "e2e", "property_window")
    for path in (PROGRAM, helper, window_tool):
        if not os.access(path, os.X_OK):
            sys.exit(f"no {path}: cmake --build --preset ci --target velora-media-control hostile_mpris_player "
                     "property_window")
    if shutil.which("openbox") is None:
        sys.exit("openbox is needed")
    session = DesktopSession("window-property-cpu", "/tmp/velora-window-property", window_manager="openbox")
    try:
        session.start_x()
        session.start_bus()
        session.start_pulse()
        session.write_settings("language=en\n")
        exe = session.path("iconplayer")
        shutil.copy(helper, exe)
        player = session.spawn("iconplayer", [exe, "--name", "org.mpris.MediaPlayer2.iconplayer", "--title",
                                              "Icon Player"], stdout=subprocess.PIPE)
        if player.popen.stdout.readline().decode().strip() != "ready":
            raise RuntimeError(player.log())
        cx, cy = geo.bottom_dock(1, 1.0).slot_centre(0)
        print(f"{'phase':<10} {'program':>6}", flush=True)
        for label, window_args in PHASES:
            window = session.spawn(f"window-{label}", [window_tool, "--pid", str(player.pid), *window_args],
                                   stdout=subprocess.PIPE)
            if window.popen.stdout.readline().decode().strip() != "ready":
                raise RuntimeError(window.log())
            app = session.spawn(f"program-{label}", [PROGRAM])
            try:
                session.move(640, 400)
                time.sleep(2.0)
                session.move(cx, cy)
                time.sleep(SETTLE - 2.0)
                c0, t0 = cpu_ns(app.pid), time.monotonic()
                time.sleep(args.seconds - SETTLE)
                c1, t1 = cpu_ns(app.pid), time.monotonic()
                if not app.alive():
                    raise RuntimeError(f"the program ended: {app.log()[-2000:]}")
            finally:
                app.stop()
                window.stop()
            print(f"{label:<10} {100.0 * (c1 - c0) / ((t1 - t0) * 1e9):6.2f} % of a core", flush=True)
    finally:
        session.close()


if __name__ == "__main__":
    main()
