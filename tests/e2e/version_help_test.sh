#!/usr/bin/env bash
# --version, -h and --help of every program, answered alike and at once: name and version, or
# the usage, on stdout, exit status 0, nothing on stderr; no display, bus or word list needed,
# and the window opens none.
# Usage: version_help_test.sh PROGRAM...
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
[ $# -gt 0 ] || { echo "usage: version_help_test.sh PROGRAM..." >&2; exit 1; }
# Whatever the programs would reach of the desktop is not there.
unset DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent
export XDG_DATA_HOME="$WORK/data" XDG_CACHE_HOME="$WORK/cache"

programs=()
for path in "$@"; do programs+=("$(program "$path")") || exit 1; done
for program in "${programs[@]}"; do
    name=$(basename -- "$program")
    begin "$name --version"
    run timeout 10 "$program" --version
    expect_status 0
    expect_no_stderr
    checks=$((checks + 1))
    grep -Eqx "$name \\(woerterbuch\\) [0-9]+\\.[0-9]+\\.[0-9]+" "$OUT" ||
        fail "--version prints: $(cat "$OUT")"
    run timeout 10 "$program" --help
    expect_status 0
    expect_no_stderr
    cp "$OUT" "$IO/help"
    checks=$((checks + 1))
    grep -q "^Usage: $name\\b" "$IO/help" || fail "--help prints: $(head -n 2 "$IO/help")"
    begin "$name -h"
    run timeout 10 "$program" -h
    expect_status 0
    expect_no_stderr
    checks=$((checks + 1))
    cmp -s "$OUT" "$IO/help" || fail "-h prints not what --help prints"
    checks=$((checks + 1))
    [ -z "$(ls -A "$CASE")" ] && [ ! -e "$XDG_DATA_HOME" ] && [ ! -e "$XDG_CACHE_HOME" ] ||
        fail "answering -h left files behind"
    # The window takes no command line at all, so it has no usage error.
    [ "$name" = woerterbuch ] && continue
    begin "$name with an unknown option"
    run timeout 10 "$program" --no-such-option
    expect_status 2
    expect_no_stdout
    checks=$((checks + 1))
    [ "$(grep -cv -e XDG_RUNTIME_DIR -e '^qt\.' "$ERR")" -le 2 ] &&
        grep -q -e "--no-such-option" "$ERR" && grep -qx "Try '$name --help'." "$ERR" ||
        fail "a usage error says: $(head -n 4 "$ERR")"
done
finish
