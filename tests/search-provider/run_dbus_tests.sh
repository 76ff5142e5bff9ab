#!/usr/bin/env bash
# Installs the build into a scratch prefix and runs the D-Bus tests of the search provider on a
# session bus of their own, with XDG_DATA_DIRS pointing at the prefix, so that the provider is
# started through its installed service file. An X server (Xvfb) for the clipboard test and
# Debian's imported list for the ranking test are used where they are installed. Afterwards
# no provider, window, X server or bus daemon of this run may be left.
# Usage: run_dbus_tests.sh CMAKE BUILD-FOLDER TEST-PROGRAM FIXTURE-FOLDER
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh"
CMAKE=${1:?usage: run_dbus_tests.sh CMAKE BUILD TEST-PROGRAM FIXTURES}
BUILD=$(realpath -- "${2:?}") || exit 1
CLIENT=$(program "${3:?}")
FIXTURES=$(realpath -- "${4:?}") || exit 1
REAL_SOURCE=/usr/share/trans/de-en
WB_BASH=${BASH:-bash}

prefix="$WORK/prefix"
xvfb_pid=""
cleanup() {
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null
    cd / && rm -rf "$WORK"
}
trap cleanup EXIT

if ! "$CMAKE" --install "$BUILD" --prefix "$prefix" >"$IO/install.log" 2>&1; then
    cat "$IO/install.log" >&2
    exit 1
fi
prefix=$(realpath -- "$prefix")

real_list=""
if [ -r "$REAL_SOURCE" ]; then
    mkdir "$WORK/real"
    "$prefix/bin/woerterbuch-import" "$REAL_SOURCE" "$WORK/real/woerter.txt" >/dev/null || exit 1
    real_list="$WORK/real/woerter.txt"
fi

display=""
if command -v Xvfb >/dev/null; then
    Xvfb -displayfd 3 -nolisten tcp -screen 0 640x480x24 3>"$IO/display" 2>"$IO/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$IO/display" ] && break
        sleep 0.1
    done
    [ -s "$IO/display" ] && display=":$(head -n 1 "$IO/display")"
fi

# The time limits sit inside the sessions, so that dbus-run-session always gets to end its
# bus daemon; together they stay below the test's own limit.
XDG_DATA_DIRS="$prefix/share" WB_TEST_PREFIX="$prefix" WB_TEST_FIXTURES="$FIXTURES" \
    WB_TEST_PROVIDER_LOG="$IO/provider.log" WB_TEST_REAL_LIST="$real_list" \
    WB_TEST_DISPLAY="$display" QT_QPA_PLATFORM=offscreen \
    timeout -k 5 170 dbus-run-session -- timeout -k 5 150 "$CLIENT" 2>"$IO/provider.log" </dev/null
status=$?
if [ "$status" -ne 0 ]; then
    echo "--- stderr of the bus, the provider and the tests:" >&2
    tail -n 40 "$IO/provider.log" >&2
fi

# The same provider through gdbus, GLib's client, on a bus of its own.
mkdir "$WORK/gdbus"
XDG_DATA_DIRS="$prefix/share" \
    timeout -k 5 80 dbus-run-session -- timeout -k 5 60 \
    "$WB_BASH" "$(dirname "$0")/gdbus_calls.sh" "$prefix" "$WORK/gdbus" 2>"$IO/gdbus.log" </dev/null ||
    { status=1; grep -v -e '^dbus-daemon' -e XDG_RUNTIME_DIR "$IO/gdbus.log" | tail -n 40 >&2; }

# processes_of PROGRAM...: the ids of the processes running one of them.
processes_of() {
    local pid exe
    for pid in /proc/[0-9]*; do
        exe=$(readlink "$pid/exe" 2>/dev/null) || continue
        for program in "$@"; do
            [ "$exe" = "$program" ] && echo "${pid#/proc/}"
        done
    done
}
# A provider ends when its bus goes away; give it a moment.
for _ in $(seq 50); do
    [ -z "$(processes_of "$prefix/bin/woerterbuch-search-provider" "$prefix/bin/woerterbuch")" ] && break
    sleep 0.1
done
left=$(processes_of "$prefix/bin/woerterbuch-search-provider" "$prefix/bin/woerterbuch")
if [ -n "$left" ]; then
    echo "FAIL: still running after the session ended: $left" >&2
    # shellcheck disable=SC2086  # one id a word
    kill $left 2>/dev/null
    status=1
fi
# A sanitized build's programs report what they find on the bus's stderr, started by D-Bus
# activation where no test sees their exit status; any such report fails the run.
if grep -h -A 30 -e 'ERROR: AddressSanitizer' -e 'ERROR: LeakSanitizer' -e 'runtime error:' \
    "$IO/provider.log" "$IO/gdbus.log" >&2; then
    echo "FAIL: a sanitizer reported the above" >&2
    status=1
fi
exit "$status"
