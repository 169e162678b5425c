"""One end-to-end run of the Windows program: a private Xvfb screen, a copy of the prepared Wine
prefix with the service doubles registered, player programs, the scenario file the doubles read,
the program itself, and the doubles' call logs. Everything it started ends in close()."""

import os
import shutil
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

from desktop_session import Image, start_xvfb, wait_for  # noqa: E402  (shared with the Linux end-to-end tests)
import dock_geometry  # noqa: E402

WINE_RUN = os.path.join(ROOT, "scripts", "wine-run")
WIDTH, HEIGHT = 1280, 800

MEDIA_CLASS = "Windows.Media.Control.GlobalSystemMediaTransportControlsSessionManager"
MEDIA_KEY = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\WindowsRuntime\\ActivatableClassId\\" + MEDIA_CLASS
AUDIO_KEY = "HKEY_LOCAL_MACHINE\\Software\\Classes\\CLSID\\{BCDE0395-E52F-467C-8E3D-C4579291692E}\\InprocServer32"
# The UI Automation client classes: CUIAutomation8 (with time-outs) and the older CUIAutomation.
UIA8_KEY = "HKEY_LOCAL_MACHINE\\Software\\Classes\\CLSID\\{E22AD333-B25F-460C-83D0-0581107395C9}"
UIA_KEY = "HKEY_LOCAL_MACHINE\\Software\\Classes\\CLSID\\{FF48DBA4-60EF-4201-AA87-54103EEF594E}"


def quietly(condition, timeout, interval=0.05):
    """wait_for without the failure: the condition's value, or None when the time ran out."""
    try:
        return wait_for(condition, timeout, "", interval=interval)
    except AssertionError:
        return None


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def reg_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def registration(kind, dll):
    """The registry lines (REGEDIT4) that make Wine load the double `kind` from `dll`."""
    if kind == "media":
        # In process (ActivationType 0), both threading models (Threading 0).
        return [f"[{MEDIA_KEY}]", f'"DllPath"={reg_string(windows_path(dll))}', '"ActivationType"=dword:00000000',
                '"Threading"=dword:00000000']
    if kind == "audio":
        return [f"[{AUDIO_KEY}]", f"@={reg_string(windows_path(dll))}", '"ThreadingModel"="Both"']
    if kind == "uia":
        lines = []
        for key in (UIA8_KEY, UIA_KEY):
            lines += [f"[{key}\\InprocServer32]", f"@={reg_string(windows_path(dll))}", '"ThreadingModel"="Both"']
        return lines
    raise ValueError(f"no registration known for the double {kind!r}")


# Folders of a prefix that hold only the system's own files, which no program writes: a copy shares
# them by hard links (they are most of a prefix's 700 MB); everything else is copied.
SHARED_FOLDERS = ("drive_c/windows/system32", "drive_c/windows/syswow64", "drive_c/windows/winsxs")


def copy_prefix(base, target):
    def copy(src, dst):
        rel = os.path.relpath(src, base)
        if any(rel.startswith(folder + "/") for folder in SHARED_FOLDERS):
            os.link(src, dst)
        else:
            shutil.copy2(src, dst)
    shutil.copytree(base, target, symlinks=True, copy_function=copy)


class Event:
    """One line of a double's log."""

    def __init__(self, line):
        parts = line.rstrip("\n").split("\t")
        self.time = float(parts[0]) / 1000.0  # seconds since the epoch, like time.time()
        self.thread = int(parts[1])
        self.name = parts[2]
        self.fields = {}
        for item in (parts[3].split(" ") if len(parts) > 3 and parts[3] else []):
            key, _, value = item.partition("=")
            self.fields[key] = value

    def get(self, key, default=None):
        return self.fields.get(key, default)

    def __repr__(self):
        return f"{self.time:.3f} [{self.thread}] {self.name} {self.fields}"


