"""Scenarios of track skips and covers: the session's thumbnail shows in the tile card, previous
and next from the card's media row reach the session, a skip the session does not offer is dimmed
and does nothing, and a thumbnail that never opens holds no press."""

import os
import struct
import time
import zlib

import dock_geometry
from desktop_session import wait_for
from scenarios_media import POLL, audio_session, media_session

COVER = (236, 48, 196)  # a colour nothing else on the card has


def write_png(path, width, height, rgb):
    """A solid picture, written as a PNG by hand (zlib is all it needs)."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    row = b"\x00" + bytes(rgb) * width
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(row * height)) + chunk(b"IEND", b""))


def near(rgb, expected, tolerance=24):
    return all(abs(a - b) <= tolerance for a, b in zip(rgb, expected))


def glyph_brightness(image, centre):
    """The brightest pixel around a media button's centre: its glyph's ink."""
    x0, y0 = centre
    return max(sum(image.px(x0 + dx, y0 + dy)) / 3 for dx in range(-7, 8) for dy in range(-7, 8))


def open_card(session):
    """Opens the card of the single tile with a right press; returns its geometry once it shows."""
    return session.open_tile_card(1, 0)


def cover_centre(card):
    # The cover is the media row's first 40 x 40 square, 12 across and 8 down in the card.
    return (card["card"][0] + 32, card["card"][1] + 28)


def start_music(session, **fields):
    session.start()
    write_png(os.path.join(session.dir, "cover.png"), 160, 120, COVER)
    pid = session.start_player("music", ["Song One - Music Player"])
    records = lambda **more: [("media.service", {}), ("audio.device", {}), audio_session("music", pid),
                              media_session("music", **{"title": "Song One", "cover": "cover.png", **fields,
                                                        **more})]
    session.write_scenario(records())
    session.start_program()
    session.wait_for_tiles(["audio"], timeout=60, what="one cyan tile for the playing app")
    return records


def press_and_time(session, card, button, call):
    # Held until the call is seen: a press can go down and up between two looks of a loaded program.
    pressed = session.press(*card[button], settle=0.05,
                            until=lambda down: session.first("media", call, since=down, key="music"))
    event = session.wait_event("media", call, since=pressed, timeout=5, key="music")
    return event.time - pressed


def cover_pixels_above_the_dock(image):
    """How many pixels of the cover's colour the tooltip's place above the one-tile dock shows."""
    dock = dock_geometry.bottom_dock(1, 1.0)
    cx = dock.slot_centre(0)[0]
    return sum(1 for y in range(int(dock.y) - 90, int(dock.y), 2) for x in range(int(cx) - 200, int(cx) + 200, 2)
               if near(image.px(x, y), COVER))


def scenario_cover_and_skips(session):
    """The session's thumbnail (a PNG file the double serves as a stream) shows beside the title in
    the tooltip and as the card's cover; previous and next from the card's media row reach the
    session as TrySkipPreviousAsync and TrySkipNextAsync within a second."""
    start_music(session)
    session.hover_dock(1, 0)
    # The tooltip's cover is 32 px square: sampled every other pixel, some 250 of its pixels.
    wait_for(lambda: cover_pixels_above_the_dock(session.shot("tooltip")) >= 150, 2 * POLL + 3, "the cover in the tooltip")
    session.note(f"tooltip: {cover_pixels_above_the_dock(session.shot('tooltip'))} sampled pixels of the cover's colour")
    card = open_card(session)
    spot = cover_centre(card)
    wait_for(lambda: near(session.shot("cover").px(*spot), COVER), 2 * POLL + 3, "the cover in the card")
    opened = session.first("media", "OpenReadAsync", key="music")
    assert opened is not None and opened.get("bytes") not in (None, "none"), "the thumbnail was not opened"
    session.note(f"cover {session.shot('cover').px(*spot)} at the card's cover square (file colour {COVER})")
    for button, call in (("previous", "TrySkipPreviousAsync"), ("next", "TrySkipNextAsync"),
                         ("next", "TrySkipNextAsync")):
        delay = press_and_time(session, card, button, call)
        session.note(f"{button} on the card -> {call} after {delay * 1000:.0f} ms")
        assert delay < 1.0, f"{call} reached the session {delay:.2f} s after the press"
        time.sleep(0.3)
    # The thumbnail was read whole, once, and its stream let go.
    events = session.events("media")
    reads = [e for e in events if e.name == "ReadAsync" and e.get("key") == "music"]
    assert reads and sum(int(e.get("bytes")) for e in reads) == os.path.getsize(os.path.join(session.dir, "cover.png"))
    streams = {e.get("object") for e in events if e.name == "new" and e.get("object", "").startswith("CoverStream")}
    freed = {e.get("object") for e in events if e.name == "free"}
    assert len(streams) == 1 and streams <= freed, f"streams {streams} not all let go"
    assert session.program_alive(), "the program ended"


def scenario_skip_not_offered_and_hung_cover(session):
    """A session that offers no next track: its button is drawn dimmed and a press on it does
    nothing. The session's thumbnail never opens: the tooltip shows no cover and the card the app's
    own picture instead,
    the open is cancelled at its bound, and a press that lands while it hangs still reaches the
    session within a second."""
    records = start_music(session, next="0", cover_open_delay="never")
    session.hover_dock(1, 0)
    time.sleep(1.0)
    assert cover_pixels_above_the_dock(session.shot("tooltip")) == 0, "a cover that never opened shows in the tooltip"
    card = open_card(session)
    image = session.shot("buttons")
    previous, following = glyph_brightness(image, card["previous"]), glyph_brightness(image, card["next"])
    session.note(f"glyph brightness: previous {previous:.0f}, next (not offered) {following:.0f}")
    assert following < previous - 40, "the next button is not dimmed"
    assert not near(image.px(*cover_centre(card)), COVER), "a cover that never opened shows"

    pressed = session.press(*card["next"], settle=0.05)
    time.sleep(1.5)
    assert session.first("media", "TrySkipNextAsync", since=pressed) is None, "a dimmed next reached the session"
    session.note("next (not offered) pressed: no TrySkipNextAsync")

    # A new track names a new picture: its open hangs, and a press lands while it does.
    delays = []
    for attempt, title in enumerate(("Song Two", "Song Three")):
        since = time.time()
        session.write_scenario(records(title=title))
        opened = session.wait_event("media", "OpenReadAsync", since=since, timeout=3 * POLL + 5, key="music")
        time.sleep(0.1 + 0.3 * attempt)
        delay = press_and_time(session, card, "previous", "TrySkipPreviousAsync")
        delays.append(delay)
        session.note(f"previous pressed {session.last_press - opened.time:.2f} s into a hung thumbnail open "
                     f"-> TrySkipPreviousAsync after {delay * 1000:.0f} ms")
        cancel = session.wait_event("media", "Cancel", since=opened.time, timeout=5, call="OpenReadAsync")
        session.note(f"the hung open was cancelled {cancel.time - opened.time:.2f} s after it started")
    assert max(delays) < 1.0, f"a press waited {max(delays):.2f} s behind a hung thumbnail open"
    # A cancelled open lets go of everything: its operation, and the stream it would have given.
    def still_held():
        events = session.events("media")
        opens = {f"Operation#{e.get('op')}(music)" for e in events if e.name == "OpenReadAsync"}
        streams = {e.get("object") for e in events if e.name == "new" and e.get("object", "").startswith("CoverStream")}
        freed = {e.get("object") for e in events if e.name == "free"}
        return opens, streams, sorted((opens | streams) - freed)
    try:
        wait_for(lambda: not still_held()[2], 3, "the cancelled opens to be let go")
    except AssertionError:
        raise AssertionError(f"still held after the opens were cancelled: {still_held()[2]}") from None
    opens, streams, _ = still_held()
    session.note(f"{len(opens)} opens and {len(streams)} streams made, all let go")
    assert session.program_alive(), "the program ended"
