"""Scenarios of services that hang: a metadata fetch and the manager request that never complete."""

import time

from scenarios_media import POLL, audio_session, media_session
from wine_session import dock_geometry, wait_for


def scenario_hung_media_properties(session):
    """One player's metadata fetch never completes. The other player's tile still acts on a press
    within a second, also when the press lands while the hung fetch is being waited for; the
    hung fetch is cancelled when its wait ends."""
    session.start()
    stuck = session.start_player("stuck", ["Stuck Song - stuck"])
    good = session.start_player("good", ["Good Song - good"])
    session.write_scenario([("media.service", {}), ("audio.device", {}),
                            media_session("stuck", title="Stuck Song", props_delay="never"),
                            media_session("good", title="Good Song"),
                            audio_session("stuck", stuck), audio_session("good", good)])
    session.start_program()
    session.wait_for_tiles(["audio", "audio"], timeout=60, what="two cyan tiles")
    # Which tile is which: the order follows the sessions' order among equals; ask the log.
    good_index = tile_of(session, "good")
    delays = []
    for attempt in range(3):
        # Wait for a fetch of the stuck session to start, then press the good tile during it.
        since = time.time()
        fetch = session.wait_event("media", "TryGetMediaPropertiesAsync", since=since, timeout=10, key="stuck")
        time.sleep(0.2)
        call = "TryPauseAsync" if attempt % 2 == 0 else "TryPlayAsync"
        pressed = session.press_tile(2, good_index)
        event = session.wait_event("media", call, since=pressed, timeout=5, key="good")
        delays.append(event.time - pressed)
        session.note(f"press on the good tile {pressed - fetch.time:.2f} s into a hung fetch -> {call} after "
                     f"{delays[-1] * 1000:.0f} ms")
        wait_for(lambda: session.first("media", "GetPlaybackInfo", since=event.time, key="good"), 3, "the next poll")
    cancel = session.wait_event("media", "Cancel", since=fetch.time, timeout=5, call="TryGetMediaPropertiesAsync")
    session.note(f"the hung fetch was cancelled {cancel.time - fetch.time:.2f} s after it started")
    assert max(delays) < 1.0, f"a press waited {max(delays):.2f} s behind the hung fetch"
    assert cancel.time - fetch.time <= 2.0, "the hung fetch was not cancelled when its wait ended"
    assert session.program_alive()


def tile_of(session, key):
    """The index, in a two-tile dock, of the tile whose media session has `key`: pauses one and
    sees which session the double hears from. Leaves every session playing."""
    for index in (0, 1):
        pressed = session.press_tile(2, index)
        event = session.wait_event("media", "TryPauseAsync", since=pressed, timeout=5)
        time.sleep(POLL + 0.5)
        replay = session.press_tile(2, index)
        session.wait_event("media", "TryPlayAsync", since=replay, timeout=5)
        time.sleep(POLL + 0.5)
        if event.get("key") == key:
            return index
    raise AssertionError(f"no tile acts on the session {key}")


def scenario_hung_media_service(session):
    """The media service's RequestAsync never completes: sound-only tiles still come, the dock
    keeps drawing (it grows under the pointer), a press raises the app's window within a second,
    and every hung request is cancelled when its wait ends."""
    session.start()
    chime = session.start_player("chime", ["Chime Alerts"])
    session.start_player("editor", ["Editor Window"])
    session.wait_event("player-editor", "foreground", timeout=10)
    session.write_scenario([("media.service", {"request_delay": "never"}), ("audio.device", {}),
                            audio_session("chime", chime, peak="0.7")])
    session.start_program()
    session.wait_for_tiles(["nonmedia"], timeout=60, what="a slate tile while the media service hangs")
    requests = [e for e in session.events("media") if e.name == "RequestAsync"]
    session.note(f"RequestAsync never completes; slate tile shown; {len(requests)} requests so far")
    # The dock animates while the monitor waits on the service.
    expanded = dock_geometry.bottom_dock(1, 1.0)
    cx, cy = expanded.slot_centre(0)
    moved = time.time()
    session.move(cx, cy)
    wait_for(lambda: dock_geometry.classify_tile(session.shot("grown").px(*expanded.sample_point(0))) == "nonmedia",
             2, "the dock to grow under the pointer")
    session.note(f"the dock grew under the pointer {time.time() - moved:.2f} s after the move")
    pressed = session.press_tile(1, 0)
    front = session.wait_event("player-chime", "foreground", since=pressed, timeout=5)
    session.note(f"press -> chime window in front after {(front.time - pressed) * 1000:.0f} ms")
    assert front.time - pressed < 1.0
    first = requests[0]
    cancel = session.wait_event("media", "Cancel", timeout=5, call="RequestAsync", op=first.get("op"))
    session.note(f"the first hung RequestAsync was cancelled {cancel.time - first.time:.2f} s after it started")
    assert 2.5 <= cancel.time - first.time <= 4.0, "the request was not cancelled when its 3 s wait ended"


