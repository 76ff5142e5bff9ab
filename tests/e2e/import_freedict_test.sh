#!/usr/bin/env bash
# Imports the FreeDict dictionaries Debian installs in /usr/share/dictd by their short names,
# and looks a whole entry up in each. Exits 77 (skipped) when fewer than two are installed.
# Usage: import_freedict_test.sh PATH-TO-woerterbuch-import PATH-TO-woerterbuch-lookup
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
IMPORT=$(program "${1:?usage: import_freedict_test.sh IMPORT LOOKUP}") || exit 1
LOOKUP=$(program "${2:?usage: import_freedict_test.sh IMPORT LOOKUP}") || exit 1

# dictionary, whole-entry query, a line the search must print
cases=(
    "deu-eng Haus|house : Haus"
    "eng-deu house|house : Haus"
    "deu-ita Abend|sera : Abend"
    "deu-nld Abend|avond : Abend"
    "deu-por Haus|casa : Haus"
    "fra-deu maison|maison : Haus"
)
installed=0
for case in "${cases[@]}"; do
    [ -r "/usr/share/dictd/freedict-${case%% *}.index" ] && installed=$((installed + 1))
done
if [ "$installed" -lt 2 ]; then
    echo "skipped: fewer than two FreeDict dictionaries are installed (packages dict-freedict-*)"
    exit 77
fi

for case in "${cases[@]}"; do
    name=${case%% *}
    rest=${case#* }
    query=${rest%%|*}
    want=${rest#*|}
    [ -r "/usr/share/dictd/freedict-$name.index" ] || continue
    begin "import $name and look up $query"
    started=$(date +%s%N)
    run "$IMPORT" "$name"
    elapsed_ms=$((($(date +%s%N) - started) / 1000000))
    echo "imported $name in $elapsed_ms ms: $(cat "$OUT") $(cat "$ERR")"
    expect_status 0
    checks=$((checks + 1))
    grep -qx '[1-9][0-9]* lines written, [0-9]* left out' "$OUT" || fail "summary: $(cat "$OUT")"
    expect_files woerter.txt
    expect_word_list woerter.txt
    run "$LOOKUP" -w "$query"
    expect_status 0
    checks=$((checks + 1))
    grep -qxF "$want" "$OUT" || fail "-w $query did not print \"$want\"; got: $(head -n 5 "$OUT")"
done

finish
