#!/usr/bin/env python3
"""The program's CPU share beside a window that carries 60 KB binary properties: a _NET_WM_ICON of
15 000 cardinals that is no icon (its first entry claims a 4 294 967 295 px side) and a WM_NAME of
60 KB of binary bytes (type BINARY, not text), against the same window with a small valid icon and
a short name. The window (xclock under openbox, so it is a managed client with the window list the
program reads) says it belongs to a player's process (_NET_WM_PID), so the player's tile asks for
the window's icon and the window survey reads it at every poll.

Phases of SECONDS seconds each, on one private desktop (the end-to-end tests' DesktopSession):
  small      the small properties, the pointer on the player's tile (expanded, tooltip shown)
  60KB       the 60 KB properties, same pointer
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
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

SETTLE = 6.0
ICON_CARDINALS = 15_000  # 60 000 bytes on the wire


def cpu_ns(pid):
    total = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(path) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    return total


def set_big(session, window):
    garbage = ",".join(["4294967295", "4294967295"] + [str(i % 251) for i in range(ICON_CARDINALS - 2)])
    session.run(["xprop", "-id", window, "-f", "_NET_WM_ICON", "32c", "-set", "_NET_WM_ICON", garbage])
    name = ",".join(str((i * 7) % 256) for i in range(60_000))
    session.run(["xprop", "-id", window, "-f", "WM_NAME", "8c", "-set", "WM_NAME", name])
    # xprop writes CARDINAL for 8c; a binary type is what a hostile client would leave.
    return garbage, name


def set_small(session, window):
    icon = ",".join(["16", "16"] + ["4278255360"] * 256)  # 16 x 16 opaque green
    session.run(["xprop", "-id", window, "-f", "_NET_WM_ICON", "32c", "-set", "_NET_WM_ICON", icon])
    session.run(["xprop", "-id", window, "-f", "WM_NAME", "8s", "-set", "WM_NAME", "xclock"])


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
    from desktop_session import DesktopSession, PROGRAM, wait_for
    import dock_geometry as geo
    helper = os.path.join(build, "tests", "e2e", "hostile_mpris_player")
    for tool in ("xclock", "xprop", "xdotool", "openbox"):
        if shutil.which(tool) is None:
            sys.exit(f"{tool} is needed (x11-apps, x11-utils, xdotool, openbox)")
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
        session.spawn("xclock", ["xclock", "-geometry", "200x200+100+100"])
        window = wait_for(lambda: session.run(["xdotool", "search", "--classname", "xclock"],
                                              check=False).stdout.split(), 10, "the xclock window")[0]
        session.run(["xprop", "-id", window, "-f", "_NET_WM_PID", "32c", "-set", "_NET_WM_PID",
                     str(player.pid)])
        cx, cy = geo.bottom_dock(1, 1.0).slot_centre(0)

        def phase(label, setter, rewrite=False):
            setter(session, window)
            app = session.spawn(f"program-{label}", [PROGRAM])
            stop = threading.Event()
            writer = None
            if rewrite:
                def rewrite_loop():
                    while not stop.wait(0.1):
                        setter(session, window)
                writer = threading.Thread(target=rewrite_loop)
                writer.start()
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
                stop.set()
                if writer:
                    writer.join()
                app.stop()
            share = 100.0 * (c1 - c0) / ((t1 - t0) * 1e9)
            print(f"{label:<10} {share:6.2f} % of a core", flush=True)
            return share

        print(f"{'phase':<10} {'program':>6}", flush=True)
        phase("small", set_small)
        phase("60KB", set_big)
        phase("60KB-10Hz", set_big, rewrite=True)
    finally:
        session.close()


if __name__ == "__main__":
    main()
