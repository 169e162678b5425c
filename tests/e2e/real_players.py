"""Debian's VLC, Chromium and Firefox ESR started on a test's private desktop: the media they play
(an AVI with a moving picture and a tone, a local page with an <audio> element), each program's
own clean profile, and VLC under an unprivileged user when the tests run as root (it refuses root).
Nothing reaches the network: the media are local files, and the browsers' background services are
switched off."""

import math
import os
import pwd
import shutil
import struct

from desktop_session import write_tone

PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>{title}</title></head>
<body style="background:#204060">
<audio id="tone" src="tone.wav" autoplay loop></audio>
<script>
// The page names its media itself, as a music site does; the browser's MPRIS player reports it.
navigator.mediaSession.metadata = new MediaMetadata({{title: "{title}", artist: ""}});
document.getElementById("tone").play();
</script>
</body></html>
"""

# A fresh Firefox profile: media plays without a click, MPRIS is on, and nothing starts that would
# reach out (updates, telemetry, safe browsing lists, captive-portal and connectivity checks).
FIREFOX_PREFS = {
    "media.autoplay.default": 0,
    "media.autoplay.blocking_policy": 0,
    "media.hardwaremediakeys.enabled": True,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.aboutwelcome.enabled": False,
    "browser.sessionstore.resume_from_crash": False,
    "browser.tabs.warnOnClose": False,
    "app.update.auto": False,
    "app.update.enabled": False,
    "extensions.update.enabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "datareporting.healthreport.uploadEnabled": False,
    "toolkit.telemetry.enabled": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "browser.safebrowsing.downloads.enabled": False,
    "network.dns.disablePrefetch": True,
    "network.prefetch-next": False,
}

CHROMIUM_FLAGS = [
    "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--disable-default-apps", "--disable-extensions",
    "--metrics-recording-only", "--no-pings",
    "--password-store=basic", "--disable-gpu", "--autoplay-policy=no-user-gesture-required",
]
CHROMIUM_FEATURES_OFF = ["Translate", "MediaRouter", "OptimizationHints"]


def write_avi(path, seconds=4, width=160, height=120, fps=10, rate=44100, frequency=440.0):
    """An AVI of uncompressed 24-bit frames (a moving grey ramp) and interleaved 16-bit stereo PCM (a
    sine), so that a player opens a video window and plays sound from one file."""
    frames = int(seconds * fps)
    per_frame = rate // fps
    row = (width * 3 + 3) & ~3
    frame_bytes = row * height

    def chunk(tag, data):
        return tag + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")

    def lst(kind, body):
        return b"LIST" + struct.pack("<I", len(body) + 4) + kind + body

    avih = struct.pack("<IIIIIIIIII4I", 1_000_000 // fps, (frame_bytes + per_frame * 4) * fps, 0, 0x10, frames,
                       0, 2, frame_bytes, width, height, 0, 0, 0, 0)
    video_header = struct.pack("<4s4sIHHIIIIIIIIhhhh", b"vids", b"DIB ", 0, 0, 0, 0, 1, fps, 0, frames,
                               frame_bytes, 0xFFFFFFFF, 0, 0, 0, width, height)
    video_format = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, frame_bytes, 0, 0, 0, 0)
    audio_header = struct.pack("<4s4sIHHIIIIIIIIhhhh", b"auds", b"\0\0\0\0", 0, 0, 0, 0, 4, rate * 4, 0,
                               frames * per_frame, per_frame * 4, 0xFFFFFFFF, 4, 0, 0, 0, 0)
    audio_format = struct.pack("<HHIIHH", 1, 2, rate, rate * 4, 4, 16)
    header = lst(b"hdrl", chunk(b"avih", avih) +
                 lst(b"strl", chunk(b"strh", video_header) + chunk(b"strf", video_format)) +
                 lst(b"strl", chunk(b"strh", audio_header) + chunk(b"strf", audio_format)))
    movi = bytearray()
    index = bytearray()
    sample = 0
    for i in range(frames):
        line = bytes((16 + (x * 2 + i * 8) % 220) for x in range(width) for _ in range(3)).ljust(row, b"\0")
        audio = bytearray()
        for _ in range(per_frame):
            v = int(0.5 * 32767 * math.sin(2 * math.pi * frequency * sample / rate))
            audio += struct.pack("<hh", v, v)
            sample += 1
        for tag, data in ((b"00db", line * height), (b"01wb", bytes(audio))):
            index += tag + struct.pack("<III", 0x10, len(movi) + 4, len(data))
            movi += chunk(tag, data)
    body = b"AVI " + header + lst(b"movi", bytes(movi)) + chunk(b"idx1", bytes(index))
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)


def player_user():
    """(uid, gid) a player that refuses root runs as, or None when the tests do not run as root."""
    if os.geteuid() != 0:
        return None
    entry = pwd.getpwnam(os.environ.get("VELORA_E2E_USER", "nobody"))
    return entry.pw_uid, entry.pw_gid


def open_session_to(session):
    """Lets another user reach the session's bus and sound server sockets (the bus's policy admits
    every user; the sound server takes anonymous clients). The sockets folder is the test's own."""
    os.chmod(session.sockets, 0o755)
    for name in os.listdir(session.sockets):
        os.chmod(os.path.join(session.sockets, name), 0o777)


