#!/usr/bin/python3
"""Reads the running window through AT-SPI, the interface screen readers use, and checks that
the window is a frame with its title, that the result list is named in the language of the
captions, named anew when a flag is pressed through the same interface, that the focused
control is announced again then, in the new language, and that what a search lists reaches
the screen reader as text, with the caret at the first new line and every character where it
is drawn.

Usage: window_atspi_test.py PID   (the window program's process, already started)
"""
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


def note_focus(event):
    if event.detail1 == 1:
        focus_events.append(event.source.name)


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
    if named(app, pyatspi.ROLE_CHECK_BOX, "Care for accents") is None:
        failures.append("no check box is named 'Care for accents' in English")
    # Exactly one text carries the new name.
    if named(app, pyatspi.ROLE_TEXT, "Results") is None:
        failures.append("no text is named 'Results' after the switch")

    press(named(app, pyatspi.ROLE_PUSH_BUTTON, "Deutsch"))
    wait_for("the result list named 'Ergebnisse' again", lambda: results.name == "Ergebnisse")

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

    for failure in failures:
        print(f"FAIL: {failure}", file=sys.stderr)
    if failures:
        sys.exit(1)
    print("AT-SPI test passed")


if __name__ == "__main__":
    main()
