#!/bin/sh
# Runs a test program on a virtual X server whose windows Debian's openbox manages, so that
# they get a real frame. openbox runs with its built-in settings, not the user's, and is ended
# afterwards. Without xvfb-run or openbox the test is reported as skipped (77), never as
# passed; a window manager that does not come up within ten seconds fails it.
# Usage: run_under_openbox.sh PROGRAM ARGUMENT...
for tool in xvfb-run xauth openbox; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool missing: install the Debian packages xvfb, xauth and openbox" >&2
        exit 77
    fi
done
if [ -z "${WB_UNDER_XVFB:-}" ]; then
    WB_UNDER_XVFB=1
    export WB_UNDER_XVFB
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/woerterbuch-openbox.XXXXXX") || exit 1
wm=""
cleanup() {
    if [ -n "$wm" ]; then
        kill "$wm" 2>/dev/null
        wait "$wm" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

# An empty configuration leaves every setting at openbox's default. Its own files, caches and
# sockets go into the scratch folder, and it is told when it is ready through --startup.
printf '<?xml version="1.0"?>\n<openbox_config xmlns="http://openbox.org/3.4/rc"/>\n' \
    >"$work/rc.xml"
HOME="$work" XDG_CONFIG_HOME="$work" XDG_CACHE_HOME="$work" XDG_DATA_HOME="$work" \
    openbox --sm-disable --config-file "$work/rc.xml" --startup "touch '$work/ready'" \
    >"$work/openbox.log" 2>&1 &
wm=$!
waited=0
while [ ! -e "$work/ready" ]; do
    if ! kill -0 "$wm" 2>/dev/null || [ "$waited" -ge 100 ]; then
        echo "FAIL: openbox did not start:" >&2
        cat "$work/openbox.log" >&2
        exit 1
    fi
    sleep 0.1
    waited=$((waited + 1))
done

QT_QPA_PLATFORM=xcb
export QT_QPA_PLATFORM
timeout 90 "$@"
status=$?
[ "$status" -ne 124 ] || echo "FAIL: $1 did not finish within 90 seconds" >&2
exit "$status"
