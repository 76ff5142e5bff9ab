#!/usr/bin/env bash
# Starts the real window program on a small word list under an X server of its own, with Qt's
# own options on its command line, which must change nothing; types a query, presses Search
# twice, copies the result list to the clipboard and checks its text, saves a screenshot, and
# ends the program with Alt+B.
# Usage: window_test.sh WOERTERBUCH SCREENSHOT.png
# Runs itself under xvfb-run when there is no display.
set -u
if [ -z "${WB_UNDER_XVFB:-}" ]; then
    export WB_UNDER_XVFB=1
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$BASH" "$0" "$@"
fi

program=$(realpath -- "$1")
screenshot=$(realpath -m -- "$2")
export QT_QPA_PLATFORM=xcb
work=$(mktemp -d "${TMPDIR:-/tmp}/woerterbuch-window.XXXXXX") || exit 1
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    cd / && rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

cd "$work" || exit 1
# Windows-1252, CR LF: "Äpfel|apples", "Apfel|apple", "Haus|house".
printf '\xC4pfel|apples\r\nApfel|apple\r\nHaus|house\r\n' >woerter.txt

# Caption, place and layout direction, and an X display that does not exist: were Qt to read
# them, the window would look different or not come up at all.
"$program" -qwindowtitle X -qwindowgeometry 300x100+10+10 -reverse -display :999 \
    2>"$work/stderr" &
pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Offline' | head -n 1)
if [ -z "$window" ]; then
    echo "FAIL: the window did not appear" >&2
    cat "$work/stderr" >&2
    exit 1
fi
title=$(xdotool getwindowname "$window")
[ "$title" = "Offline-Wörterbuch" ] || fail "window title is '$title'"
# Centred on the 1024 x 768 screen; without a window manager there is no frame.
geometry=$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' ')
[ "$geometry" = "X=217 Y=294 WIDTH=590 HEIGHT=179 " ] || fail "window geometry is $geometry"

xdotool windowfocus --sync "$window"
sleep 0.3
# The focus starts in the query field, so typing goes there.
xdotool type --delay 30 'pfel'
# Search, twice: the second search adds its lines below the first one's.
xdotool mousemove --window "$window" 41 116 click 1
sleep 0.3
xdotool mousemove --window "$window" 41 116 click 1
sleep 0.3
# Into the result list, everything selected and copied.
xdotool mousemove --window "$window" 420 70 click 1
xdotool key ctrl+a ctrl+c
sleep 0.3
copied=$(timeout 5 xclip -o -selection clipboard)
expected=$'apples : Äpfel\napple : Apfel\napples : Äpfel\napple : Apfel'
[ "$copied" = "$expected" ] || fail "the result list holds '$copied', expected '$expected'"

mkdir -p "$(dirname "$screenshot")"
import -window root "$screenshot" || fail "no screenshot"

# Alt+B presses Beenden, which ends the program.
xdotool windowfocus --sync "$window"
xdotool key alt+b
for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    fail "the program did not end on Alt+B"
else
    wait "$pid"
    status=$?
    pid=""
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "window test passed; screenshot in $screenshot"
