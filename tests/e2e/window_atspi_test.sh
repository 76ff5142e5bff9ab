#!/usr/bin/env bash
# Starts the real window program on a small word list, on an X server and a D-Bus session bus
# of its own with accessibility switched on, and reads it through AT-SPI, as a screen reader
# does (window_atspi_test.py says what is checked).
# Usage: window_atspi_test.sh WOERTERBUCH
# openbox manages the window, so that it has the keyboard focus the keys xdotool types need.
# Skipped (77) when xvfb-run, dbus-run-session, openbox, xdotool or Debian's python3-pyatspi
# is missing.
set -u
here=$(dirname -- "$(realpath -- "$0")")
# Debian's own Python, which python3-pyatspi installs for.
python=/usr/bin/python3
for tool in xvfb-run xauth dbus-run-session openbox xdotool "$python"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool missing: install the Debian packages xvfb, xauth, dbus, openbox, xdotool and python3-pyatspi" >&2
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
    exec xvfb-run -a -s "-screen 0 1024x768x24" dbus-run-session -- "$BASH" "$0" "$@"
fi

program=$(realpath -- "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/woerterbuch-atspi.XXXXXX") || exit 1
pid=""
wm=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    cd / && rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1
printf 'Haus|house\r\nMaus|mouse\r\nBaum|tree\r\n' >woerter.txt

# openbox with its built-in settings, its files in the scratch folder, ready when it says so.
printf '<?xml version="1.0"?>\n<openbox_config xmlns="http://openbox.org/3.4/rc"/>\n' >"$work/rc.xml"
HOME="$work" XDG_CONFIG_HOME="$work" XDG_CACHE_HOME="$work" XDG_DATA_HOME="$work" \
    openbox --sm-disable --config-file "$work/rc.xml" --startup "touch '$work/ready'" \
    >"$work/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 100); do
    [ -e "$work/ready" ] && break
    sleep 0.1
done
if [ ! -e "$work/ready" ]; then
    echo "FAIL: openbox did not start:" >&2
    cat "$work/openbox.log" >&2
    exit 1
fi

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
