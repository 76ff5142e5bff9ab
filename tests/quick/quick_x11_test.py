#!/usr/bin/python3
"""Drives woerterbuch-quick as a user does on X11 and reads it as a screen reader does.

The selection is held by xclip; the program opens on it, with the word in the query field
and its rows read through AT-SPI; typed keys replace it; Enter copies the translation and
closes; started again it is the same process that comes back with the new selection, and the
second start ends; two words that find nothing say so; what a screen reader is told: the
field keeps its focus while answers come, the first answer is told once typing rests, each
row moved to with Up and Down, and a notice as a notification that appears; a selection of random bytes and one of
megabytes are answered at once with a line saying why; on a German desktop the texts are German.

Usage: quick_x11_test.py PROGRAM WORK_FOLDER
"""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

TIMEOUT_SECONDS = 20
program, work = sys.argv[1], sys.argv[2]
holders = []


def fail(what):
    sys.exit(f"FAIL: {what}")


def wait_for(what, probe, timeout=TIMEOUT_SECONDS):
    deadline = time.monotonic() + timeout
    while True:
        # The events listened to are handed out meanwhile, so that none waits in a queue.
        while GLib.MainContext.default().iteration(False):
            pass
        try:
            found = probe()
        except Exception:  # the tree changes while it is walked; ask again
            found = None
        if found:
            return found
        if time.monotonic() > deadline:
            fail(f"{what} within {timeout} s")
        time.sleep(0.1)


def hold_primary(data):
    """Another client holds the primary selection, as a browser does with selected text."""
    for holder in holders:
        holder.kill()
        holder.wait()
    holders.clear()
    holder = subprocess.Popen(["xclip", "-selection", "primary", "-loops", "0"],
                              stdin=subprocess.PIPE)
    holder.stdin.write(data)
    holder.stdin.close()
    holders.append(holder)
    wait_for("xclip holding the selection",
             # xclip -o now and then waits for ever on a large selection: asked again.
             lambda: subprocess.run(["xclip", "-selection", "primary", "-o"],
                                    capture_output=True, timeout=5).stdout[:16] == data[:16])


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


def showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def frame(app):
    frames = [a for a in app if a is not None and a.getRole() == pyatspi.ROLE_DIALOG
              and a.name == "Look up a word"]
    return frames[0] if frames and showing(frames[0]) else None


def query_field(app):
    fields = [a for a in descendants(app) if a.getRole() == pyatspi.ROLE_TEXT]
    named = [f for f in fields if f.name == "Word to look up"]
    return named[0] if named else None


def text(accessible):
    t = accessible.queryText()
    return t.getText(0, t.characterCount)


def cells(app):
    return [a.name for a in descendants(app)
            if a.getRole() in (pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_LIST_ITEM) and a.name]


def has_row(app, *names):
    """Whether the cells hold a row read as `names`, one cell after the other."""
    found = cells(app)
    return any(found[i:i + len(names)] == list(names) for i in range(len(found)))


def notices(app):
    """What the notifications shown say, which a screen reader speaks as they appear."""
    return [a.name for a in descendants(app)
            if a.getRole() == pyatspi.ROLE_NOTIFICATION and showing(a) and a.name]


def window_ids():
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Look up a word"],
                           capture_output=True, text=True).stdout.split()
    return found


def start():
    return subprocess.Popen([program], stderr=open(os.path.join(work, "stderr"), "a"))


told_focus = []   # (role, name) of each object told to have the focus
told_shown = []   # (role, name) of each object told to have appeared


def note_told(event):
    if not event.detail1 or event.source is None:
        return
    told = told_focus if event.type.endswith("focused") else told_shown
    told.append((event.source.getRole(), event.source.name))


def pump():
    """Hands out the events that have arrived; true, so that it can lead a probe."""
    while GLib.MainContext.default().iteration(False):
        pass
    return True


def cells_told():
    return [name for role, name in told_focus if role == pyatspi.ROLE_TABLE_CELL]


def clipboard():
    return subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True,
                          text=True).stdout


