"""Scenarios of services that hang: a metadata fetch that never completes, a session manager
request that never completes."""

import time

from scenarios_media import POLL, audio_session, media_session

REQUEST_BOUND = 3.0  # a manager request is given up this long after it started


def scenario_hung_media_properties(session):
    """One player's metadata fetch never completes. The other player's tile (a silent video, so it
    is coral, then amber) still acts on a press within a second, also when the press lands while
    the hung fetch runs; the hung fetch is cancelled when its 1.5 s bound ends."""
    session.start()
    stuck = session.start_player("stuck", ["Stuck Song - stuck"])
    session.start_player("good", ["Good Film - good"])
    session.write_scenario([("media.service", {}), ("audio.device", {}),
                            media_session("stuck", title="Stuck Song", props_delay="never"),
                            media_session("good", title="Good Film", type="video"),
                            audio_session("stuck", stuck)])
    session.start_program()
    session.wait_for_tiles(["audio", "video"], timeout=60, what="a cyan and a coral tile", any_order=True)
    good_index = session.last_states.index("video")
    delays = []
    for attempt in range(4):
        # Wait for a fetch of the stuck session to start, then press the good tile during it.
        session.hover_dock(2, good_index)
        fetch = session.wait_event("media", "TryGetMediaPropertiesAsync", since=time.time(), timeout=10, key="stuck")
        time.sleep(0.1 + 0.2 * attempt)
        call = "TryPauseAsync" if attempt % 2 == 0 else "TryPlayAsync"
        pressed = session.press(*session.tile_centre(2, good_index, expand=1.0), settle=0.05,
                                until=lambda down, call=call: session.first("media", call, since=down, key="good"))
        event = session.wait_event("media", call, since=pressed, timeout=5, key="good")
        delays.append(event.time - pressed)
        session.note(f"press on the good tile {pressed - fetch.time:.2f} s after a hung fetch started -> {call} "
                     f"after {delays[-1] * 1000:.0f} ms")
        session.wait_for_tiles(["paused" if call == "TryPauseAsync" else "video"], timeout=3,
                               what="the good tile to follow", expand=1.0, only=good_index, n=2)
    cancel = session.wait_event("media", "Cancel", since=fetch.time, timeout=5, call="TryGetMediaPropertiesAsync")
    session.note(f"the hung fetch was cancelled {cancel.time - fetch.time:.2f} s after it started")
    assert max(delays) < 1.0, f"a press waited {max(delays):.2f} s behind the hung fetch"
    # Looked at once per poll: cancelled at the first poll after its 1.5 s bound.
    assert cancel.time - fetch.time <= 1.5 + POLL + 0.4, "the hung fetch was not cancelled when its bound ended"
    assert session.program_alive()


def scenario_hung_manager_request(session):
    """The media service's RequestAsync never completes. The dock keeps drawing, and sound without
    a media session still makes its slate tile; a press on it raises its window within a second,
    and its card's volume track sets the level within a second (nothing waits behind the
    request); the request is cancelled when its 3 s wait ends and asked again; once the service
    answers, the media session comes back and the tile turns cyan, without a restart."""
    session.start()
    pid = session.start_player("music", ["Song One - music"])
    # Started last, so its window is the foreground one when the program starts.
    session.start_player("editor", ["Editor Window"])
    session.wait_event("player-editor", "foreground", timeout=10)
    records = [("audio.device", {}), media_session("music", title="Song One"), audio_session("music", pid)]
    session.write_scenario([("media.service", {"request_delay": "never"})] + records)
    session.start_program()
    shown = session.wait_for_tiles(["nonmedia"], timeout=60, what="a slate tile while the request hangs")
    first = session.wait_event("media", "RequestAsync", timeout=5)
    session.note(f"RequestAsync never completes -> the sounding player shows slate "
                 f"{shown - session.program_started:.1f} s after the start")
    assert first.time < shown, "the slate tile came before anything asked for the media service"

    hovered = time.time()
    session.hover_dock(1, 0)
    session.note(f"the dock grows under the pointer while a request hangs: {session.tile_states(1, expand=1.0)} "
                 f"{time.time() - hovered:.2f} s after the pointer came")
    pressed = session.press_tile(1, 0, until=lambda down: session.first("player-music", "foreground", since=down))
    front = session.wait_event("player-music", "foreground", since=pressed, timeout=5)
    running = [e for e in session.events("media") if e.name == "RequestAsync" and e.time <= pressed]
    session.note(f"press on the slate tile while a request hangs -> the player's window in front "
                 f"{(front.time - pressed) * 1000:.0f} ms later")
    assert front.time - pressed < 1.0, f"the window came forward {front.time - pressed:.2f} s after the press"
    assert running, "no request was running at the press"

    card = session.open_tile_card(1, 0, media_row=False)  # sound alone: no media row
    x0, x1 = card["track"]
    spot = (round(x0 + (x1 - x0) * 0.4), card["track_y"])
    # Setting one level twice does no harm, so a press not seen to act is made again.
    pressed = session.press_until(*spot, until=lambda down: session.first("audio", "SetMasterVolume", since=down),
                                  what="the volume track at 40 %", settle=0.4)
    volume = session.wait_event("audio", "SetMasterVolume", since=pressed, timeout=3)
    session.note(f"card's volume track at 40 % while a request hangs -> SetMasterVolume level={volume.get('level')} "
                 f"{(volume.time - pressed) * 1000:.0f} ms after the press")
    assert abs(float(volume.get("level")) - 0.4) <= 0.02, f"SetMasterVolume({volume.get('level')})"
    assert volume.time - pressed < 1.0, f"the volume was set {volume.time - pressed:.2f} s after the press"

    cancel = session.wait_event("media", "Cancel", timeout=REQUEST_BOUND + POLL + 5, call="RequestAsync")
    started = session.first("media", "RequestAsync", op=cancel.get("op"))
    session.note(f"the hung request (op {cancel.get('op')}) was cancelled {cancel.time - started.time:.2f} s "
                 "after it started")
    assert REQUEST_BOUND - 0.1 <= cancel.time - started.time <= REQUEST_BOUND + POLL + 0.5, \
        "the hung request was not cancelled when its wait ended"
    again = session.wait_event("media", "RequestAsync", since=cancel.time, timeout=POLL + 3)
    session.note(f"asked again {again.time - cancel.time:.2f} s after the cancel")

    # The service answers from now on: the media session comes back once the running request
    # has been given up and a new one made.
    session.move(640, 300)
    answering = time.time()
    session.write_scenario([("media.service", {})] + records)
    cyan = session.wait_for_tiles(["audio"], timeout=REQUEST_BOUND + 3 * POLL + 5,
                           what="the tile to turn cyan once the service answers")
    back = session.wait_event("media", "GetSessions", since=answering, timeout=1)
    session.note(f"service answers -> sessions listed {back.time - answering:.2f} s later, cyan tile "
                 f"{cyan - answering:.2f} s later")
    assert session.program_alive()
