"""Scenarios of the tab search through UI Automation: the bring-to-front button of a browser's tile
card selects the tab that shows the media and raises its window; a browser whose automation
provider hangs holds nobody, and an answer that comes after the activation's deadline brings
nothing forward."""

import time

from scenarios_media import audio_session, media_session
from wine_session import wait_for

TITLE = "Midnight Song"
BROWSER_WINDOW = "Midnight Song - Browser"
# The tab that shows the media, among others, and a tab strip the page draws itself (inside a
# document, first in the tree's order) with the very title.
TABS = "News|Midnight Song - Video Site|Weather"
PAGE_TABS = TITLE
SEARCH_BUDGET = 2.0      # the tab search's share of an activation (media/activation.h)
ACTIVATION_BUDGET = 2.5  # nothing comes forward later than this after the press


def logged(text):
    """A text as the doubles' logs write it (spaces become underscores)."""
    return text.replace(" ", "_")


def browser_window(**fields):
    record = {"key": "main", "title": BROWSER_WINDOW, "tabs": TABS, "page_tabs": PAGE_TABS}
    record.update(fields)
    return ("uia.window", record)


def switched_look(image, card):
    """The card's button shows its "switched to front" look (blue), which a taken press gives it."""
    x, y = card["card"][0], card["button"][1]
    return any(r < 150 and g > 130 and b > 210 for r, g, b in (image.px(x + dx, y) for dx in range(16, 236, 4)))


def press_bring_to_front(session, n, i):
    """Opens tile i's card with a right press on the grown dock of n tiles and presses the card's
    bring-to-front button, held until the card shows the press was taken (its switched look, or
    the activation's first call to the automation double); returns the time the button went down.
    A second press would start a second activation, so the press is not repeated."""
    card = session.open_tile_card(n, i)

    def taken(down):
        # The log first: it costs nothing, and a hung provider gives the next press little time.
        return session.first("uia", "CreateInstance", since=down) or switched_look(session.shot("button"), card)
    pressed = session.press(*card["button"], settle=0.3, until=taken)
    if not session.press_taken:
        session.shot("bring-to-front-not-taken")
    assert session.press_taken, "the press on the bring-to-front button was not taken"
    return pressed


def objects_left(session):
    """The double's objects made and not yet freed."""
    events = session.events("uia")
    made = [e.get("object") for e in events if e.name == "new"]
    freed = {e.get("object") for e in events if e.name == "free"}
    return [o for o in made if o not in freed and not o.startswith("ClassFactory")]


def start_browser(session, uia_records, others=(), newer_client=True):
    """The browser (two windows, a video playing with its sound), an editor in the foreground,
    and `others` (name, title) of further players; without `newer_client` only the older
    automation class is registered. Returns the player pids by name."""
    session.start()
    if not newer_client:
        # Before any program of the prefix runs, so that nothing has looked the class up yet.
        session.unregister("uia8")
    pids = {"browser": session.start_player("browser", ["Docs - Browser", BROWSER_WINDOW])}
    for name, title in others:
        pids[name] = session.start_player(name, [f"{title} - {name}"])
    # Started last, so its window is the foreground one when the program starts.
    session.start_player("editor", ["Editor Window"])
    session.wait_event("player-editor", "foreground", timeout=10)
    records = [("media.service", {}), ("audio.device", {}),
               media_session("browser", title=TITLE, artist="Band", type="video"),
               audio_session("browser", pids["browser"]),
               ("uia.window", {"key": "docs", "title": "Docs - Browser", "tabs": "Docs|Mail"})]
    for name, title in others:
        records += [media_session(name, title=title), audio_session(name, pids[name])]
    session.write_scenario(records + list(uia_records))
    session.start_program()
    return pids


def scenario_tab_selected_by_title(session):
    """The card's bring-to-front button of a browser playing a video: the tab whose name holds the
    media title is selected (one Select, on that tab; the page's own tab of the same name and the
    other window's tabs are passed over) and the window holding it comes to the front."""
    start_browser(session, [browser_window()])
    session.wait_for_tiles(["video"], timeout=60, what="the browser's coral tile")
    pressed = press_bring_to_front(session, 1, 0)
    front = session.wait_event("player-browser", "foreground", since=pressed, timeout=5)
    created = session.wait_event("uia", "CreateInstance", since=pressed, timeout=1)
    session.note(f"bring to front -> a {created.get('class')} client, {(created.time - pressed) * 1000:.0f} ms "
                 "after the press")
    assert created.get("class") == "CUIAutomation8", f"the client was {created}"
    timeouts = {e.name: e.get("ms") for e in session.events("uia")
                if e.name in ("put_ConnectionTimeout", "put_TransactionTimeout") and e.time >= pressed}
    session.note(f"time-outs set: connection {timeouts.get('put_ConnectionTimeout')} ms, "
                 f"transaction {timeouts.get('put_TransactionTimeout')} ms")
    assert timeouts, "no time-out was set on the client"
    time.sleep(0.5)
    selects = [e for e in session.events("uia") if e.name == "Select" and e.time >= pressed]
    for e in selects:
        session.note(f"Select on '{e.get('element')}' of window {e.get('window')} "
                     f"{(e.time - pressed) * 1000:.0f} ms after the press, hr={e.get('hr')}")
    assert [(e.get("window"), e.get("element")) for e in selects] == [("main", logged("Midnight Song - Video Site"))], \
        f"Select calls: {selects}"
    session.note(f"the window '{front.get('title')}' came to the front {(front.time - pressed) * 1000:.0f} ms "
                 "after the press")
    assert front.get("title") == logged(BROWSER_WINDOW), f"the wrong window came forward: {front}"
    assert selects[0].time <= front.time + 0.1, "the window came forward before its tab was selected"
    assert front.time - pressed < 1.0, f"the window came forward {front.time - pressed:.2f} s after the press"
    wait_for(lambda: not objects_left(session), 5, "every automation object to be released")
    made = len([e for e in session.events("uia") if e.name == "new"])
    session.note(f"all {made} objects of the automation double released afterwards")
    unserved = [e for e in session.events("uia") if e.name == "unserved"]
    assert not unserved, f"the program called slots the double does not serve: {unserved}"


