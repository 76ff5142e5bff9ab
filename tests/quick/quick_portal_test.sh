#!/usr/bin/env bash
# woerterbuch-quick and the desktop portal's global shortcuts, on a virtual X server with
# openbox and a session bus of its own that starts no service by itself (so that the real
# portal, when installed, stays out): with a portal that has them (fake_portal.py), the
# waiting program binds its shortcut, and a press brings the window back with the new
# selection; a press of another shortcut, or of another session's, does nothing. Without a
# portal, with one that lacks global shortcuts, and with one that refuses the session, the
# program works as before, saying at most one line.
# Usage: quick_portal_test.sh WOERTERBUCH-QUICK
# Skipped (77) when Xvfb, openbox, xdotool, xclip, dbus-daemon or python3-dbus is missing.
set -u
here=$(dirname -- "$(realpath -- "$0")")
python=/usr/bin/python3
for tool in Xvfb openbox xdotool xclip dbus-run-session gdbus "$python"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool missing: install xvfb, openbox, xdotool, xclip, dbus, libglib2.0-bin" >&2
        exit 77
    fi
done
if ! "$python" -c 'import dbus, dbus.mainloop.glib; from gi.repository import GLib' 2>/dev/null; then
    echo "python3-dbus or python3-gi missing" >&2
    exit 77
fi
if [ -z "${WB_UNDER_SESSION:-}" ]; then
    # The bus starts one service only: the test portal, logging to activated.log.
    WB_BUS_DIR=$(mktemp -d "${TMPDIR:-/tmp}/woerterbuch-bus.XXXXXX") || exit 1
    export WB_UNDER_SESSION=1 WB_BUS_DIR
    mkdir "$WB_BUS_DIR/services"
    cat >"$WB_BUS_DIR/bus.conf" <<EOF
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$WB_BUS_DIR/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
    printf '[D-BUS Service]\nName=org.freedesktop.portal.Desktop\nExec=%s %s %s\n' \
        "$python" "$here/fake_portal.py" "$WB_BUS_DIR/activated.log" \
        >"$WB_BUS_DIR/services/org.freedesktop.portal.Desktop.service"
    dbus-run-session --config-file="$WB_BUS_DIR/bus.conf" -- "$BASH" "$0" "$@"
    status=$?
    rm -rf "$WB_BUS_DIR"
    exit "$status"
fi

