#!/usr/bin/python3
"""Reads the running window through AT-SPI, the interface screen readers use, and checks that
the result list is named in the language of the captions, named anew when a flag is pressed
through the same interface, and that what a search lists reaches the screen reader as text.

Usage: window_atspi_test.py PID   (the window program's process, already started)
"""
import sys
import time

import pyatspi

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

    results = wait_for("a text named 'Ergebnisse'",
                       lambda: named(app, pyatspi.ROLE_TEXT, "Ergebnisse"))
    if text_of(results) != "":
        failures.append(f"the result list holds {text_of(results)!r} at start")
    if pyatspi.STATE_EDITABLE in results.getState().getStates():
        failures.append("the result list is announced as editable")

    press(wait_for("the English flag", lambda: named(app, pyatspi.ROLE_PUSH_BUTTON, "English")))
    wait_for("the result list renamed 'Results'", lambda: results.name == "Results")
    # Exactly one text carries the new name.
    if named(app, pyatspi.ROLE_TEXT, "Results") is None:
        failures.append("no text is named 'Results' after the switch")

    press(named(app, pyatspi.ROLE_PUSH_BUTTON, "Deutsch"))
    wait_for("the result list named 'Ergebnisse' again", lambda: results.name == "Ergebnisse")

    # A search through the same interface: the query typed into the field named after its
    # label, then the Search button pressed.
    query = wait_for("the query field", lambda: named(app, pyatspi.ROLE_TEXT, "Wort:"))
    query.queryEditableText().setTextContents("aus")
    press(named(app, pyatspi.ROLE_PUSH_BUTTON, "Suchen"))
    wait_for("the result line in the list",
             lambda: text_of(results) == "house : Haus\nmouse : Maus")

    for failure in failures:
        print(f"FAIL: {failure}", file=sys.stderr)
    if failures:
        sys.exit(1)
    print("AT-SPI test passed")


if __name__ == "__main__":
    main()
