# The virtual X desktop of the tests and benchmarks that drive a real program as a user does:
# an X server framed by a window manager, so that windows get the keyboard focus the keys
# xdotool types need. Sourced (bash), it gives
#
#   wb_start_x11 WORK [WIDTHxHEIGHT]
#       starts Xvfb (1280x1024 by default) on a display it picks itself, since other tests run
#       servers at the same time, exports DISPLAY, and starts openbox with its built-in
#       settings, its files under WORK/x11, waiting until it is ready; returns 1, saying why
#       on standard error, when either does not start. It also gives the session a runtime
#       folder of its own (XDG_RUNTIME_DIR, told to the session bus too): the accessibility
#       bus puts its socket there, and two sessions sharing one (/tmp/runtime-root when none
#       is set) took each other's screen reader away.
#   wb_stop_x11
#       ends both (also when only one started)
#
# Tools missing are the caller's to check (Xvfb, openbox). A D-Bus session bus of its own is
# the caller's too: `exec dbus-run-session -- "$BASH" "$0" "$@"` once at its start.

wb_xvfb_pid=""
wb_wm_pid=""

wb_start_x11() {
    local work=$1/x11 screen=${2:-1280x1024} fd
    mkdir -p "$work" || return 1
    mkdir -p -m 700 "$work/runtime" || return 1
    export XDG_RUNTIME_DIR="$work/runtime"
    if [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-update-activation-environment >/dev/null; then
        dbus-update-activation-environment XDG_RUNTIME_DIR >/dev/null 2>&1
    fi
    exec {fd}>"$work/display"
    Xvfb -displayfd "$fd" -screen 0 "${screen}x24" -nolisten tcp 2>"$work/xvfb.log" &
    wb_xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    exec {fd}>&-
    if [ ! -s "$work/display" ]; then
        echo "Xvfb did not start:" >&2
        cat "$work/xvfb.log" >&2
        return 1
    fi
    export DISPLAY=":$(tr -d '\n' <"$work/display")"
    printf '<?xml version="1.0"?>\n<openbox_config xmlns="http://openbox.org/3.4/rc"/>\n' \
        >"$work/rc.xml"
    HOME="$work" XDG_CONFIG_HOME="$work" XDG_CACHE_HOME="$work" XDG_DATA_HOME="$work" \
        openbox --sm-disable --config-file "$work/rc.xml" --startup "touch '$work/ready'" \
        >"$work/openbox.log" 2>&1 &
    wb_wm_pid=$!
    for _ in $(seq 100); do
        [ -e "$work/ready" ] && return 0
        sleep 0.1
    done
    echo "openbox did not start:" >&2
    cat "$work/openbox.log" >&2
    return 1
}

wb_stop_x11() {
    [ -n "$wb_wm_pid" ] && kill "$wb_wm_pid" 2>/dev/null
    [ -n "$wb_xvfb_pid" ] && kill "$wb_xvfb_pid" 2>/dev/null
    wb_wm_pid=""
    wb_xvfb_pid=""
    return 0
}
