"""Scenarios of media sessions with their sound: tile colours, play and pause from a press, and
how sessions and sounds of several applications become tiles."""

POLL = 0.9  # the monitor's poll period


def media_session(key, **fields):
    record = {"key": key, "id": f"{key}.exe", "title": f"{key.title()} Title", "artist": "Band",
              "status": "playing", "type": "music"}
    record.update(fields)
    return ("media.session", record)


def audio_session(key, pid, **fields):
    record = {"key": key, "pid": pid, "state": "active", "peak": "0.6", "volume": "0.8", "mute": "0"}
    record.update(fields)
    return ("audio.session", record)


def press_and_time(session, n, i, call, key):
    """Presses tile i of n (hovering first, as a hand does) and returns how long the double took to see `call` for `key`."""
    pressed = session.press_tile(n, i, until=lambda down: session.first("media", call, since=down, key=key))
    event = session.wait_event("media", call, since=pressed, timeout=5, key=key)
    return event.time - pressed


def scenario_play_pause(session):
    """Playing media and its sound: one cyan tile; a press pauses it through the media session and
    the tile turns amber; a second press plays it again."""
    session.start()
    pid = session.start_player("music", ["Song One - Music Player"])
    session.write_scenario([("media.service", {}), media_session("music", title="Song One"), ("audio.device", {}),
                            audio_session("music", pid)])
    session.start_program()
    shown = session.wait_for_tiles(["audio"], timeout=60, what="one cyan tile for the playing app")
    session.note(f"one tile, cyan (playing audio), {shown - session.program_started:.1f} s after the start")
    records = [("media.service", {}), media_session("music", title="Song One"), ("audio.device", {})]
    for call, colour, peak in (("TryPauseAsync", "paused", "0.0"), ("TryPlayAsync", "audio", "0.6")):
        delay = press_and_time(session, 1, 0, call, "music")
        # The player falls silent when paused and sounds again when playing.
        session.write_scenario(records + [audio_session("music", pid, peak=peak)])
        session.note(f"press -> {call} after {delay * 1000:.0f} ms")
        assert delay < 1.0, f"{call} reached the session {delay:.2f} s after the press"
        turned = session.wait_for_tiles([colour], timeout=POLL + 2, what=f"the tile to turn {colour}", expand=1.0)
        session.note(f"tile {colour} {turned - session.last_press:.2f} s after the press")
    assert session.program_alive(), "the program ended"


def scenario_merge_and_classify(session):
    """Two audio sessions of one playing app make one tile; a video plays without sound (coral);
    a paused session without sound is amber; a playing session with an id no window or sound
    ties to an executable stands alone; sound of the paused app's process is sustained, so the
    paused app's tile turns slate."""
    session.start()
    music = session.start_player("music", ["Song One - music"])
    session.start_player("movie", ["Big Film - movie"])
    session.start_player("radio", ["News Hour - radio"])
    records = [("media.service", {}), ("audio.device", {}),
               media_session("music", title="Song One"),
               media_session("movie", title="Big Film", type="video"),
               media_session("radio", title="News Hour", status="paused"),
               audio_session("music-a", music, peak="0.5"),
               audio_session("music-b", music, peak="0.0", state="inactive")]
    session.write_scenario(records)
    session.start_program()
    session.wait_for_tiles(["audio", "video", "paused"], timeout=60,
                           what="cyan (music, two audio sessions), coral (movie), amber (radio)", any_order=True)
    session.note("music with two audio sessions + its media session -> one cyan tile; movie (video, no sound) "
                 "-> coral; radio (paused, no sound) -> amber")
    # The paused app starts sounding: after two loud polls its one tile is slate, not a second tile.
    radio = int(session.first("player-radio", "ready").get("pid"))
    session.write_scenario(records + [audio_session("radio", radio, peak="0.4")])
    session.wait_for_tiles(["audio", "video", "nonmedia"], timeout=3 * POLL + 2,
                           what="the paused app's tile to turn slate while it sounds", any_order=True)
    session.note("paused radio starts sounding -> its tile turns slate (three tiles still)")
    # Quiet again: back to amber once the hold time (2.5 s) has passed.
    session.write_scenario(records + [audio_session("radio", radio, peak="0.0")])
    session.wait_for_tiles(["audio", "video", "paused"], timeout=2.5 + 3 * POLL + 2,
                           what="the radio tile back to amber after the hold time", any_order=True)
    session.note("radio quiet -> amber again after the hold time")
