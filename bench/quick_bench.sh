#!/usr/bin/env bash
# Times woerterbuch-quick on Debian's list under a virtual X server with openbox, the word
# "Haus" selected by xclip: each key to its rows repainted, the start to the window on screen
# (cold, with the program waiting from an earlier start, and once it has dropped its searches)
# and the waiting program's memory (Rss, anonymous and file-backed; Pss; private).
# The keys are timed again with FreeDict's German-French and German-English lists added beside
# it (when installed), and the starts are timed with those three lists.
# Usage: bench/quick_bench.sh [RUNS]   (after a release build; needs trans-de-en)
set -eu
runs=${1:-10}
top=$(cd "$(dirname "$0")/.." && pwd)
bin=$top/build/bin
if [ -z "${WB_UNDER_SESSION:-}" ]; then
    export WB_UNDER_SESSION=1
    exec dbus-run-session -- bash "$0" "$@"
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/woerterbuch-quick-bench.XXXXXX")
# shellcheck source=../tests/support/x11_session.sh
source "$top/tests/support/x11_session.sh"
holder=""
cleanup() {
    [ -n "$holder" ] && kill "$holder" 2>/dev/null
    wb_stop_x11
    rm -rf "$work"
}
trap cleanup EXIT
export XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache LANG=C.UTF-8 LANGUAGE=en
mkdir -p "$XDG_DATA_HOME/woerterbuch"
"$bin/woerterbuch-import" --update /usr/share/trans/de-en "$XDG_DATA_HOME/woerterbuch/woerter.txt" 2>/dev/null
"$bin/woerterbuch-search-provider" --make-index

wb_start_x11 "$work"
export QT_QPA_PLATFORM=xcb
printf 'Haus' | xclip -selection primary -loops 0 &
holder=$!
sleep 0.5

echo "Per key, on the imported list ($(wc -l <"$XDG_DATA_HOME/woerterbuch/woerter.txt") lines), under Xvfb:"
"$bin/woerterbuch-quick-bench" keys "$XDG_DATA_HOME/woerterbuch/woerter.txt" 2>/dev/null
# Three lists: FreeDict's German-French and German-English added beside it, when installed.
lists=$XDG_DATA_HOME/woerterbuch/woerter.txt
for name in deu-fra deu-eng; do
    if "$bin/woerterbuch-import" --add "$name" >/dev/null 2>&1; then
        lists=$lists:$XDG_DATA_HOME/woerterbuch/$name/woerter.txt
    fi
done
if [ "$lists" != "$XDG_DATA_HOME/woerterbuch/woerter.txt" ]; then
    echo
    echo "Per key, on the imported list and the added ones ($(echo "$lists" | tr ':' ' ' | xargs wc -l | tail -1 | awk '{print $1}') lines in all), under Xvfb:"
    "$bin/woerterbuch-quick-bench" keys "$lists" 2>/dev/null
    "$bin/woerterbuch-search-provider" --make-index
fi
echo
echo "From the start to the window on screen with the answer to \"Haus\", $runs runs each:"
# It drops its searches 5 s after its window closed, as it does for a user.
"$bin/woerterbuch-quick-bench" start "$bin/woerterbuch-quick" "$runs" 2>/dev/null
