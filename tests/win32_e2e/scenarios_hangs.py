"""Scenarios of services that hang: a metadata fetch that never completes."""

import time

from scenarios_media import POLL, audio_session, media_session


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
        pressed = session.press(*session.tile_centre(2, good_index, expand=1.0), settle=0.05)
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