def private_folder(session, name, owner=None):
    """A folder of the test's own under /tmp (reachable by any user, unlike the artifacts folder's
    parents may be), owned by `owner` (uid, gid) when given."""
    path = os.path.join(session.sockets, name)
    os.makedirs(path, exist_ok=True)
    if owner:
        os.chown(path, *owner)
    os.chmod(path, 0o755)
    return path


def start_vlc(session, title, video):
    """cvlc playing, in a loop, a video (its window has no _NET_WM_PID) or the tone alone."""
    media_dir = private_folder(session, "vlc-media")
    media = os.path.join(media_dir, "clip.avi" if video else "tone.wav")
    if video:
        write_avi(media)
    else:
        write_tone(media, 4)
    os.chmod(media, 0o644)
    return run_vlc(session, ["--no-video-title-show", "--loop", f"--meta-title={title}",
                             *(() if video else ("--no-video",)), media])


def start_vlc_playlist(session, tracks, seconds=20):
    """cvlc playing a looping playlist of tones, one file per (name, frequency) named after it; the
    playlist loops, so either skip is offered on every track."""
    media_dir = private_folder(session, "vlc-playlist")
    files = []
    for name, frequency in tracks:
        path = os.path.join(media_dir, f"{name}.wav")
        write_tone(path, seconds, frequency=frequency)
        os.chmod(path, 0o644)
        files.append(path)
    return run_vlc(session, ["--loop", "--no-video", *files])


def run_vlc(session, arguments):
    """cvlc with `arguments` on the session's sound server, as an unprivileged user when the tests
    run as root (VLC refuses root)."""
    user = player_user()
    if user:
        open_session_to(session)
    home = private_folder(session, "vlc-home", user)
    runtime = private_folder(session, "vlc-run", user)
    os.chmod(runtime, 0o700)
    argv = ["cvlc", "--aout=pulse", *arguments]
    if user:
        argv = ["setpriv", f"--reuid={user[0]}", f"--regid={user[1]}", "--clear-groups", *argv]
    return session.spawn("vlc", argv, extra_env={"HOME": home, "XDG_RUNTIME_DIR": runtime,
                                                 "XDG_CONFIG_HOME": os.path.join(home, ".config")})


def write_page(session, title, seconds=12):
    """The local page and its tone; Chromium gives a media session only to media of 5 s or more."""
    folder = private_folder(session, "page")
    write_tone(os.path.join(folder, "tone.wav"), seconds)
    page = os.path.join(folder, "page.html")
    with open(page, "w", encoding="utf-8") as f:
        f.write(PAGE.format(title=title))
    return "file://" + page


def start_chromium(session, title, geometry=(100, 100, 640, 400), media_controls=True):
    """Chromium showing the page; without `media_controls` it offers no MPRIS player (as with the
    media keys switched off), so its sound is sound without media controls."""
    url = write_page(session, title)
    x, y, w, h = geometry
    features_off = CHROMIUM_FEATURES_OFF + ([] if media_controls else ["HardwareMediaKeyHandling"])
    argv = ["chromium", f"--user-data-dir={session.path('chromium-profile')}", *CHROMIUM_FLAGS,
            f"--disable-features={','.join(features_off)}", f"--window-position={x},{y}", f"--window-size={w},{h}"]
    if os.geteuid() == 0:
        argv.append("--no-sandbox")  # its sandbox refuses to start as root
    return session.spawn("chromium", [*argv, url], extra_env={"TMPDIR": private_folder(session, "chromium-tmp")})


def start_firefox(session, title, size=(640, 400)):
    url = write_page(session, title)
    profile = session.path("firefox-profile")
    shutil.rmtree(profile, ignore_errors=True)
    os.makedirs(profile)
    with open(os.path.join(profile, "user.js"), "w", encoding="utf-8") as f:
        for name, value in FIREFOX_PREFS.items():
            text = "true" if value is True else "false" if value is False else \
                f'"{value}"' if isinstance(value, str) else str(value)
            f.write(f'user_pref("{name}", {text});\n')
    w, h = size
    return session.spawn("firefox", ["firefox-esr", "--no-remote", "--new-instance", "--profile", profile,
                                     "--width", str(w), "--height", str(h), url],
                         extra_env={"TMPDIR": private_folder(session, "firefox-tmp")})
