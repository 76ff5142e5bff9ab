#!/usr/bin/env bash
# The window the desktop search starts, raised instead of started again: on a virtual X server
# framed by openbox and a session bus of their own, the installed provider is asked to open
# the window (GNOME Shell's LaunchSearch); another window then takes the focus; asked again,
# the provider brings its window to the front with the focus, and no second window starts.
# Usage: window_raise_test.sh CMAKE BUILD-FOLDER
# Skipped (77) when Xvfb, openbox, xdotool, xprop, xmessage, gdbus or dbus-run-session is
# missing.
for tool in Xvfb openbox xdotool xprop xmessage gdbus dbus-run-session; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool missing: install xvfb, openbox, xdotool, x11-utils, libglib2.0-bin and dbus" >&2
        exit 77
    fi
done
if [ -z "${WB_UNDER_SESSION:-}" ]; then
    export WB_UNDER_SESSION=1
    exec dbus-run-session -- "${BASH:-bash}" "$0" "$@"
fi
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh"
# shellcheck source=../support/x11_session.sh
source "$(dirname "$0")/../support/x11_session.sh"
CMAKE=${1:?usage: window_raise_test.sh CMAKE BUILD}
BUILD=$(realpath -- "${2:?}") || exit 1

provider="" other=""
cleanup() {
    for pid in $other $provider $(window_pids); do kill "$pid" 2>/dev/null; done
    wb_stop_x11
    cd / && rm -rf "$WORK"
}
trap cleanup EXIT

prefix="$WORK/prefix"
if ! "$CMAKE" --install "$BUILD" --prefix "$prefix" >"$IO/install.log" 2>&1; then
    cat "$IO/install.log" >&2
    exit 1
fi
prefix=$(realpath -- "$prefix")
window="$prefix/bin/woerterbuch"

wb_start_x11 "$WORK" || { echo "FAIL: no virtual X desktop" >&2; exit 1; }

export HOME="$WORK/home" XDG_DATA_HOME="$WORK/home/data" XDG_CACHE_HOME="$WORK/home/cache"
export QT_QPA_PLATFORM=xcb WOERTERBUCH_IDLE_TIMEOUT=60 LANG=C.UTF-8
unset WAYLAND_DISPLAY
mkdir -p "$XDG_DATA_HOME/woerterbuch"
printf 'Haus|house\r\nKatze|cat\r\n' >"$XDG_DATA_HOME/woerterbuch/woerter.txt"

# The top-level windows openbox manages, lowest first.
managed_windows() { xprop -root _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-f]*'; }
# The windows of the installed window program, and their processes: only programs of this
# test draw on this display.
window_ids() {
    [ -n "${DISPLAY:-}" ] || return 0
    for id in $(managed_windows); do
        pid=$(xdotool getwindowpid "$((id))" 2>/dev/null) || continue
        [ "$(readlink -f "/proc/$pid/exe" 2>/dev/null)" = "$window" ] && echo "$((id))"
    done
}
window_pids() {
    for id in $(window_ids); do xdotool getwindowpid "$id" 2>/dev/null; done | sort -u
}
active_id() { xdotool getactivewindow 2>/dev/null; }
top_id() {
    local top
    top=$(managed_windows | tail -n 1)
    [ -n "$top" ] && echo "$((top))"
}
# wait_for WHAT COMMAND...: up to 20 s for COMMAND to succeed.
wait_for() {
    local what=$1
    shift
    for _ in $(seq 200); do "$@" && return 0; sleep 0.1; done
    fail "$what (windows: $(managed_windows | tr '\n' ' '), the window's: $(window_ids | tr '\n' ' '), active: $(active_id))"
    return 1
}
bus_call() {
    gdbus call --session --dest "$1" --object-path "$2" --method "$3" "${@:4}"
}
provider_on_bus() {
    bus_call org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner \
        example.offline_woerterbuch.woerterbuch.SearchProvider 2>/dev/null | grep -q true
}
launch_search() {
    bus_call example.offline_woerterbuch.woerterbuch.SearchProvider \
        /example/offline_woerterbuch/woerterbuch/SearchProvider \
        org.gnome.Shell.SearchProvider2.LaunchSearch '["Haus"]' 0 >/dev/null
}
one_window() { [ "$(window_ids | wc -l)" -eq 1 ]; }
window_active() { one_window && [ "$(active_id)" = "$(window_ids)" ]; }
window_on_top() { one_window && [ "$(top_id)" = "$(window_ids)" ]; }
other_in_front() {
    one_window && [ -n "$(active_id)" ] && [ "$(active_id)" != "$(window_ids)" ] &&
        [ "$(top_id)" != "$(window_ids)" ]
}

begin "a second request raises the window the first started"
"$prefix/bin/woerterbuch-search-provider" 2>"$IO/provider.log" &
provider=$!
wait_for "the provider on the bus" provider_on_bus
checks=$((checks + 1))
launch_search || fail "LaunchSearch failed"
wait_for "the window, active" window_active
xmessage -geometry 1280x1024+0+0 "another window" &
other=$!
wait_for "another window, active and in front of it" other_in_front
checks=$((checks + 1))
launch_search || fail "the second LaunchSearch failed"
wait_for "the window back in front with the focus" window_active &&
    wait_for "the window on top" window_on_top
sleep 1.5  # time for a second window to appear, which must not
one_window || fail "$(window_pids | wc -l) windows run"
grep -q "no other is started" "$IO/provider.log" &&
    fail "the provider could not raise the window: $(cat "$IO/provider.log")"
finish