def scenario_hung_tab_provider(session):
    """The browser's automation provider never answers its tab list. The dock keeps drawing,
    presses on another tile act within a second, the hung call gives up at the transaction
    time-out the program set, the activation is over inside its budget (the window comes forward
    without its tab, through the fallback) and nothing comes forward later."""
    start_browser(session, [browser_window(hang="FindAll", delay="never")], others=[("music", "Song One")])
    session.wait_for_tiles(["video", "audio"], timeout=60, any_order=True, what="the browser's and the music tiles")
    # The browser plays a video (coral), the music player music (cyan).
    browser = session.last_states.index("video")  # as the wait saw it, not a later look
    music = 1 - browser
    pressed = press_bring_to_front(session, 2, browser)
    # While the provider hangs in its tab list (1.5 s, the transaction time-out): a look at the
    # dock, grown (the card keeps it so) and drawn, and a press on the other tile. Nothing slow
    # comes between: on a loaded machine a screenshot alone can take half a second.
    drawn, look = session.shot_now("during-hang")
    during = session.press(*session.tile_centre(2, music, expand=1.0), settle=0.05,
                           until=lambda down: session.first("media", "TryPauseAsync", since=down, key="music"))
    pause = session.wait_event("media", "TryPauseAsync", since=during, timeout=5, key="music")
    hung = session.wait_event("uia", "FindAll", since=pressed, timeout=10, window="main")
    grown = session.tile_states(2, image=look(), expand=1.0)
    session.note(f"a look {drawn - pressed:.2f} s into the hung activation shows the dock grown: {grown}")
    assert sorted(grown) == ["audio", "video"] and drawn < hung.time, "the dock was not drawn while the provider hung"
    session.note(f"press on the music tile {during - pressed:.2f} s after the bring-to-front press, while the "
                 f"provider hung -> TryPauseAsync after {(pause.time - during) * 1000:.0f} ms")
    assert during < hung.time, "the press on the music tile came after the hung call had ended"
    assert pause.time - during < 1.0, "a press waited behind the hung provider"
    timeout = session.first("uia", "timeout", since=pressed, call="FindAll")
    set_to = [e.get("ms") for e in session.events("uia") if e.name == "put_TransactionTimeout" and e.time >= pressed]
    session.note(f"FindAll on the hung window answered {hung.get('hr')} after {hung.get('ms')} ms "
                 f"(transaction time-out set to {', '.join(set_to)} ms)")
    assert hung.get("hr") == "0x80131505" and timeout, f"the hung call did not time out: {hung}"
    assert (hung.time - pressed) <= SEARCH_BUDGET + 0.2, f"the hung call ended {hung.time - pressed:.2f} s after the press"
    selects = [e for e in session.events("uia") if e.name == "Select" and e.time >= pressed]
    assert not selects, f"a tab was selected: {selects}"
    time.sleep(ACTIVATION_BUDGET + 3)
    fronts = [e for e in session.events("player-browser") if e.name == "foreground" and e.time >= pressed]
    for e in fronts:
        session.note(f"browser window '{e.get('title')}' in front {e.time - pressed:.2f} s after the press")
    assert all(e.time - pressed <= ACTIVATION_BUDGET + 0.3 for e in fronts), "a window came forward late"
    assert not objects_left(session), f"automation objects still held: {objects_left(session)}"
    session.note("every automation object released once the activation ended")
    assert session.program_alive()


def scenario_late_answer_without_timeouts(session):
    """Only the older CUIAutomation class exists (no time-outs) and the provider answers its tab
    list 8 s late, with the matching tab in it: the activation thread waits for it, but the
    deadline has passed, so no tab is selected and no window comes forward."""
    start_browser(session, [browser_window(hang="FindAll", delay="8000")], newer_client=False)
    session.wait_for_tiles(["video"], timeout=60, what="the browser's coral tile")
    pressed = press_bring_to_front(session, 1, 0)
    created = session.wait_event("uia", "CreateInstance", since=pressed, timeout=5)
    session.note(f"bring to front -> {created.get('class')} client (CUIAutomation8 missing)")
    assert created.get("class") == "CUIAutomation"
    answer = session.wait_event("uia", "FindAll", since=pressed, timeout=15, window="main")
    session.note(f"the provider answered FindAll after {answer.get('ms')} ms with {answer.get('found')} tabs, "
                 f"{answer.time - pressed:.2f} s after the press")
    assert answer.get("hr") == "0x00000000" and answer.time - pressed >= 7.5
    time.sleep(2)
    selects = [e for e in session.events("uia") if e.name == "Select" and e.time >= pressed]
    fronts = [e for e in session.events("player-browser") if e.name == "foreground" and e.time >= pressed]
    session.note(f"after the late answer: {len(selects)} Select calls, {len(fronts)} browser windows in front")
    assert not selects, f"a tab was selected after the deadline: {selects}"
    assert not fronts, f"the browser came forward after the deadline: {fronts}"
    assert not objects_left(session), f"automation objects still held: {objects_left(session)}"

