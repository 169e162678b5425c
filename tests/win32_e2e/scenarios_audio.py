"""Scenarios of sound without media sessions (slate tiles, raising the window) and of the tile
card's volume slider and mute glyph."""

import time

from scenarios_media import POLL, audio_session, media_session
from wine_session import wait_for


def scenario_slate_tile_raises_its_window(session):
    """Sound that no media session accounts for: a slate tile after two loud polls; a press on it
    brings the app's window to the front."""
    session.start()
    chime = session.start_player("chime", ["Chime Alerts"])
    # Started last, so its window is the foreground one when the program starts.
    session.start_player("editor", ["Editor Window"])
    session.wait_event("player-editor", "foreground", timeout=10)
    session.write_scenario([("media.service", {}), ("audio.device", {}), audio_session("chime", chime, peak="0.7")])
    session.start_program()
    shown = session.wait_for_tiles(["nonmedia"], timeout=60, what="one slate tile for the chime app")
    session.note(f"sound without a media session -> one slate tile ({shown - session.program_started:.1f} s "
                 "after the start)")
    pressed = session.press_tile(1, 0, until=lambda down: session.first("player-chime", "foreground", since=down))
    front = session.wait_event("player-chime", "foreground", since=pressed, timeout=5)
    session.note(f"press -> the chime window ({front.get('title')}) is the foreground window "
                 f"{(front.time - pressed) * 1000:.0f} ms later")
    assert front.time - pressed < 1.0, f"the window came to the front {front.time - pressed:.2f} s after the press"
    time.sleep(0.5)
    later = [e for e in session.events("player-chime") if e.time > front.time]
    assert not any(e.name == "background" for e in later), "the chime window lost the foreground again"
    assert not session.first("media", "TryPauseAsync"), "a press on a slate tile sent a media command"


def scenario_tile_card_volume_and_mute(session):
    """The tile card of a playing app: pressing the volume track sets the session's volume to that
    level, the mute glyph mutes and unmutes it; the double keeps what was set, so the next
    snapshots agree with what the card shows."""
    session.start()
    pid = session.start_player("music", ["Song One - music"])
    session.write_scenario([("media.service", {}), ("audio.device", {}), media_session("music", title="Song One"),
                            audio_session("music", pid, volume="0.5")])
    session.start_program()
    session.wait_for_tiles(["audio"], timeout=60)
    card = session.open_tile_card(1, 0)
    x0, x1 = card["track"]
    for percent in (30, 75):
        spot = (round(x0 + (x1 - x0) * percent / 100), card["track_y"])
        # Setting one level twice does no harm, so a press not seen to act is made again.
        pressed = session.press_until(*spot, until=lambda down: session.first("audio", "SetMasterVolume", since=down),
                                      what=f"the volume track at {percent} %", settle=0.4)
        time.sleep(0.3)
        sets = [e for e in session.events("audio") if e.name == "SetMasterVolume" and e.time >= pressed]
        level = float(sets[-1].get("level"))
        session.note(f"volume track at {percent} % -> SetMasterVolume level={level:.3f} "
                     f"{(sets[0].time - pressed) * 1000:.0f} ms after the press")
        assert abs(level - percent / 100) <= 0.02, f"SetMasterVolume({level}) for a press at {percent} %"
        expected = x0 + (x1 - x0) * percent / 100
        seen = {}

        def knob_there():
            seen["x"] = knob_x(session, card)
            return seen["x"] is not None and abs(seen["x"] - expected) <= 4
        try:
            wait_for(knob_there, 2, f"the slider's knob at x={expected:.0f}")
        except AssertionError as e:
            raise AssertionError(f"{e}; it is at {seen.get('x')}") from None
        session.note(f"the card's knob is drawn at x={seen['x']:.0f} (expected {expected:.0f}) "
                     f"{time.time() - pressed:.2f} s after the press")
    for muted in ("1", "0"):
        pressed = session.press(*card["mute"], settle=0.4,
                                until=lambda down: session.first("audio", "SetMute", since=down))
        event = session.wait_event("audio", "SetMute", since=pressed, timeout=3)
        session.note(f"mute glyph -> SetMute muted={event.get('muted')} {(event.time - pressed) * 1000:.0f} ms later")
        assert event.get("muted") == muted, f"SetMute({event.get('muted')}), expected {muted}"
    # Two polls later the double still reports what was set, and nothing set it back.
    time.sleep(2 * POLL + 0.2)
    sets = [e for e in session.events("audio") if e.name in ("SetMasterVolume", "SetMute")]
    last_volume = [e for e in sets if e.name == "SetMasterVolume"][-1]
    assert abs(float(last_volume.get("level")) - 0.75) <= 0.02, f"the volume was set again to {last_volume}"
    assert [e for e in sets if e.name == "SetMute"][-1].get("muted") == "0"
    knob = knob_x(session, card)
    session.note(f"two polls later the knob is still at x={knob:.0f}")
    assert knob is not None and abs(knob - (x0 + (x1 - x0) * 0.75)) <= 4, "the shown volume went back"


def knob_x(session, card):
    """The middle of the slider knob (the bright round thumb) on the volume track, or None."""
    image = session.shot("knob")
    x0, x1 = card["track"]
    bright = [x for x in range(int(x0) - 8, int(x1) + 9) if min(image.px(x, card["track_y"] - 5)) >= 200]
    return (bright[0] + bright[-1]) / 2 if bright else None
