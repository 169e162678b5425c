#!/usr/bin/env python3
"""The program's CPU share with 0, 1, 10, 50 and 100 MPRIS players, each its own application (a copy
of tests/e2e/helpers/hostile_mpris_player, answering normally), in a private desktop: Xvfb, session
bus and sound server of its own (the end-to-end tests' DesktopSession). No window manager, the
pointer away from the dock. For each count: the players are started, the program settles for
SETTLE seconds, then its user + system time over SECONDS seconds gives its share of one core.

    bench/players_cpu.py [--build build/ci] [--exe PATH] [--seconds 20] [--counts 0,1,10,50,100]

--exe measures another build of the program (an older one); the helper comes from --build (its
tests/e2e folder: build the `hostile_mpris_player` target)."""

import argparse
import os
import shutil
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

TICKS = os.sysconf("SC_CLK_TCK")
SETTLE = 6.0


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def measure(count, seconds, helper):
    from desktop_session import DesktopSession
    session = DesktopSession(f"players-cpu-{count}", "/tmp/velora-players-cpu")
    try:
        session.start_x()
        session.start_bus()
        session.start_pulse()
        session.write_settings("language=en\n")
        app = session.start_app(demo=False)
        session.move(1270, 10)
        for i in range(count):
            label = f"player{i:03d}"
            exe = session.path(label)
            shutil.copy(helper, exe)
            p = session.spawn(label, [exe, "--name", f"org.mpris.MediaPlayer2.{label}", "--title",
                                      f"Track {i}"], stdout=subprocess.PIPE)
            if p.popen.stdout.readline().decode().strip() != "ready":
                raise RuntimeError(f"{label} did not start: {p.log()}")
        time.sleep(SETTLE)
        c0, t0 = cpu_seconds(app.pid), time.monotonic()
        time.sleep(seconds)
        share = 100.0 * (cpu_seconds(app.pid) - c0) / (time.monotonic() - t0)
        return share
    finally:
        session.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/ci")
    parser.add_argument("--exe")
    parser.add_argument("--seconds", type=float, default=20.0)
    parser.add_argument("--counts", default="0,1,10,50,100")
    args = parser.parse_args()
    build = os.path.abspath(os.path.join(ROOT, args.build))
    os.environ["VELORA_E2E_BUILD"] = build
    if args.exe:
        os.environ["VELORA_E2E_PROGRAM"] = os.path.abspath(args.exe)
    helper = os.path.join(build, "tests", "e2e", "hostile_mpris_player")
    shares = {}
    for count in (int(c) for c in args.counts.split(",")):
        shares[count] = measure(count, args.seconds, helper)
        print(f"{count:4d} players: {shares[count]:5.2f} % of a core", flush=True)
    if 0 in shares and 10 in shares and 100 in shares and shares[10] > shares[0]:
        ratio = (shares[100] - shares[0]) / (shares[10] - shares[0])
        print(f"100 players cost {ratio:.1f}x what 10 cost, above the rest at 0")


if __name__ == "__main__":
    main()
