#!/usr/bin/env bash
# Starts the real window program on a small word list, on an X server and a D-Bus session bus
# of its own with accessibility switched on, and reads it through AT-SPI, as a screen reader
# does (window_atspi_test.py says what is checked).
# Usage: window_atspi_test.sh WOERTERBUCH
# openbox manages the window, so that it has the keyboard focus the keys xdotool types need.
# Skipped (77) when Xvfb, dbus-run-session, openbox, xdotool or Debian's python3-pyatspi is
# missing.
set -u
here=$(dirname -- "$(realpath -- "$0")")
# Debian's own Python, which python3-pyatspi installs for.
python=/usr/bin/python3
for tool in Xvfb dbus-run-session openbox xdotool "$python"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool missing: install the Debian packages xvfb, dbus, openbox, xdotool and python3-pyatspi" >&2
        exit 77
    fi
done
if ! "$python" -c 'import pyatspi' 2>/dev/null; then
    echo "pyatspi missing: install the Debian packages python3-pyatspi and at-spi2-core" >&2
    exit 77
fi
if [ -z "${WB_UNDER_SESSION:-}" ]; then
    export WB_UNDER_SESSION=1
    # The session bus starts the accessibility bus when the first program asks for it.
    exec dbus-run-session -- "$BASH" "$0" "$@"
fi

program=$(realpath -- "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/woerterbuch-atspi.XXXXXX") || exit 1
# shellcheck source=../support/x11_session.sh
source "$here/../support/x11_session.sh"
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    wb_stop_x11
    cd / && rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1
printf 'Haus|house\r\nMaus|mouse\r\nBaum|tree\r\n' >woerter.txt
wb_start_x11 "$work" 1024x768 || { echo "FAIL: no X desktop to test on" >&2; exit 1; }

# Qt talks to the accessibility bus only when a screen reader is said to run, or when told so.
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" 2>"$work/stderr" &
pid=$!
timeout 60 "$python" "$here/window_atspi_test.py" "$pid"
status=$?
if [ "$status" -ne 0 ]; then
    echo "the program's standard error:" >&2
    sed 's/^/    /' "$work/stderr" >&2
    [ "$status" -eq 124 ] && echo "FAIL: the AT-SPI test did not finish within 60 s" >&2
    exit 1
fi
