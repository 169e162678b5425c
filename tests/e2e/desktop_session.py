"""A private desktop for one end-to-end test: Xvfb, a session bus, a PulseAudio server with a null
sink, players, and the program under test, all local to a temporary folder and all ended when the
test ends (also when it fails)."""

import math
import os
import re
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import wave

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.environ.get("VELORA_E2E_BUILD", os.path.join(ROOT, "build", "dev"))
PROGRAM = os.path.join(BUILD, "src", "platform", "x11", "velora-media-control")
HELPERS = os.path.join(BUILD, "tests", "e2e")
MPRIS_PLUGIN = "/usr/lib/mpv-mpris/mpris.so"

BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={path}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <!-- A player run as another user (VLC refuses root) connects too. -->
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def wait_for(condition, timeout, what, interval=0.05):
    """Polls `condition` until it returns something true, at most `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise AssertionError(f"gave up after {timeout:.1f} s waiting for {what}")
        time.sleep(interval)


def write_tone(path, seconds, frequency=440.0, amplitude=0.5, rate=44100):
    """A stereo 16-bit sine tone, loud enough to count as sound."""
    frames = bytearray()
    for i in range(int(seconds * rate)):
        v = int(amplitude * 32767 * math.sin(2 * math.pi * frequency * i / rate))
        frames += struct.pack("<hh", v, v)
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def start_xvfb(log_path, width, height, extra=()):
    """Xvfb on a display number it picks itself, local connections only; (process, ":N")."""
    read_end, write_end = os.pipe()
    log = open(log_path, "ab")
    # -noreset: the server would otherwise forget the monitors when the last client leaves.
    popen = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-noreset", "-nolisten", "tcp",
                              "-screen", "0", f"{width}x{height}x24", *extra],
                             pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=log, stderr=log)
    log.close()
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 10
    try:
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline or popen.poll() is not None:
                raise AssertionError("Xvfb did not start")
            chunk = os.read(read_end, 16)
            if not chunk:
                raise AssertionError("Xvfb did not report its display")
            number += chunk
    except AssertionError:
        popen.kill()
        popen.wait()
        raise
    finally:
        os.close(read_end)
    return popen, ":" + number.decode().strip()


class Image:
    """A screenshot as RGB bytes (from a binary PPM)."""

    def __init__(self, ppm):
        parts = []
        pos = 0
        while len(parts) < 4:
            while ppm[pos:pos + 1].isspace():
                pos += 1
            if ppm[pos:pos + 1] == b"#":
                pos = ppm.index(b"\n", pos) + 1
                continue
            end = pos
            while not ppm[end:end + 1].isspace():
                end += 1
            parts.append(ppm[pos:end])
            pos = end
        if parts[0] != b"P6" or int(parts[3]) != 255:
            raise ValueError("not an 8-bit binary PPM")
        self.width, self.height = int(parts[1]), int(parts[2])
        self.data = ppm[pos + 1:]
        self.raw = ppm

    def px(self, x, y):
        x, y = int(x), int(y)
        if not (0 <= x < self.width and 0 <= y < self.height):
            return (0, 0, 0)
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def region_ink(self, left, top, width, height, is_ink):
        """The columns and pixel count of pixels in the rectangle for which `is_ink` holds."""
        columns = set()
        count = 0
        for y in range(int(top), int(top + height)):
            for x in range(int(left), int(left + width)):
                if is_ink(self.px(x, y)):
                    columns.add(x)
                    count += 1
        return columns, count


class Process:
    def __init__(self, name, popen, log_path):
        self.name = name
        self.popen = popen
        self.log_path = log_path

    @property
    def pid(self):
        return self.popen.pid

    def alive(self):
        return self.popen.poll() is None

    def stop(self, sig=signal.SIGTERM, grace=3.0):
        if self.popen.poll() is not None:
            return self.popen.returncode
        try:
            self.popen.send_signal(sig)
            return self.popen.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            self.popen.kill()
            return self.popen.wait(timeout=grace)

    def log(self):
        try:
            with open(self.log_path, encoding="utf-8", errors="replace") as f:
                return f.read()
        except OSError:
            return ""


class DesktopSession:
    """Everything one test runs on. Call close() (the test's cleanup does) to end it all.
    `window_manager` names a program started on the display right after the X server (None: the
    bare server, where nothing places, decorates or focuses windows)."""

    def __init__(self, name, artifacts, window_manager=None):
        self.name = name
        self.window_manager = window_manager
        self.dir = os.path.join(artifacts, name)
        shutil.rmtree(self.dir, ignore_errors=True)
        os.makedirs(self.dir)
        self.home = self._mkdir("home")
        self.config = self._mkdir("config")
        self.runtime = self._mkdir("run")
        os.chmod(self.runtime, 0o700)
        # Unix socket paths are short (108 bytes): the bus and the sound server listen here.
        self.sockets = tempfile.mkdtemp(prefix="ve2e-", dir="/tmp")
        self.processes = []
        self.display = None
        self.pulse = None
        self.bus = None
        self.app = None
        self.shots = 0
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "XDG_CONFIG_HOME": self.config,
            "XDG_RUNTIME_DIR": self.runtime,
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
        }

    def _mkdir(self, name):
        path = os.path.join(self.dir, name)
        os.makedirs(path, exist_ok=True)
        return path

    def path(self, name):
        return os.path.join(self.dir, name)

    # ---- processes

    def spawn(self, name, argv, extra_env=None, stdout=None):
        log_path = self.path(f"{name}.log")
        log = open(log_path, "ab")
        env = dict(self.env)
        env.update(extra_env or {})
        popen = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL,
                                 stdout=stdout if stdout is not None else log, stderr=log)
        log.close()
        p = Process(name, popen, log_path)
        self.processes.append(p)
        return p

    def run(self, argv, timeout=10, check=True):
        r = subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=timeout)
        if check and r.returncode != 0:
            raise AssertionError(f"{' '.join(argv)} failed ({r.returncode}): {r.stderr.strip()}")
        return r

    def close(self):
        for p in reversed(self.processes):
            p.stop()
        shutil.rmtree(self.sockets, ignore_errors=True)

    # ---- X

    def start_x(self, width=1280, height=800, monitors=None):
        """Xvfb on a display number it picks itself; `monitors` is a list of (name, x, y, w, h)
        set up as XRandR monitors (the first takes the screen's output, hiding the default one)."""
        popen, self.display = start_xvfb(self.path("xvfb.log"), width, height)
        self.processes.append(Process("xvfb", popen, self.path("xvfb.log")))
        self.env["DISPLAY"] = self.display
        for i, (name, x, y, w, h) in enumerate(monitors or []):
            output = "screen" if i == 0 else "none"
            self.run(["xrandr", "--setmonitor", name, f"{w}/{w // 4}x{h}/{h // 4}+{x}+{y}", output])
        self.width, self.height = width, height
        if self.window_manager:
            self.start_wm(self.window_manager)

    def start_wm(self, name):
        """A window manager on the display, ready once it announces itself (EWMH's supporting-WM
        check window) and publishes the work area the program reads."""
        argv = {"openbox": ["openbox", "--sm-disable"]}.get(name, [name])
        self.spawn(name, argv)
        wait_for(lambda: "window id #" in self.root_property("_NET_SUPPORTING_WM_CHECK") and
                 "=" in self.root_property("_NET_WORKAREA"), 10, f"{name} to manage the display")

    def root_property(self, name, window="-root"):
        """xprop's line for one property of the root (or of `window`, an id)."""
        where = ["-root"] if window == "-root" else ["-id", str(window)]
        return self.run(["xprop", *where, name], check=False).stdout.strip()

    def active_window(self):
        """The window the window manager says is active (_NET_ACTIVE_WINDOW), or None."""
        m = re.search(r"window id # (0x[0-9a-f]+)", self.root_property("_NET_ACTIVE_WINDOW"))
        return int(m.group(1), 16) if m and int(m.group(1), 16) != 0 else None

    def stacking(self):
        """Client windows bottom to top, as the window manager stacks them."""
        line = self.root_property("_NET_CLIENT_LIST_STACKING")
        return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", line)]

    def shot(self, label="shot"):
        ppm = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env, capture_output=True,
                             timeout=10, check=True).stdout
        self.shots += 1
        with open(self.path(f"{self.shots:03d}-{label}.ppm"), "wb") as f:
            f.write(ppm)
        return Image(ppm)

    def move(self, x, y):
        self.run(["xdotool", "mousemove", str(int(x)), str(int(y))])

    def press(self, x, y, button=1):
        """A realistic click: down, a tenth of a second, up."""
        self.move(x, y)
        self.run(["xdotool", "mousedown", str(button)])
        time.sleep(0.1)
        self.run(["xdotool", "mouseup", str(button)])

    def drag(self, start, end, steps=12):
        self.move(*start)
        self.run(["xdotool", "mousedown", "1"])
        time.sleep(0.1)
        for i in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * i / steps
            y = start[1] + (end[1] - start[1]) * i / steps
            self.move(round(x), round(y))
            time.sleep(0.04)
        time.sleep(0.1)
        self.run(["xdotool", "mouseup", "1"])

    # ---- session bus and sound server

    def start_bus(self):
        socket = os.path.join(self.sockets, "bus")
        if os.path.exists(socket):
            os.unlink(socket)  # a killed daemon's socket: the new one listens at the same address
        with open(self.path("bus.conf"), "w") as f:
            f.write(BUS_CONFIG.format(path=socket))
        self.bus = self.spawn("dbus", ["dbus-daemon", "--nofork", "--nopidfile", f"--config-file={self.path('bus.conf')}"])
        self.env["DBUS_SESSION_BUS_ADDRESS"] = f"unix:path={socket}"
        wait_for(lambda: os.path.exists(socket), 5, "the session bus socket")

    def start_pulse(self):
        socket = os.path.join(self.sockets, "pulse")
        if os.path.exists(socket):
            os.unlink(socket)
        self.pulse = self.spawn("pulseaudio", [
            "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--system=no",
            "--disable-shm=yes", "--log-target=stderr",
            "--load=module-null-sink sink_name=e2e_sink",
            f"--load=module-native-protocol-unix socket={socket} auth-anonymous=1",
        ], extra_env={"PULSE_RUNTIME_PATH": self._mkdir("pulse-runtime"),
                      "PULSE_STATE_PATH": self._mkdir("pulse-state")})
        self.env["PULSE_SERVER"] = f"unix:{socket}"
        wait_for(lambda: self.run(["pactl", "info"], check=False).returncode == 0, 10, "PulseAudio")

    def kill_pulse(self):
        self.pulse.stop(signal.SIGKILL)

    def sink_inputs(self):
        """pactl's sink inputs as dicts: binary, volume_percent (the largest channel), muted."""
        text = self.run(["pactl", "list", "sink-inputs"]).stdout
        inputs = []
        for block in text.split("Sink Input #")[1:]:
            entry = {"binary": None, "volume_percent": None, "muted": None, "role": None}
            for line in block.splitlines():
                line = line.strip()
                if line.startswith("Mute:"):
                    entry["muted"] = line.split(":", 1)[1].strip() == "yes"
                elif line.startswith("Volume:"):
                    percents = [int(p.rstrip("%")) for p in line.split() if p.endswith("%")]
                    entry["volume_percent"] = max(percents) if percents else None
                elif line.startswith("application.process.binary ="):
                    entry["binary"] = line.split("=", 1)[1].strip().strip('"')
            inputs.append(entry)
        return inputs

    # ---- players

    def start_mpv(self, title, seconds=4, window=None, audio_output="pulse"):
        """mpv playing a looped tone; `window` (an X geometry such as "320x200+40+40") gives it a
        window of its own (plain X11 output, a black picture for the audio). `audio_output` "null"
        keeps it off the sound server (it then plays on while the server is stopped)."""
        tone = self.path("tone.wav")
        if not os.path.exists(tone):
            write_tone(tone, seconds)
        video = ["--force-window=yes", "--vo=x11", f"--geometry={window}", "--osc=no"] if window else ["--no-video"]
        return self.spawn("mpv", ["mpv", "--no-config", *video, "--no-terminal", "--loop-file=inf",
                                  f"--ao={audio_output}", f"--script={MPRIS_PLUGIN}", f"--force-media-title={title}",
                                  tone])

    def start_paplay_loop(self):
        tone = self.path("long-tone.wav")
        if not os.path.exists(tone):
            write_tone(tone, 20, frequency=660.0)
        # The loop restarts paplay after a sound-server restart; TERM ends the loop and its child.
        script = f'trap \'kill $child 2>/dev/null; exit 0\' TERM; ' \
                 f'while :; do paplay "{tone}" & child=$!; wait $child; sleep 0.2; done'
        return self.spawn("paplay-loop", ["bash", "-c", script])

    def playerctl_status(self, player="mpv"):
        r = self.run(["playerctl", "-p", player, "status"], check=False)
        return r.stdout.strip()

    def start_helper(self, name, *args):
        p = self.spawn(name, [os.path.join(HELPERS, name), *args], stdout=subprocess.PIPE)
        line = p.popen.stdout.readline().decode().strip()
        if line != "ready":
            raise AssertionError(f"{name} did not start: {p.log()}")
        return p

    # ---- the program

    def settings_path(self):
        return os.path.join(self.config, "VeloraMediaControl", "config.ini")

    def write_settings(self, text):
        os.makedirs(os.path.dirname(self.settings_path()), exist_ok=True)
        with open(self.settings_path(), "w", encoding="utf-8") as f:
            f.write(text)

    def read_settings(self):
        try:
            with open(self.settings_path(), encoding="utf-8") as f:
                return f.read()
        except OSError:
            return None

    def start_app(self, demo=True):
        argv = [PROGRAM] + (["--demo"] if demo else [])
        self.app = self.spawn("velora-media-control", argv)
        return self.app
