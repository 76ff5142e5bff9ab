#!/usr/bin/env bash
# Starts the real window program on a small word list under an X server of its own, with Qt's
# own options on its command line, which must change nothing; types a query, presses Search
# twice, copies the result list to the clipboard and checks its text, saves a screenshot, and
# ends the program with Alt+B. It waits for each state it needs by asking for it again and
# again, up to a time limit, never for a fixed time; it clicks where window_click_points.txt
# says.
# Usage: window_test.sh WOERTERBUCH SCREENSHOT.png
# Runs itself under xvfb-run when there is no display.
set -u
if [ -z "${WB_UNDER_XVFB:-}" ]; then
    export WB_UNDER_XVFB=1
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$BASH" "$0" "$@"
fi

program=$(realpath -- "$1")
screenshot=$(realpath -m -- "$2")
click_points=$(dirname -- "$(realpath -- "$0")")/window_click_points.txt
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

# wait_until SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds; fails when it has not
# within SECONDS.
wait_until() {
    local deadline=$(($(date +%s%N) / 1000000 + $1 * 1000))
    shift
    until "$@"; do
        [ "$(($(date +%s%N) / 1000000))" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# click CONTROL: a left click on CONTROL of the window, at its point in window_click_points.txt.
click() {
    local point
    point=$(awk -v name="$1" '$1 == name { print $2, $3; exit }' "$click_points")
    if [ -z "$point" ]; then
        echo "FAIL: window_click_points.txt has no point for $1" >&2
        exit 1
    fi
    # shellcheck disable=SC2086  # the point is two numbers
    xdotool mousemove --window "$window" $point click 1
}

has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]; }

# Whether the clipboard holds $expected; what it holds is left in $copied.
clipboard_holds_expected() {
    copied=$(timeout 5 xclip -o -selection clipboard 2>/dev/null)
    [ "$copied" = "$expected" ]
}

program_ended() { ! kill -0 "$pid" 2>/dev/null; }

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

xdotool windowfocus "$window"
if ! wait_until 10 has_focus; then
    echo "FAIL: the window did not get the keyboard focus" >&2
    exit 1
fi
# The focus starts in the query field, so typing goes there. The program handles what it is sent
# in order, so each step below reaches it once the one before is done.
xdotool type --delay 30 'pfel'
# Search, twice: the second search adds its lines below the first one's.
click Button1
click Button1
# Into the result list, everything selected and copied.
click Memo1
xdotool key ctrl+a ctrl+c
expected=$'apples : Äpfel\napple : Apfel\napples : Äpfel\napple : Apfel'
copied=""
wait_until 10 clipboard_holds_expected ||
    fail "the result list holds '$copied', expected '$expected'"

mkdir -p "$(dirname "$screenshot")"
import -window root "$screenshot" || fail "no screenshot"

# Alt+B presses Beenden, which ends the program.
xdotool windowfocus "$window"
wait_until 10 has_focus || fail "the window did not get the keyboard focus back"
xdotool key alt+b
if ! wait_until 5 program_ended; then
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
