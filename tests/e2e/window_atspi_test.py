#!/usr/bin/python3
"""Reads the running window through AT-SPI, the interface screen readers use, and checks that
the window is a frame with its title, that the result list is named in the language of the
captions, named anew when a flag is pressed through the same interface, that the focused
control is announced again then, in the new language and as an object a screen reader has not
read, and that what a search lists reaches the screen reader as text, with the caret at the
first new line and every character where it is drawn. Keys typed into the list then tell what
a read-only text edit tells: a collapsing selection the caret too, Ctrl+A at the end the
selection; and the list's menu, opened with the Menu key and closed through Select All, tells no
activation of the window.

Usage: window_atspi_test.py PID   (the window program's process, already started)
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

TIMEOUT_SECONDS = 20


def wait_for(what, probe):
    """The first true value probe() gives within the time limit; fails the test otherwise."""
    deadline = time.monotonic() + TIMEOUT_SECONDS
    while True:
        try:
            found = probe()
        except Exception:  # the tree changes while it is walked; ask again
            found = None
        if found:
            return found
        if time.monotonic() > deadline:
            sys.exit(f"FAIL: {what} within {TIMEOUT_SECONDS} s")
        time.sleep(0.1)


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def descendants(accessible):
    for child in accessible:
        if child is not None:
            yield child
            yield from descendants(child)


def named(app, role, name):
    """The one accessible of this role and name, or None."""
    matches = [a for a in descendants(app) if a.getRole() == role and a.name == name]
    if len(matches) > 1:
        sys.exit(f"FAIL: {len(matches)} accessibles with role {role} are named {name!r}")
    return matches[0] if matches else None


focus_events = []
focus_sources = []


def note_focus(event):
    if event.detail1 == 1:
        focus_events.append(event.source.name)
        focus_sources.append(event.source)


# What the result list and the window tell, in order: ("caret", offset), ("selection",) and
# ("activate", title).
told = []


def note_told(event):
    try:
        if event.type.startswith("window:activate"):
            told.append(("activate", event.source.name))
        elif event.source.getRole() != pyatspi.ROLE_TEXT or event.source.name != "Ergebnisse":
            return
        elif event.type.startswith("object:text-caret-moved"):
            told.append(("caret", event.detail1))
        elif event.type.startswith("object:text-selection-changed"):
            told.append(("selection",))
    except Exception:  # an object gone meanwhile
        pass


def keys(*names):
    """Types keys into the focused window, as a user does."""
    subprocess.run(["xdotool", "key", "--delay", "30", *names], check=True)


def visible_windows():
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "woerterbuch"],
                           capture_output=True, text=True)
    return found.stdout.split()


def told_after(what, *names, until):
    """What is told from typing `names` on until `until(told)` holds; fails the test if it does
    not within the time limit."""
    pump()
    told.clear()
    if names:
        keys(*names)
    wait_for(what, lambda: pump() and until(told))
    return list(told)


def pump():
    """Hands out the events that have arrived; true, so that it can lead a probe."""
    while GLib.MainContext.default().iteration(False):
        pass
    return True


def press(button):
    actions = button.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    if "Press" not in names:
        sys.exit(f"FAIL: {button.name!r} offers no Press action, only {names}")
    actions.doAction(names.index("Press"))


def text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


def main():
    pid = int(sys.argv[1])
    app = wait_for("the program on the accessibility bus", lambda: application(pid))
    failures = []

    frames = [child for child in app if child is not None and child.getRole() == pyatspi.ROLE_FRAME]
    if [frame.name for frame in frames] != ["Offline-W\u00f6rterbuch"]:
        failures.append(f"the window is not one frame with its title: {[(c.getRoleName(), c.name) for c in app]}")

    results = wait_for("a text named 'Ergebnisse'",
                       lambda: named(app, pyatspi.ROLE_TEXT, "Ergebnisse"))
    query = wait_for("the query field", lambda: named(app, pyatspi.ROLE_TEXT, "Wort:"))
    wait_for("the query field focused",
             lambda: pyatspi.STATE_FOCUSED in query.getState().getStates())
    pyatspi.Registry.registerEventListener(note_focus, "object:state-changed:focused")
    if text_of(results) != "":
        failures.append(f"the result list holds {text_of(results)!r} at start")
    if pyatspi.STATE_EDITABLE in results.getState().getStates():
        failures.append("the result list is announced as editable")

    pump()
    focus_events.clear()
    press(wait_for("the English flag", lambda: named(app, pyatspi.ROLE_PUSH_BUTTON, "English")))
    wait_for("the result list renamed 'Results'", lambda: results.name == "Results")
    # Told of the focus again, a screen reader reads the focused field in English.
    wait_for("the query field announced again as 'Word:'", lambda: pump() and "Word:" in focus_events)
    if focus_events[:1] != ["Offline dictionary"]:
        failures.append(f"the window was not announced with its new title first: {focus_events}")
    # Orca drops the window's focus event when the field's already waits behind it, and reads
    # no object again that it takes for the focus: the field must be an object it has not read.
    if any(source == query for source in focus_sources):
        failures.append("the query field was announced as the object a screen reader knows")
    query = named(app, pyatspi.ROLE_TEXT, "Word:")
    if named(app, pyatspi.ROLE_CHECK_BOX, "Care for accents") is None:
        failures.append("no check box is named 'Care for accents' in English")
    # Exactly one text carries the new name.
    if named(app, pyatspi.ROLE_TEXT, "Results") is None:
        failures.append("no text is named 'Results' after the switch")

    pump()
    focus_events.clear()
    press(named(app, pyatspi.ROLE_PUSH_BUTTON, "Deutsch"))
    wait_for("the result list named 'Ergebnisse' again", lambda: results.name == "Ergebnisse")
    wait_for("the query field announced again as 'Wort:'", lambda: pump() and "Wort:" in focus_events)
    query = named(app, pyatspi.ROLE_TEXT, "Wort:")

    # A search through the same interface: the query typed into the field named after its
    # label, then the Search button pressed.
    query.queryEditableText().setTextContents("aus")
    press(named(app, pyatspi.ROLE_PUSH_BUTTON, "Suchen"))
    wait_for("the result line in the list",
             lambda: text_of(results) == "house : Haus\nmouse : Maus")
    # A second search: the caret goes to its first line, where the view goes.
    query.queryEditableText().setTextContents("Baum")
    press(named(app, pyatspi.ROLE_PUSH_BUTTON, "Suchen"))
    wait_for("the second search in the list",
             lambda: text_of(results) == "house : Haus\nmouse : Maus\ntree : Baum")
    text = results.queryText()
    first_new = len("house : Haus\nmouse : Maus\n")
    if text.caretOffset != first_new:
        failures.append(f"the caret is at {text.caretOffset}, not at the new line's start {first_new}")
    line, start, _ = text.getTextAtOffset(text.caretOffset, pyatspi.TEXT_BOUNDARY_LINE_START)
    if not line.startswith("tree : Baum"):
        failures.append(f"the line at the caret reads {line!r}")
    # Every character has its own box on screen, and the point in its middle gives it back.
    boxes = []
    for offset in range(text.characterCount):
        if text.getText(offset, offset + 1) == "\n":
            continue
        x, y, width, height = text.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
        if width <= 0 or height <= 0:
            failures.append(f"character {offset} has no box: {(x, y, width, height)}")
            continue
        boxes.append((offset, x, y))
        back = text.getOffsetAtPoint(x + width // 2, y + height // 2, pyatspi.DESKTOP_COORDS)
        if back != offset:
            failures.append(f"the point in the middle of character {offset} gives {back}")
    tops = sorted({y for _, _, y in boxes})
    if len(tops) < 2:
        failures.append(f"the lines' characters do not stand on rows of their own: {tops}")

    failures += keys_in_the_list(app, results)

    for failure in failures:
        print(f"FAIL: {failure}", file=sys.stderr)
    if failures:
        sys.exit(1)
    print("AT-SPI test passed")


def keys_in_the_list(app, results):
    """Types into the result list, as a screen reader's user does, and checks what it tells."""
    failures = []
    for kind in ("object:text-caret-moved", "object:text-selection-changed", "window:activate"):
        pyatspi.Registry.registerEventListener(note_told, kind)
    results.queryComponent().grabFocus()
    wait_for("the result list focused", lambda: pyatspi.STATE_FOCUSED in results.getState().getStates())
    text = results.queryText()
    second_line = len("house : Haus\n")

    # A selection that collapses tells the caret too, where it landed.
    told_after("the selection by Shift+Down", "ctrl+Home", "shift+Down",
               until=lambda t: ("selection",) in t and text.caretOffset == second_line)
    told_after("Down told", "Down", until=lambda t: ("selection",) in t)
    wait_for("Down told wholly", lambda: pump() and ("caret", 2 * second_line) in told)
    # Select All with the caret already at the end is told.
    told_after("Ctrl+End told", "ctrl+End", until=lambda t: ("caret", text.characterCount) in t)
    told_after("Ctrl+A with the caret at the end told", "ctrl+a",
               until=lambda t: ("selection",) in t)
    if text.getNSelections() != 1 or text.getSelection(0) != (0, text.characterCount):
        failures.append(f"Ctrl+A selected {text.getSelection(0)}")

    # The menu opened with the Menu key and closed through Select All tells no activation of
    # the window: the caret event of a key typed after it comes with nothing before it.
    told_after("the caret at the start", "ctrl+Home", until=lambda t: ("caret", 0) in t)
    pump()
    told.clear()
    shown = visible_windows()
    keys("Menu")
    # Qt leaves popup menus out of the accessible tree; the X server shows it.
    wait_for("the menu shown", lambda: len(visible_windows()) > len(shown))
    focus_sources.clear()
    keys("Up")  # from no entry to the last: Select All
    wait_for("Select All focused in the menu", lambda: pump() and any(
        source.getRole() == pyatspi.ROLE_MENU_ITEM for source in focus_sources))
    keys("Return")
    wait_for("Select All chosen from the menu", lambda: pump() and ("selection",) in told)
    keys("Left")
    wait_for("Left told", lambda: pump() and ("caret", 0) in told)
    activations = [t for t in told if t[0] == "activate"]
    if activations:
        failures.append(f"the menu made the window tell its activation: {told}")
    return failures


if __name__ == "__main__":
    main()
