#!/usr/bin/env python3
"""The program's CPU share with 0, 1, 10, 50 and 100 MPRIS players, each its own application (a copy
of tests/e2e/helpers/hostile_mpris_player, answering normally), in a private desktop: Xvfb, session
bus and sound server of its own (the end-to-end tests' DesktopSession). No window manager, the
pointer away from the dock.

With --streams every player also plays a stream of its own: a tone on the server's null sink that
says it belongs to the player's process (tools/tone_streams with the players' process ids: the
server takes at most 64 clients, so one client holds the streams), so each player is one tile with
its sound, as a desktop's players are. With --mixer pavucontrol (the standard per-application mixer,
on its Playback tab: one row and one 25 Hz peak meter per stream) is measured on the same desktop
after the program, with the same players and streams.

For each count the players (and streams) start; then one after the other, for SECONDS seconds each:
rest (nothing but the players), ours (the program), pavu (with --mixer). Each phase settles for
SETTLE seconds, then the scheduler's account of every thread (/proc/<pid>/task/*/schedstat) over the
rest of the phase gives the share of one core of the program and of the sound server.

    bench/players_cpu.py [--build build/ci] [--exe PATH] [--seconds 20] [--counts 0,1,10,50,100]
                         [--streams] [--mixer]

--exe measures another build of the program (an older one); the helpers come from --build (its
tests/e2e folder: build the `hostile_mpris_player` target; tools/tone_streams for --streams)."""

import argparse
import glob
import os
import shutil
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

SETTLE = 8.0


def cpu_ns(pid):
    """CPU time of every live thread of `pid`, in nanoseconds."""
    total = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(path) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    return total


def phase(session, seconds, argv=None, name=None):
    """(program %, server %) of one core over the steady part of a phase running `argv`."""
    child = session.spawn(name, argv) if argv else None
    try:
        time.sleep(min(SETTLE, seconds / 2))
        p0 = cpu_ns(child.pid) if child else 0
        s0, t0 = cpu_ns(session.pulse.pid), time.monotonic()
        time.sleep(seconds - min(SETTLE, seconds / 2))
        p1 = cpu_ns(child.pid) if child else 0
        s1, t1 = cpu_ns(session.pulse.pid), time.monotonic()
        if child and not child.alive():
            raise RuntimeError(f"{name} ended during its phase: {child.log()[-2000:]}")
    finally:
        if child:
            child.stop()
    span = (t1 - t0) * 1e9
    return 100.0 * (p1 - p0) / span, 100.0 * (s1 - s0) / span


def measure(count, args, helper, tones, program):
    from desktop_session import DesktopSession
    session = DesktopSession(f"players-cpu-{count}", f"/tmp/velora-players-cpu/{os.getpid()}")
    session.env["NO_AT_BRIDGE"] = "1"
    try:
        session.start_x()
        session.start_bus()
        session.start_pulse()
        session.write_settings("language=en\n")
        session.move(1270, 10)
        pids = []
        for i in range(count):
            label = f"player{i:03d}"
            exe = session.path(label)
            shutil.copy(helper, exe)
            p = session.spawn(label, [exe, "--name", f"org.mpris.MediaPlayer2.{label}", "--title",
                                      f"Track {i}"], stdout=subprocess.PIPE)
            if p.popen.stdout.readline().decode().strip() != "ready":
                raise RuntimeError(f"{label} did not start: {p.log()}")
            pids.append(str(p.pid))
        if args.streams and count > 0:
            session.spawn("tones", [tones, str(count), *pids])
            deadline = time.monotonic() + 20
            while len(session.sink_inputs()) < count:
                if time.monotonic() > deadline:
                    raise RuntimeError(f"{count} streams did not start")
                time.sleep(0.2)
        results = {"rest": phase(session, args.seconds)}
        results["ours"] = phase(session, args.seconds, [program], "velora-media-control")
        if args.mixer:
            results["pavu"] = phase(session, args.seconds, ["pavucontrol", "--tab=1"], "pavucontrol")
        return results
    finally:
        session.close()


def warm_up_mixer(seconds=5.0):
    """One unmeasured pavucontrol start: a first GTK start probes OpenGL and caches the answer."""
    from desktop_session import DesktopSession
    session = DesktopSession("players-cpu-warm", f"/tmp/velora-players-cpu/{os.getpid()}")
    session.env["NO_AT_BRIDGE"] = "1"
    try:
        session.start_x()
        session.start_bus()
        session.start_pulse()
        session.spawn("pavucontrol", ["pavucontrol", "--tab=1"])
        time.sleep(seconds)
    finally:
        session.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/ci")
    parser.add_argument("--exe")
    parser.add_argument("--seconds", type=float, default=20.0)
    parser.add_argument("--counts", default="0,1,10,50,100")
    parser.add_argument("--streams", action="store_true", help="each player plays a stream of its own")
    parser.add_argument("--mixer", action="store_true", help="measure pavucontrol beside the program")
    args = parser.parse_args()
    build = os.path.abspath(os.path.join(ROOT, args.build))
    os.environ["VELORA_E2E_BUILD"] = build
    if args.exe:
        os.environ["VELORA_E2E_PROGRAM"] = os.path.abspath(args.exe)
    from desktop_session import PROGRAM
    helper = os.path.join(build, "tests", "e2e", "hostile_mpris_player")
    tones = os.path.join(build, "tools", "tone_streams")
    for path in [PROGRAM, helper] + ([tones] if args.streams else []):
        if not os.access(path, os.X_OK):
            sys.exit(f"no {path}: build it (cmake --build --preset ci --target velora-media-control "
                     "hostile_mpris_player tone_streams)")
    if args.mixer and shutil.which("pavucontrol") is None:
        print("pavucontrol is not installed: measuring without it (apt-get install pavucontrol)")
        args.mixer = False
    if args.mixer:
        warm_up_mixer()
    shares = {}
    print(f"{'players':>7} {'what':<5} {'program %':>10} {'server %':>9}", flush=True)
    for count in (int(c) for c in args.counts.split(",")):
        results = measure(count, args, helper, tones, PROGRAM)
        for what, (program, server) in results.items():
            print(f"{count:7d} {what:<5} {program:10.2f} {server:9.2f}", flush=True)
        shares[count] = results
    ours = {n: r["ours"][0] for n, r in shares.items()}
    if 0 in ours and 10 in ours and 100 in ours and ours[10] > ours[0]:
        ratio = (ours[100] - ours[0]) / (ours[10] - ours[0])
        print(f"100 players cost {ratio:.1f}x what 10 cost, above the program's own rest at 0")
    if args.mixer:
        for n, r in sorted(shares.items()):
            if n >= 1 and r["pavu"][0] > 0:
                print(f"{n:4d}: ours / pavucontrol = {r['ours'][0] / r['pavu'][0]:.2f}")


if __name__ == "__main__":
    main()
