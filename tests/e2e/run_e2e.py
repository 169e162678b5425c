#!/usr/bin/env python3
"""End-to-end tests of the Linux program under Xvfb, with real players on a private session bus and
a private PulseAudio server. Each test runs in its own process group (so that nothing it started
outlives it) and several run side by side.

    tests/e2e/run_e2e.py [--build build/dev] [--jobs 4] [-k pattern] [--wm openbox|none]

Tests marked also_with_window_manager run a second time with the window manager (openbox unless
--wm says otherwise; "none" leaves that pass out) managing their display. Tests marked slow (web
browsers) run one at a time in a lane of their own beside the others.
"""

import argparse
import concurrent.futures
import os
import shutil
import signal
import subprocess
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)


# The modules of the default run. Others (measurements such as test_hostile) run by name: --one.
TEST_MODULES = ["test_desktop", "test_media", "test_tracks", "test_covers", "test_recovery", "test_real_apps", "test_first_run",
                "test_no_compositor"]


def all_tests():
    """(test id, whether it runs again under a window manager, whether it is slow) of every test."""
    from e2e_case import is_slow, runs_with_window_manager
    suite = unittest.defaultTestLoader.loadTestsFromNames(TEST_MODULES)
    tests = []

    def walk(s):
        for t in s:
            if isinstance(t, unittest.TestSuite):
                walk(t)
            else:
                tests.append((t.id(), runs_with_window_manager(t), is_slow(t)))
    walk(suite)
    return tests


def run_one(test_id, env, timeout, wm=None):
    started = time.monotonic()
    env = dict(env)
    env.pop("VELORA_E2E_WM", None)
    if wm:
        env["VELORA_E2E_WM"] = wm
    label = f"{test_id} [{wm}]" if wm else test_id
    popen = subprocess.Popen([sys.executable, os.path.join(HERE, "run_e2e.py"), "--one", test_id], env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, start_new_session=True)
    try:
        output, _ = popen.communicate(timeout=timeout)
        code = popen.returncode
    except subprocess.TimeoutExpired:
        output = b"(killed: the test ran longer than %d s)\n" % timeout
        code = -1
    finally:
        # Whatever the test left behind in its process group goes with it.
        try:
            os.killpg(popen.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        popen.wait()
    if code == 0:
        shutil.rmtree(os.path.join(env["VELORA_E2E_ARTIFACTS"], test_id + (f"-{wm}" if wm else "")),
                      ignore_errors=True)
    return label, code, output.decode(errors="replace"), time.monotonic() - started


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.environ.get("VELORA_E2E_BUILD", "build/dev"))
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--timeout", type=int, default=120)
    parser.add_argument("-k", dest="pattern", default="")
    parser.add_argument("--wm", default="openbox", help='the window manager of the second pass, or "none"')
    parser.add_argument("--one")
    parser.add_argument("--retries", type=int, default=1,
                        help="runs of a failed test again, alone, after the parallel pass")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    os.environ["VELORA_E2E_BUILD"] = build
    artifacts = os.path.join(build, "e2e-artifacts")
    os.environ["VELORA_E2E_ARTIFACTS"] = artifacts

    if args.one:
        suite = unittest.defaultTestLoader.loadTestsFromName(args.one)
        result = unittest.TextTestRunner(verbosity=2, stream=sys.stdout).run(suite)
        sys.exit(0 if result.wasSuccessful() else 1)

    from desktop_session import PROGRAM, HELPERS
    for needed in (PROGRAM, os.path.join(HELPERS, "fake_sni_watcher")):
        if not os.path.exists(needed):
            sys.exit(f"run_e2e: {needed} is not built")
    wm = None if args.wm == "none" else args.wm
    if wm and shutil.which(wm) is None:
        sys.exit(f"run_e2e: the window manager {wm} is not installed (--wm none leaves its pass out)")
    runs = []
    for test_id, with_wm, is_slow in all_tests():
        if args.pattern in test_id:
            runs.append((test_id, None, is_slow))
            if with_wm and wm:
                runs.append((test_id, wm, is_slow))
    failed = []
    # The slow tests (web browsers) take a lane of their own, one at a time from the start: the load
    # they add to the machine stays that of one browser, and the quick tests run beside them.
    slow_lane = 1 if args.jobs > 1 and any(r[2] for r in runs) else 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs - slow_lane)) as pool, \
            concurrent.futures.ThreadPoolExecutor(max_workers=1) as lane:
        futures = [(lane if is_slow and slow_lane else pool).submit(run_one, t, dict(os.environ), args.timeout, w)
                   for t, w, is_slow in runs]
        for f in concurrent.futures.as_completed(futures):
            test_id, code, output, seconds = f.result()
            verdict = "ok" if code == 0 else "FAILED"
            print(f"{verdict:6} {test_id} ({seconds:.1f} s)", flush=True)
            if code != 0:
                failed.append(test_id)
                print(output, flush=True)
    # Tests side by side share the machine; one that failed under that load runs again on its own.
    # It still shows in the log, and one that fails alone too fails the run.
    for _ in range(args.retries):
        if not failed:
            break
        still_failing = []
        for label in failed:
            test_id, _, wm = label.partition(" [")
            test_id, code, output, seconds = run_one(test_id, dict(os.environ), args.timeout, wm.rstrip("]") or None)
            print(f"{'FLAKY' if code == 0 else 'FAILED'} {test_id} alone ({seconds:.1f} s)"
                  + (": passed on its own after failing in the parallel pass" if code == 0 else ""), flush=True)
            if code != 0:
                still_failing.append(test_id)
                print(output, flush=True)
        failed = still_failing
    print(f"{len(runs) - len(failed)} of {len(runs)} end-to-end tests passed; artifacts of failures in {artifacts}")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
