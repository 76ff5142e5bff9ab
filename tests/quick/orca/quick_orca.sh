#!/usr/bin/env bash
# Prints what the screen reader Orca says while woerterbuch-quick is used by keyboard: on a
# virtual X desktop and a session bus of its own, Orca started with its debug log (its speech
# goes to a silent speech server, so that no sound card is needed and none holds it up), the
# word "Katze" selected; then Down, Down, Up, the word "Hund" typed, "xq" typed (nothing
# found), and a word with a typing error. Each step is followed by the lines Orca spoke.
# Not a test of its own: Orca's timing varies, so a person reads what it printed.
# Usage: tests/quick/orca/quick_orca.sh WOERTERBUCH-QUICK [WORD-LIST-FOLDER]
#   WORD-LIST-FOLDER: an XDG_DATA_HOME with woerterbuch/woerter.txt (and added dictionaries);
#   by default a small list with notes.
set -u
here=$(dirname -- "$(realpath -- "$0")")
for tool in orca Xvfb openbox xdotool xclip dbus-run-session; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool missing" >&2; exit 77; }
done
if [ -z "${WB_UNDER_SESSION:-}" ]; then
    export WB_UNDER_SESSION=1
    exec dbus-run-session -- "$BASH" "$0" "$@"
fi
program=$(realpath -- "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/woerterbuch-orca.XXXXXX") || exit 1
# shellcheck source=../../support/x11_session.sh
source "$here/../../support/x11_session.sh"
orca_pid="" quick_pid=""
cleanup() {
    [ -n "$quick_pid" ] && kill "$quick_pid" 2>/dev/null
    [ -n "$orca_pid" ] && kill "$orca_pid" 2>/dev/null
    wb_stop_x11
    rm -rf "$work"
}
trap cleanup EXIT
wb_start_x11 "$work" || exit 1

if [ -n "${2:-}" ]; then
    export XDG_DATA_HOME=$2
else
    export XDG_DATA_HOME=$work/data
    mkdir -p "$XDG_DATA_HOME/woerterbuch"
    printf 'Katze|cat\r\nKatze|tomcat\r\nHund|dog\r\nSchmetterling|butterfly\r\n' \
        >"$XDG_DATA_HOME/woerterbuch/woerter.txt"
    printf '# woerterbuch-import notes 1\n# Each line: the word list'"'"'s line TAB the German word'"'"'s notes TAB the translation'"'"'s\n# notes, sorted by the word list'"'"'s line; made with the list, never edited.\n\nHund|dog\t{m}\t\nKatze|cat\t{f}\t/k\xc3\xa6t/\n' \
        >"$XDG_DATA_HOME/woerterbuch/woerter.txt.notes"
fi
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/cache
export XDG_RUNTIME_DIR=$work/run LANG=C.UTF-8 LANGUAGE=en QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# Orca's own launcher, its debug log written line by line and its speech silent.
log=$work/orca.log
sed -e "s/debug.debugFile = open(args.debug_file, 'w')/debug.debugFile = open(args.debug_file, 'w', buffering=1)/" \
    -e "s/^def main():/def main():\n    from orca import speech\n    _init = speech._initSpeechServer\n    speech._initSpeechServer = lambda name, info: _init('wb_silent_speech', None)/" \
    "$(command -v orca)" >"$work/orca"
PYTHONPATH=$here /usr/bin/python3 "$work/orca" --debug-file="$log" >"$work/orca.out" 2>&1 &
orca_pid=$!
spoken=0
said() {
    # The lines Orca spoke since the last call, after waiting for it to settle.
    sleep "${1:-2}"
    grep "SPEECH OUTPUT: " "$log" | tail -n +"$((spoken + 1))" |
        sed -e "s/^.*SPEECH OUTPUT: //" -e "s/{'established'.*$//" -e 's/^/    /'
    spoken=$(grep -c "SPEECH OUTPUT: " "$log")
}
for _ in $(seq 100); do grep -q "Screen reader on" "$log" 2>/dev/null && break; sleep 0.1; done
said 0.5 >/dev/null

printf 'Katze' | xclip -selection primary -loops 0
echo "The shortcut, with \"Katze\" selected:"
"$program" 2>"$work/quick.err" &
quick_pid=$!
said 4
for step in Down Down Up; do
    echo "$step:"
    xdotool key "$step"
    said
done
echo "\"Hund\" typed:"
xdotool type --delay 120 Hund
said 3
echo "\"xq\" typed (nothing found):"
xdotool type --delay 120 xq
said 3
echo "Ctrl+A, \"Schmetterlnig\" typed:"
xdotool key ctrl+a
xdotool type --delay 120 Schmetterlnig
said 3
