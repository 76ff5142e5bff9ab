#!/usr/bin/env bash
# The real woerterbuch-quick on a virtual X server framed by openbox, on a D-Bus session bus of
# its own with accessibility on: another client holds the selection (xclip), keys come from
# xdotool, and what a screen reader would read is read through AT-SPI
# (quick_x11_test.py says what is checked).
# Usage: quick_x11_test.sh WOERTERBUCH-QUICK
# Skipped (77) when Xvfb, openbox, xdotool, xclip, dbus-run-session or pyatspi is missing.
set -u
here=$(dirname -- "$(realpath -- "$0")")
python=/usr/bin/python3
for tool in Xvfb openbox xdotool xclip dbus-run-session "$python"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool missing: install xvfb, openbox, xdotool, xclip, dbus and python3-pyatspi" >&2
        exit 77
    fi
done
if ! "$python" -c 'import pyatspi' 2>/dev/null; then
    echo "pyatspi missing: install the Debian packages python3-pyatspi and at-spi2-core" >&2
    exit 77
fi
if [ -z "${WB_UNDER_SESSION:-}" ]; then
    export WB_UNDER_SESSION=1
    exec dbus-run-session -- "$BASH" "$0" "$@"
fi

program=$(realpath -- "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/woerterbuch-quick.XXXXXX") || exit 1
# shellcheck source=../support/x11_session.sh
source "$here/../support/x11_session.sh"
cleanup() {
    wb_stop_x11
    rm -rf "$work"
}
trap cleanup EXIT
wb_start_x11 "$work" || { echo "FAIL: no X desktop to test on" >&2; exit 1; }

mkdir -p "$work/data/woerterbuch" "$work/cache"
printf 'Haus|house\r\nHausboot|houseboat\r\nKatze|cat\r\nFenster|window\r\nSchmetterling|butterfly\r\n' \
    >"$work/data/woerterbuch/woerter.txt"
# The import's side file of notes, as it writes it: a screen reader hears them with the words.
printf '# woerterbuch-import notes 1\n# Each line: the word list'"'"'s line TAB the German word'"'"'s notes TAB the translation'"'"'s\n# notes, sorted by the word list'"'"'s line; made with the list, never edited.\n\nKatze|cat\t{f}\t/k\xc3\xa6t/\n' \
    >"$work/data/woerterbuch/woerter.txt.notes"
export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" LANG=C.UTF-8 LANGUAGE=en
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
timeout 90 "$python" "$here/quick_x11_test.py" "$program" "$work"
status=$?
[ "$status" -eq 124 ] && echo "FAIL: the test did not finish within 90 s" >&2
exit "$status"
