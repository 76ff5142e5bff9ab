#!/usr/bin/env bash
# Imports the FreeDict dictionaries Debian installs in /usr/share/dictd by their short names,
# and looks a whole entry up in each. Exits 77 (skipped) when fewer than two are installed.
# Usage: import_freedict_test.sh PATH-TO-woerterbuch-import PATH-TO-woerterbuch-lookup
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
IMPORT=$(program "${1:?usage: import_freedict_test.sh IMPORT LOOKUP}") || exit 1
LOOKUP=$(program "${2:?usage: import_freedict_test.sh IMPORT LOOKUP}") || exit 1

# dictionary, whole-entry query, a line the search must print; "first:" before the line: it
# must be the first line
cases=(
    "deu-eng Haus|first:house : Haus"
    "eng-deu house|first:house : Haus"
    "deu-fra Haus|first:maison : Haus"
    "deu-fra Tor|porte : Tor"
    "deu-ita Abend|sera : Abend"
    "deu-nld Abend|avond : Abend"
    "deu-por Haus|first:casa : Haus"
    "deu-spa Ei|first:huevo : Ei"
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
    expect_files woerter.txt woerter.txt.notes
    expect_word_list woerter.txt
    # Some dictionaries made from Wiktionary leave the number of the next sense at the end of a
    # translation ("1. maison 2.") and the target of a link after a word ("zig#zig").
    checks=$((checks + 1))
    leftovers=$(grep -acE $' [2-9]\\.(\\||\r$)|[^ |]#[^ |]' woerter.txt)
    [ "$leftovers" -eq 0 ] || [ "$name" = deu-eng ] || [ "$name" = eng-deu ] ||
        fail "$leftovers lines end a field in a sense number or hold a link target, such as $(
            grep -aE $' [2-9]\\.(\\||\r$)|[^ |]#[^ |]' woerter.txt | head -n 3 | tr -d '\r')"
    run "$LOOKUP" -w "$query"
    expect_status 0
    checks=$((checks + 1))
    if [ "${want#first:}" != "$want" ]; then
        [ "$(head -n 1 "$OUT")" = "${want#first:}" ] ||
            fail "-w $query did not print \"${want#first:}\" first; got: $(head -n 5 "$OUT")"
    else
        grep -qxF "$want" "$OUT" || fail "-w $query did not print \"$want\"; got: $(head -n 5 "$OUT")"
    fi
done

finish
