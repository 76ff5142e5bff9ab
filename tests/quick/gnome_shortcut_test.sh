#!/usr/bin/env bash
# woerterbuch-quick --add-shortcut and --remove-shortcut on GNOME's own settings, kept in a
# scratch key file instead of the user's (GSETTINGS_BACKEND=keyfile): the keybinding is added
# beside one the user had, runs the program, and goes again without touching the other.
# A program whose path holds blanks, quotes and a percent sign is started by the command as
# GNOME's settings daemon runs it (GLib, through python3-gi).
# Usage: gnome_shortcut_test.sh WOERTERBUCH-QUICK
# Skipped (77) without gsettings, GNOME's schema (gnome-settings-daemon-common) or python3-gi.
set -u
program=$(realpath -- "$1")
list_schema=org.gnome.settings-daemon.plugins.media-keys
binding_schema=$list_schema.custom-keybinding
if ! command -v gsettings >/dev/null 2>&1 || ! gsettings list-schemas | grep -qx "$list_schema"; then
    echo "gsettings or the schema $list_schema missing" >&2
    exit 77
fi
python=/usr/bin/python3
if ! "$python" -c 'from gi.repository import Gio, GLib' 2>/dev/null; then
    echo "python3-gi missing" >&2
    exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/woerterbuch-shortcut.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
export GSETTINGS_BACKEND=keyfile XDG_CONFIG_HOME="$work/config"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

mine=/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/woerterbuch-quick/
theirs=/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/
gsettings set "$list_schema" custom-keybindings "['$theirs']"
gsettings set "$binding_schema:$theirs" command 'gedit'

"$program" --add-shortcut >"$work/out" 2>&1 || fail "--add-shortcut failed: $(cat "$work/out")"
[ "$(gsettings get "$list_schema" custom-keybindings)" = "['$theirs', '$mine']" ] ||
    fail "the list after adding is $(gsettings get "$list_schema" custom-keybindings)"
[ "$(gsettings get "$binding_schema:$mine" command)" = "'$program'" ] ||
    fail "the command is $(gsettings get "$binding_schema:$mine" command)"
[ "$(gsettings get "$binding_schema:$mine" binding)" = "'<Control><Alt>w'" ] ||
    fail "the binding is $(gsettings get "$binding_schema:$mine" binding)"
# Added twice, it stands once.
"$program" --add-shortcut >/dev/null 2>&1 || fail "a second --add-shortcut failed"
[ "$(gsettings get "$list_schema" custom-keybindings)" = "['$theirs', '$mine']" ] ||
    fail "the list after adding twice is $(gsettings get "$list_schema" custom-keybindings)"

"$program" --remove-shortcut >"$work/out" 2>&1 || fail "--remove-shortcut failed: $(cat "$work/out")"
[ "$(gsettings get "$list_schema" custom-keybindings)" = "['$theirs']" ] ||
    fail "the list after removing is $(gsettings get "$list_schema" custom-keybindings)"
[ "$(gsettings get "$binding_schema:$mine" command)" = "''" ] ||
    fail "the command after removing is $(gsettings get "$binding_schema:$mine" command)"
[ "$(gsettings get "$binding_schema:$theirs" command)" = "'gedit'" ] ||
    fail "the user's own keybinding changed"
"$program" --remove-shortcut >/dev/null 2>&1 || fail "removing what is not there failed"
# An extra argument is a usage error: what was wrong and where help is, in two lines.
"$program" --add-shortcut extra >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 2 ] || fail "an extra argument gave status $status"
[ ! -s "$work/out" ] || fail "an extra argument printed on stdout: $(cat "$work/out")"
[ "$(cat "$work/err")" = "woerterbuch-quick: --add-shortcut takes nothing beside it
Try 'woerterbuch-quick --help'." ] || fail "an extra argument said: $(cat "$work/err")"

# Run as GNOME's settings daemon runs a custom keybinding's command: it doubles each percent
# sign, and GLib reads the line as a desktop entry's Exec (g_app_info_create_from_commandline).
run_as_gnome() {
    "$python" - "$1" <<'EOF'
import sys
from gi.repository import Gio, GLib
command = GLib.Variant.parse(None, sys.argv[1], None, None).get_string()
Gio.AppInfo.create_from_commandline(command.replace("%", "%%"), None,
                                    Gio.AppInfoCreateFlags.NONE).launch([], None)
EOF
}
for folder in "Meine Programme" "o'brien \"q\" \\ \$HOME 100%f" "jürgen;#x"; do
    odd="$work/$folder/woerterbuch-quick"
    mkdir -p "$work/$folder"
    cp "$program" "$odd"
    "$odd" --add-shortcut >"$work/out" 2>&1 || fail "--add-shortcut from '$odd' failed: $(cat "$work/out")"
    command=$(gsettings get "$binding_schema:$mine" command)
    # A stand-in at the program's path tells how it was started.
    rm -f "$work/started"
    printf '#!/bin/sh\nprintf "%%s|" "$0" "$@" >"$STARTED"\n' >"$odd"
    STARTED="$work/started" run_as_gnome "$command" || fail "GLib refused the command $command"
    for _ in $(seq 50); do [ -s "$work/started" ] && break; sleep 0.1; done
    [ "$(cat "$work/started" 2>/dev/null)" = "$odd|" ] ||
        fail "the command $command started '$(cat "$work/started" 2>/dev/null)', not '$odd|'"
done
"$program" --remove-shortcut >/dev/null 2>&1 || fail "removing after the odd paths failed"

[ "$failures" -eq 0 ] && echo PASS
[ "$failures" -eq 0 ]