# shellcheck source=../support/x11_session.sh
source "$here/../support/x11_session.sh"
program=$(realpath -- "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/woerterbuch-portal.XXXXXX") || exit 1
portal="" quick="" holder=""
stop() { [ -n "$1" ] && kill "$1" 2>/dev/null && wait "$1" 2>/dev/null; }
cleanup() {
    stop "$quick"; stop "$portal"; stop "$holder"; wb_stop_x11
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# wait_for WHAT COMMAND...: up to 20 s for COMMAND to succeed.
wait_for() {
    local what=$1
    shift
    for _ in $(seq 200); do "$@" && return 0; sleep 0.1; done
    fail "$what within 20 s"
    return 1
}

wb_start_x11 "$work" || exit 1

mkdir -p "$work/data/woerterbuch" "$work/cache"
printf 'Haus|house\r\nKatze|cat\r\nFenster|window\r\n' >"$work/data/woerterbuch/woerter.txt"
export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
export LANG=C.UTF-8 LANGUAGE=en
export QT_QPA_PLATFORM=xcb

hold_primary() {
    stop "$holder"
    printf '%s' "$1" | xclip -selection primary -loops 0 &
    holder=$!
    wait_for "xclip holding '$1'" bash -c '[ "$(xclip -selection primary -o)" = "$1" ]' _ "$1"
}
shown() { [ -n "$(xdotool search --onlyvisible --name 'Look up a word' 2>/dev/null)" ]; }
hidden() { ! shown; }
active() {
    [ "$(xdotool getactivewindow 2>/dev/null)" = \
        "$(xdotool search --onlyvisible --name 'Look up a word' 2>/dev/null | head -1)" ]
}
copied() { [ "$(xclip -selection clipboard -o 2>/dev/null)" = "$1" ]; }
start_portal() {
    : >"$work/portal.log"
    "$python" "$here/fake_portal.py" "$work/portal.log" "$@" &
    portal=$!
    wait_for "the fake portal" grep -q '"ready"' "$work/portal.log"
}
start_quick() {
    : >"$work/stderr"
    "$program" 2>"$work/stderr" &
    quick=$!
    wait_for "the window" shown
}
# The window answers its selection: Enter copies the translation and closes it.
answers() {
    wait_for "the window in front" active
    xdotool key Return
    wait_for "'$1' copied" copied "$1"
    wait_for "the window closed" hidden
}
logged() { grep -c "\"call\": \"$1\"" "$work/portal.log"; }
press() { gdbus call --session --dest org.freedesktop.portal.Desktop \
    --object-path /org/freedesktop/portal/desktop --method test.FakePortal.Press "$@" >/dev/null; }

# A portal with global shortcuts: the waiting program binds its shortcut.
start_portal
hold_primary Haus
start_quick
answers house
wait_for "the shortcut bound" grep -q '"BindShortcuts"' "$work/portal.log"
"$python" - "$work/portal.log" <<'EOF' || fail "the calls to the portal were not as they should be"
import json, sys
calls = [json.loads(line) for line in open(sys.argv[1])]
create = [c for c in calls if c["call"] == "CreateSession"]
bind = [c for c in calls if c["call"] == "BindShortcuts"]
ok = len(create) == 1 and len(bind) == 1 and bind[0]["known"]
wanted = [["look-up", {"description": "Look up a word", "preferred_trigger": "CTRL+ALT+W"}]]
ok = ok and create[0]["session_handle_token"] == "woerterbuch_quick"
ok = ok and bind[0]["session"].endswith("/woerterbuch_quick")
ok = ok and bind[0]["shortcuts"] == wanted and create[0]["shortcuts"] == wanted
if not ok:
    print(calls, file=sys.stderr)
sys.exit(0 if ok else 1)
EOF
hold_primary Katze
# Another shortcut's press, and a press of another session's, leave the window hidden.
press "" other-id ""
press /org/freedesktop/portal/desktop/session/1_999/someone look-up ""
sleep 0.5
hidden || fail "a press that was not its own brought the window"
press "" look-up "token-from-the-portal"
wait_for "the window back on the shortcut" shown && answers cat
# Pressed again while it is open, the new selection replaces the query.
hold_primary Fenster
press "" look-up ""
wait_for "the window back on the second press" shown && answers window
kill -0 "$quick" 2>/dev/null || fail "the program ended"
[ -s "$work/stderr" ] && fail "the program said: $(cat "$work/stderr")"
stop "$quick"; quick=""
stop "$portal"; portal=""

# Plasma 5.27's portal binds at CreateSession: BindShortcuts, which opens System Settings
# there, is not called, and a press brings the window.
start_portal --plasma-5-27
hold_primary Katze
start_quick
answers cat
wait_for "the session made" grep -q '"CreateSession"' "$work/portal.log"
sleep 0.3
[ "$(logged BindShortcuts)" = 0 ] || fail "BindShortcuts called on a session bound already"
hold_primary Haus
press "" look-up ""
wait_for "the window back on Plasma 5.27's press" shown && answers house
[ -s "$work/stderr" ] && fail "on Plasma 5.27's portal the program said: $(cat "$work/stderr")"
stop "$quick"; quick=""
stop "$portal"; portal=""

# On a German desktop the desktop's settings show the shortcut in German.
start_portal
LANGUAGE=de LANG=de_DE.UTF-8 "$program" 2>"$work/stderr" &
quick=$!
wait_for "the German shortcut's session" grep -q '"CreateSession"' "$work/portal.log" &&
    { grep -q '"description": "Wort nachschlagen"' "$work/portal.log" ||
        fail "the German description is not 'Wort nachschlagen': $(cat "$work/portal.log")"; }
stop "$quick"; quick=""
stop "$portal"; portal=""

# No portal running, and no desktop named: the program works as before, says nothing of it,
# and starts no portal (whose backends would be no desktop's).
hold_primary Haus
start_quick
answers house
sleep 0.3
[ -s "$work/stderr" ] && fail "without a portal the program said: $(cat "$work/stderr")"
[ -e "$WB_BUS_DIR/activated.log" ] && fail "a portal was started on a session of no desktop"
stop "$quick"; quick=""

# A portal without global shortcuts: asked once, nothing more, nothing said.
start_portal --no-shortcuts
start_quick
answers house
wait_for "the portal asked" grep -q '"Get"' "$work/portal.log"
sleep 0.3
[ "$(logged CreateSession)" = 0 ] || fail "a session was asked of a portal without shortcuts"
[ -s "$work/stderr" ] && fail "with a portal without shortcuts the program said: $(cat "$work/stderr")"
stop "$quick"; quick=""
stop "$portal"; portal=""

# A portal that refuses the session: one line says so, the window works.
start_portal --refuse
start_quick
answers house
wait_for "the refusal told" grep -q 'no global shortcut from the portal' "$work/stderr"
[ "$(wc -l <"$work/stderr")" -eq 1 ] || fail "more than one line said: $(cat "$work/stderr")"
[ "$(logged BindShortcuts)" = 0 ] || fail "a refused session was bound"
stop "$quick"; quick=""
stop "$portal"; portal=""

# On a session that names its desktop a portal that does not run yet is started, and binds
# the shortcut. (Last: the started one holds the portal's name until the bus ends.)
XDG_CURRENT_DESKTOP=KDE start_quick
answers house
wait_for "the started portal binding the shortcut" \
    grep -q '"BindShortcuts"' "$WB_BUS_DIR/activated.log"

[ "$failures" -eq 0 ] && echo PASS
[ "$failures" -eq 0 ]