pyatspi.Registry.registerEventListener(note_told, "object:state-changed:focused")
pyatspi.Registry.registerEventListener(note_told, "object:state-changed:showing")
hold_primary(b"Haus")
first = start()
try:
    app = wait_for("the program on the accessibility bus", lambda: application(first.pid))
    wait_for("its window", lambda: frame(app))
    field = wait_for("the query field named for a screen reader", lambda: query_field(app))
    wait_for("the selection in the query field", lambda: text(field) == "Haus")
    wait_for("the rows read, the German cell as the pair", lambda: has_row(app, "Haus – house", "house"))
    wait_for("the first answer read with the field", lambda: field.description == "Haus – house")
    if len(window_ids()) != 1:
        fail(f"{len(window_ids())} windows named 'Look up a word'")
    # The field is told to have the focus, and no row takes it from the screen reader.
    wait_for("the query field told to have the focus",
             lambda: pump() and (pyatspi.ROLE_TEXT, "Word to look up") in told_focus)
    time.sleep(1)
    if pump() and cells_told():
        fail(f"rows were told to have the focus while the field had it: {cells_told()}")
    subprocess.run(["xdotool", "key", "Down"], check=True)
    wait_for("the row moved to told", lambda: pump() and cells_told()[-1:] == ["Hausboot – houseboat"])

    # The word is selected: typing replaces it. xdotool types into the focused window.
    subprocess.run(["xdotool", "type", "--delay", "30", "Katze"], check=True)
    wait_for("the typed word replacing the selected one", lambda: text(field) == "Katze")
    # The notes shown lighter after each word are read with it.
    wait_for("the rows of the typed word, with their notes",
             lambda: has_row(app, "Katze {f} – cat /kæt/", "cat /kæt/"))
    wait_for("the first answer told once typing rests",
             lambda: pump() and cells_told()[-1:] == ["Katze {f} – cat /kæt/"])
    subprocess.run(["xdotool", "key", "Return"], check=True)
    wait_for("the translation copied", lambda: clipboard() == "cat")
    wait_for("the window closed", lambda: not window_ids())
    if first.poll() is not None:
        fail("the program ended when its window closed; it should wait for the next start")

    # Started again: the running one takes the new selection and comes back; the new one ends.
    hold_primary(b"Fenster")
    subprocess.run(["xdotool", "mousemove", "900", "300"], check=True)
    second = start()
    if second.wait(timeout=10) != 0:
        fail(f"the second start ended with {second.returncode}")
    wait_for("the window back", lambda: window_ids())
    wait_for("the new selection in the query field", lambda: text(field) == "Fenster")
    wait_for("its rows", lambda: has_row(app, "Fenster – window", "window"))
    active = subprocess.run(["xdotool", "getactivewindow"], capture_output=True,
                            text=True).stdout.strip()
    # It opens by the pointer: the pointer above its middle, a little over its top.
    geometry = dict(line.strip().split("=") for line in subprocess.run(
        ["xdotool", "getwindowgeometry", "--shell", window_ids()[0]], capture_output=True,
        text=True).stdout.split())
    x, y, w = int(geometry["X"]), int(geometry["Y"]), int(geometry["WIDTH"])
    if not (x < 900 < x + w and 300 < y < 300 + 100):
        fail(f"the window at {x},{y} ({w} wide) is not by the pointer at 900,300")
    if active not in window_ids():
        fail("the window came back without the focus")

    subprocess.run(["xdotool", "type", "--delay", "20", "Schmetterlnig fliegt"], check=True)
    wait_for("'Nothing found' read by a screen reader",
             lambda: any(n.startswith("Nothing found for “Schmetterlnig fliegt”. Perhaps: "
                                      "Schmetterling") for n in notices(app)))
    wait_for("'Nothing found' told as a notification appearing",
             lambda: pump() and any(role == pyatspi.ROLE_NOTIFICATION
                                    and name.startswith("Nothing found for “Schmetterlnig")
                                    for role, name in told_shown))
    for kind in ("object:state-changed:focused", "object:state-changed:showing"):
        pyatspi.Registry.deregisterEventListener(note_told, kind)
    subprocess.run(["xdotool", "key", "Escape"], check=True)
    wait_for("the window closed by Escape", lambda: not window_ids())

    # Each says something the one before did not, so that no notice left over passes.
    binary = bytes(range(1, 32)) + os.urandom(64)
    for name, data, said in [("binary bytes", binary, ("not text",)),
                             ("megabytes", b"Haus " * (600 << 10), ("too long",)),
                             ("many lines", b"Katze\nHaus\n" * 20, ("several lines",))]:
        hold_primary(data)
        asked = time.monotonic()
        if start().wait(timeout=10) != 0:
            fail(f"the start on {name} failed")
        wait_for(f"a clear answer to a selection of {name}",
                 lambda: any(any(s in n for s in said) for n in notices(app)), timeout=5)
        took = time.monotonic() - asked
        print(f"a selection of {name}: answered in {took:.2f} s")
        if name == "many lines":
            wait_for("the first line looked up", lambda: text(field) == "Katze")
        subprocess.run(["xdotool", "key", "Escape"], check=True)
        wait_for("the window closed", lambda: not window_ids())
    first.terminate()
    first.wait()

    # On a German desktop its texts are German.
    german = subprocess.Popen([program], env=dict(os.environ, LANGUAGE="de", LANG="de_DE.UTF-8"),
                              stderr=open(os.path.join(work, "stderr"), "a"))
    try:
        app = wait_for("the German program on the accessibility bus",
                       lambda: application(german.pid))
        wait_for("the window titled 'Wort nachschlagen'",
                 lambda: [a for a in app if a is not None and a.name == "Wort nachschlagen"])
        wait_for("the field named 'Gesuchtes Wort'",
                 lambda: [a for a in descendants(app) if a.getRole() == pyatspi.ROLE_TEXT
                          and a.name == "Gesuchtes Wort"])
    finally:
        german.terminate()
        german.wait()
    print("PASS")
finally:
    first.terminate()
    first.wait()
    for holder in holders:
        holder.kill()
