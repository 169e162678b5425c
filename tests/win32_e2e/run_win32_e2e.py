#!/usr/bin/env python3
"""End-to-end tests of the Windows program under Wine, against in-process doubles of the system's
media-session and audio-session services (CTest label win32-e2e; CTest passes the paths).

    run_win32_e2e.py ARGS --prepare      make the shared prefix with the doubles registered
    run_win32_e2e.py ARGS SCENARIO       run one scenario in a copy of that prefix
    run_win32_e2e.py --list              the scenario names, one a line

ARGS: --build DIR --exe PATH --player PATH --double KIND=PATH ... Each scenario gets its own Xvfb
screen and prefix copy, so several run side by side. What a scenario saw is printed as "seen:"
lines and kept with its screenshots and the doubles' logs in BUILD/win32_e2e/SCENARIO.
"""

import argparse
import importlib
import os
import shutil
import subprocess
import sys
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from wine_session import WINE_RUN, WineSession, registration, windows_path  # noqa: E402

SCENARIO_MODULES = ["scenarios_media", "scenarios_audio", "scenarios_lifecycle", "scenarios_hangs", "scenarios_exit",
                    "scenarios_tabs", "scenarios_tracks"]


def scenarios():
    found = {}
    for name in SCENARIO_MODULES:
        module = importlib.import_module(name)
        for attr in dir(module):
            if attr.startswith("scenario_"):
                found[attr[len("scenario_"):]] = getattr(module, attr)
    return found


def prepare(options):
    """A fresh prefix with every double registered; scenarios copy it."""
    shutil.rmtree(options.prefix, ignore_errors=True)
    os.makedirs(options.work, exist_ok=True)
    env = dict(os.environ, VELORA_WINEPREFIX=options.prefix)
    env.pop("VELORA_WINE_DISPLAY", None)
    # No window manager runs on the test screens: Wine must not wait for one. Otherwise every
    # window the program ever activated (the dock, to track its menu) waits 2 s for a withdrawn
    # state that never comes when it is hidden or destroyed, which Windows never does.
    lines = ["REGEDIT4", "", "[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]", '"Managed"="N"', ""]
    for kind, dll in sorted(options.doubles.items()):
        lines += registration(kind, dll) + [""]
    reg = os.path.join(options.work, "doubles.reg")
    with open(reg, "w") as f:
        f.write("\r\n".join(lines) + "\r\n")
    subprocess.run([WINE_RUN, "reg.exe", "import", windows_path(reg)], env=env, check=True, timeout=300)
    # The registry reaches the prefix's files when its server ends.
    subprocess.run([WINE_RUN, "--stop"], env=env, check=True, timeout=60)
    wineserver = "/usr/lib/wine/wineserver64" if os.path.exists("/usr/lib/wine/wineserver64") else "wineserver"
    subprocess.run([wineserver, "-w"], env=dict(env, WINEPREFIX=options.prefix), timeout=60, check=False)
    with open(os.path.join(options.prefix, "system.reg"), encoding="utf-8", errors="replace") as f:
        text = f.read()
    for kind, dll in options.doubles.items():
        if os.path.basename(dll).lower() not in text.lower():
            raise SystemExit(f"the {kind} double's registration did not reach {options.prefix}/system.reg")
    print(f"prepared {options.prefix} with {', '.join(sorted(options.doubles))}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build")
    parser.add_argument("--exe")
    parser.add_argument("--player")
    parser.add_argument("--double", action="append", default=[])
    parser.add_argument("--prepare", action="store_true")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--tag", default="", help="suffix of the run's folder, to run one scenario side by side")
    parser.add_argument("scenario", nargs="?")
    options = parser.parse_args()
    found = scenarios()
    if options.list:
        print(";".join(sorted(found)), end="")
        return 0
    options.doubles = dict(d.split("=", 1) for d in options.double)
    options.work = os.path.join(options.build, "win32_e2e")
    options.prefix = os.path.join(options.work, "prefix")
    if options.prepare:
        prepare(options)
        return 0
    if options.scenario not in found:
        parser.error(f"no scenario {options.scenario!r}; known: {', '.join(sorted(found))}")
    if not os.path.exists(os.path.join(options.prefix, "system.reg")):
        raise SystemExit("the prefix is not prepared (run with --prepare first)")
    session = WineSession(options, options.scenario + (f"-{options.tag}" if options.tag else ""))
    try:
        found[options.scenario](session)
    except Exception:
        traceback.print_exc()
        print(f"FAILED {options.scenario}; artefacts in {session.dir}")
        return 1
    finally:
        session.close()
    # A passed run keeps its logs and screenshots, not its prefix.
    shutil.rmtree(session.prefix, ignore_errors=True)
    print(f"passed {options.scenario}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
