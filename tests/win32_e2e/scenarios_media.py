"""Scenarios of media sessions with their sound: tile colours, play and pause from a press."""

import time

from wine_session import wait_for


def playing_app(session, name="music", title="Song One - Music Player", media=None, audio=None):
    """A player window with one media session and one sounding audio session of its process."""
    pid = session.start_player(name, [title])
    media_fields = {"key": name, "id": f"{name}.exe", "title": "Song One", "artist": "Band", "status": "playing",
                    "type": "music"}
    media_fields.update(media or {})
    audio_fields = {"key": name, "pid": pid, "state": "active", "peak": "0.6", "volume": "0.8", "mute": "0"}
    audio_fields.update(audio or {})
    return pid, media_fields, audio_fields


def scenario_play_pause(session):
    """Playing media and its sound: one cyan tile; a press pauses it through the media session and
    the tile turns amber."""
    session.start()
    pid, media, audio = playing_app(session)
    session.write_scenario([("media.service", {}), ("media.session", media), ("audio.device", {}),
                            ("audio.session", audio)])
    session.start_program()
    shown = session.wait_for_tiles(["audio"], timeout=60, what="one cyan tile for the playing app")
    session.note(f"one tile, cyan (playing audio), {shown - session.program_started:.1f} s after start")
    x, y = session.tile_centre(1, 0)
    pressed = session.press(x, y)
    pause = session.wait_event("media", "TryPauseAsync", since=pressed, timeout=5)
    delay = pause.time - pressed
    session.note(f"press -> TryPauseAsync key={pause.get('key')} after {delay * 1000:.0f} ms")
    assert delay < 1.0, f"the pause reached the session {delay:.2f} s after the press"
    turned = session.wait_for_tiles(["paused"], timeout=5, what="the tile to turn amber")
    session.note(f"tile amber (paused) {turned - pressed:.2f} s after the press")
    assert session.program_alive(), "the program ended"
