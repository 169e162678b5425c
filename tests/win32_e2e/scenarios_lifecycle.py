"""Scenarios of the services' life: services that hang, a media service that appears after the
start, a device change in the middle of a run, and the exit from the menu."""

import time

from scenarios_media import POLL, audio_session, media_session
from wine_session import dock_geometry, wait_for


def scenario_services_come_back(session):
    """The media service is registered only after the program started, and later the audio device
    is invalidated: both come back at the next polls, without a restart."""
    session.start()
    session.unregister("media")
    pid = session.start_player("music", ["Song One - music"])
    records = [("media.service", {}), media_session("music", title="Song One"), audio_session("music", pid)]
    session.write_scenario(records + [("audio.device", {"generation": "1"})])
    session.start_program()
    session.wait_for_tiles(["nonmedia"], timeout=60, what="a slate tile while there is no media service")
    session.note("no media service registered: the sounding player shows slate")
    registered = time.time()
    session.register(["media"])
    session.wait_for_tiles(["audio"], timeout=10, what="the tile to turn cyan once the service is registered")
    session.note(f"media service registered during the run -> cyan tile {time.time() - registered:.1f} s later")
    # The device goes away in the middle of the run (every call answers AUDCLNT_E_DEVICE_INVALIDATED),
    # then a new one replaces it: the sound's sessions come back at the next polls.
    changed = time.time()
    session.write_scenario(records + [("audio.device", {"generation": "1", "state": "invalidated"})])
    failed = session.wait_event("audio", "Activate", since=changed, timeout=5, hr="0x88890004")
    session.note(f"device invalidated -> Activate answers AUDCLNT_E_DEVICE_INVALIDATED {failed.time - changed:.2f} s "
                 "after the change")
    time.sleep(2 * POLL)
    assert session.program_alive(), "the program ended while the device was invalidated"
    back = time.time()
    session.write_scenario(records + [("audio.device", {"generation": "2"})])
    fresh = session.wait_event("audio", "GetCount", since=back, timeout=5, hr="0x00000000")
    peak = session.wait_event("audio", "GetPeakValue", since=fresh.time, timeout=5, key="music")
    session.note(f"new device -> sessions enumerated again {fresh.time - back:.2f} s later, peaks read "
                 f"{peak.time - back:.2f} s later")
    session.wait_for_tiles(["audio"], timeout=5)
    assert session.program_alive()
