"""The exit from the menu: how long it takes and what the doubles are left holding."""

import time

from scenarios_media import POLL
from scenarios_tabs import browser_window, press_bring_to_front, start_browser
from wine_session import dock_geometry, wait_for


def scenario_exit_from_menu(session):
    """The menu's exit command ends the process within a second, with no crash at unload and no
    object of any double still referenced: the media and audio doubles polled all along, and the
    automation double of a tab search made just before."""
    start_browser(session, [browser_window()])
    session.wait_for_tiles(["video"], timeout=60, what="the browser's coral tile")
    pressed = press_bring_to_front(session, 1, 0)
    select = session.wait_event("uia", "Select", since=pressed, timeout=5)
    session.note(f"bring to front -> Select on '{select.get('element')}' {(select.time - pressed) * 1000:.0f} ms "
                 "after the press")
    time.sleep(POLL)
    dock = dock_geometry.bottom_dock(1, 1.0)
    # A right press on the grown dock's body, beside the tile, opens the menu above the pointer.
    session.hover_dock(1)
    x, y = dock.x + 4, dock.y + dock.height // 2
    session.press(x, y, button=3, until=lambda down: menu_open(session, x, y))
    wait_for(lambda: menu_open(session, x, y), 5, "the context menu")
    session.move(x + 30, y - 9)  # the last item, Close, ends just above the pointer
    time.sleep(0.3)
    # A menu item acts when the button comes up.
    pressed = session.press(x + 30, y - 9)
    released = time.time()
    try:
        session.program.wait(timeout=10)
    except Exception:
        raise AssertionError("the program did not end within 10 s of the exit command") from None
    ended = time.time()
    session.note(f"exit command -> process gone {ended - pressed:.2f} s after the press "
                 f"({ended - released:.2f} s after the release), exit code {session.program.returncode}")
    for double in ("media", "audio", "uia"):
        detach = [e for e in session.events(double) if e.name.startswith("detach")]
        assert detach, f"the {double} double was never unloaded (a crash?)"
        made = len([e for e in session.events(double) if e.name == "new"])
        session.note(f"{double} double ({made} objects made): {detach[-1].name} held={detach[-1].get('held')} "
                     f"objects={detach[-1].get('objects') or '-'}")
        assert detach[-1].get("held") == "0", f"the {double} double still had objects referenced: {detach[-1]}"
    assert session.program.returncode == 0, f"exit code {session.program.returncode}"
    assert ended - released < 1.0, f"the process took {ended - released:.2f} s to end after the command"


def menu_open(session, x, y):
    image = session.shot("menu")
    return any(not dock_geometry.classify_tile(image.px(x + 30, y - dy)) and image.px(x + 30, y - dy) != (0, 0, 0)
               for dy in range(20, 60, 10))