class WineSession:
    def __init__(self, options, name):
        self.options = options
        self.name = name
        self.dir = os.path.join(options.work, name)
        shutil.rmtree(self.dir, ignore_errors=True)
        os.makedirs(self.dir)
        self.prefix = os.path.join(self.dir, "prefix")
        self.processes = []
        self.program = None
        self.shots = 0
        self.notes = []
        self.env = dict(os.environ)
        self.env["VELORA_WINEPREFIX"] = self.prefix
        self.env["VELORA_E2E_DIR"] = windows_path(self.dir)
        self.env["VELORA_WINE_TIMEOUT"] = "600"

    # ---- set-up

    def start(self, settings="language=en\n"):
        # The X server first: Wine draws no windows on a display that came after the prefix's server.
        self.start_x()
        copy_prefix(self.options.prefix, self.prefix)
        user = subprocess.run(["id", "-un"], capture_output=True, text=True, check=True).stdout.strip()
        folder = os.path.join(self.prefix, "drive_c", "users", user, "AppData", "Local", "VeloraMediaControl")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "config.ini"), "w") as f:
            f.write(settings)

    def start_x(self):
        popen, self.display = start_xvfb(os.path.join(self.dir, "xvfb.log"), WIDTH, HEIGHT, ("-dpi", "96"))
        self.processes.append(popen)
        self.env["VELORA_WINE_DISPLAY"] = self.display

    def wine(self, argv, log_name):
        log = open(os.path.join(self.dir, log_name), "ab")
        popen = subprocess.Popen([WINE_RUN, *argv], env=self.env, stdin=subprocess.DEVNULL, stdout=log,
                                 stderr=subprocess.STDOUT)
        log.close()
        self.processes.append(popen)
        return popen

    def wine_wait(self, argv, timeout=60):
        popen = self.wine(argv, "wine-commands.log")
        return popen.wait(timeout=timeout)

    def register(self, kinds):
        """Registers the named doubles in this run's prefix (while it runs, too)."""
        lines = ["REGEDIT4", ""]
        for kind in kinds:
            lines += registration(kind, self.options.doubles[kind]) + [""]
        path = os.path.join(self.dir, "register.reg")
        with open(path, "w") as f:
            f.write("\r\n".join(lines) + "\r\n")
        if self.wine_wait(["reg.exe", "import", windows_path(path)]) != 0:
            raise AssertionError(f"reg import of {kinds} failed")

    def unregister(self, kind):
        # "uia8": only the newer automation class, leaving the older one (a system without it).
        key = {"media": MEDIA_KEY, "audio": AUDIO_KEY, "uia8": UIA8_KEY}[kind]
        if self.wine_wait(["reg.exe", "delete", key, "/f"]) != 0:
            raise AssertionError(f"reg delete of {kind} failed")

    def write_scenario(self, records):
        """`records`: (kind, {field: value}) pairs; replaces the scenario the doubles read."""
        lines = []
        for kind, fields in records:
            lines.append("\t".join([kind] + [f"{k}={v}" for k, v in fields.items()]))
        tmp = os.path.join(self.dir, "scenario.tmp")
        with open(tmp, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        os.replace(tmp, os.path.join(self.dir, "scenario.txt"))

    def start_player(self, name, titles):
        """A player process with one window per title; returns its Windows process id. Each player
        runs from a copy named NAME.exe, so that players are different applications to the program
        (its identities come from executable paths)."""
        apps = os.path.join(self.dir, "apps")
        os.makedirs(apps, exist_ok=True)
        exe = os.path.join(apps, name + ".exe")
        shutil.copy2(self.options.player, exe)
        argv = [exe, "--name", name]
        for t in titles:
            argv += ["--title", t]
        self.wine(argv, f"player-{name}.out")
        ready = wait_for(lambda: self.first(f"player-{name}", "ready"), 60, f"player {name} to start")
        return int(ready.get("pid"))

    def start_program(self):
        self.program = self.wine([self.options.exe], "program.out")
        self.program_started = time.time()
        return self.program

    # ---- looking and pressing

    def shot(self, label="shot"):
        ppm = subprocess.run(["import", "-display", self.display, "-window", "root", "-depth", "8", "ppm:-"],
                             capture_output=True, timeout=20, check=True).stdout
        self.shots += 1
        with open(os.path.join(self.dir, f"{self.shots:03d}-{label}.ppm"), "wb") as f:
            f.write(ppm)
        return Image(ppm)

    def shot_now(self, label="shot"):
        """Starts a screenshot at once and returns (the time it started, a function that waits for
        it and gives the Image): a look at one moment while the test goes on with its presses."""
        started = time.time()
        popen = subprocess.Popen(["import", "-display", self.display, "-window", "root", "-depth", "8", "ppm:-"],
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.processes.append(popen)

        def image():
            ppm, _ = popen.communicate(timeout=20)
            self.shots += 1
            with open(os.path.join(self.dir, f"{self.shots:03d}-{label}.ppm"), "wb") as f:
                f.write(ppm)
            return Image(ppm)
        return started, image

    def tile_states(self, n, image=None, expand=0):
        """The states the n tiles of the bottom dock show, collapsed (0) or grown (1)."""
        image = image or self.shot("tiles")
        dock = dock_geometry.bottom_dock(n, expand)
        return [dock_geometry.classify_tile(image.px(*dock.sample_point(i))) for i in range(n)]

    def wait_for_tiles(self, states, timeout=30, what=None, any_order=False, expand=0, only=None, n=None):
        """Waits until the dock shows tiles of these states (with `only`, tile `only` of n alone
        shows states[0]); returns the time it did."""
        last = {}

        def same(seen):
            if only is not None:
                return seen[only] == states[0]
            return sorted(seen, key=str) == sorted(states, key=str) if any_order else seen == list(states)

        def shows():
            last["states"] = self.tile_states(n or len(states), expand=expand)
            return same(last["states"])
        try:
            wait_for(shows, timeout, what or f"tiles {states}", interval=0.2)
        except AssertionError as e:
            raise AssertionError(f"{e}; the dock shows {last.get('states')}") from None
        self.last_states = last["states"]
        return time.time()

    def tile_centre(self, n, i, expand=0):
        return dock_geometry.bottom_dock(n, expand).slot_centre(i)

    def press_tile(self, n, i, button=1, until=None):
        """Hovers the dock of n tiles until it has grown, then presses tile i where it is then
        (see press for `until`). Returns the time the button went down."""
        self.hover_dock(n, i)
        return self.press(*self.tile_centre(n, i, expand=1.0), button=button, until=until)

    def hover_dock(self, n, i=0, timeout=10):
        """The pointer onto tile i; waits until the dock has grown to its full size under it (every
        tile's colour where a grown tile shows it; a collapsed dock shows its body there)."""
        self.move(*self.tile_centre(n, i, expand=1.0))
        if all(self.tile_states(n, expand=1.0)):
            return  # grown already (a card is open, or the pointer was there)
        wait_for(lambda: all(self.tile_states(n, expand=1.0)), timeout, f"the dock of {n} tiles to grow",
                 interval=0.1)
        time.sleep(0.15)  # the last steps of the growth

    def move(self, x, y):
        self.xdotool("mousemove", str(int(x)), str(int(y)))

    def xdotool(self, *argv):
        subprocess.run(["xdotool", *argv], env={**os.environ, "DISPLAY": self.display}, check=True, timeout=10)

    def press(self, x, y, button=1, settle=0.15, until=None, hold_max=5.0):
        """A click as a hand makes it: onto the spot, a pause of `settle` s, down, at least a
        quarter of a second, up. Returns the time the button went down.

        The program looks at the buttons once a frame, and under Wine the button state changes only
        when the program's thread takes the X events in: on a loaded machine a click of any fixed
        length can go down and up between two looks, and the press is lost. So with `until` (a
        function of the time the button went down) the button stays down until what the press does
        is seen, at most `hold_max` s; `self.press_taken` tells whether it was. Holding is harmless:
        everything acts on the button-down edge, and a drag needs the pointer to move."""
        self.xdotool("mousemove", str(int(x)), str(int(y)))
        time.sleep(settle)
        down = time.time()
        self.xdotool("mousedown", str(button))
        time.sleep(0.25)
        self.press_taken = None
        if until is not None:
            self.press_taken = bool(quietly(lambda: until(down), hold_max))
        self.xdotool("mouseup", str(button))
        self.last_press = down
        return down

    def open_tile_card(self, n, i, media_row=True):
        """Opens tile i's card with a right press on the grown dock of n tiles (held until the card
        shows); returns the card's geometry (test_media.tile_card; `media_row` for an entry with a
        media session, whose card is taller). A right press on a tile whose card is open closes
        it, so the press is not repeated."""
        from test_media import tile_card  # the card's geometry, shared with the Linux end-to-end tests
        card = tile_card(dock_geometry.bottom_dock(n, 1.0), media_row=media_row)
        # Left of where a tooltip could be: only the card is that wide.
        shows = lambda: dock_geometry.is_card(self.shot("card").px(*card["probe"]))  # noqa: E731
        self.press_tile(n, i, button=3, until=lambda down: shows())
        wait_for(shows, 3, "the tile card")
        return card

    def press_until(self, x, y, until, what, tries=2, **options):
        """press(until=...) once more when the first press was not seen to act; only for presses
        that do no harm when repeated (a volume level, a tile card's own button that acts once)."""
        for attempt in range(tries):
            down = self.press(x, y, until=until, **options)
            if self.press_taken:
                return down
            self.shot("press-not-taken")
            self.note(f"{what}: the press was not seen to act within {options.get('hold_max', 5.0):.1f} s"
                      + ("; pressing again" if attempt + 1 < tries else ""))
        raise AssertionError(f"{what}: no press acted in {tries} tries")

    # ---- logs

    def events(self, log):
        try:
            with open(os.path.join(self.dir, log + ".log"), encoding="utf-8", errors="replace") as f:
                return [Event(line) for line in f if line.count("\t") >= 2]
        except FileNotFoundError:
            return []

    def first(self, log, name, since=0.0, **fields):
        for e in self.events(log):
            if e.name == name and e.time >= since and all(e.get(k) == v for k, v in fields.items()):
                return e
        return None

    def wait_event(self, log, name, since=0.0, timeout=10, **fields):
        try:
            return wait_for(lambda: self.first(log, name, since, **fields), timeout,
                            f"{log} to log {name} {fields or ''}".strip(), interval=0.05)
        except AssertionError:
            self.shot("gave-up")  # what the screen showed when the call did not come
            raise

    def note(self, text):
        """An observation for the report."""
        self.notes.append(text)
        print(f"seen: {text}", flush=True)

    def program_alive(self):
        return self.program is not None and self.program.poll() is None

    # ---- teardown

    def close(self):
        if self.program is not None and self.program.poll() is None:
            self.program.kill()
        subprocess.run([WINE_RUN, "--stop"], env=self.env, timeout=60, check=False)
        for p in reversed(self.processes):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
