#!/usr/bin/env bash
# Imports Debian's real German-English list: by default, and checks that the three options of
# the search answer well on it; with --full, and checks the word list against a count made
# independently with awk. Exits 77 (skipped) when the list is not installed.
# Usage: import_debian_list_test.sh PATH-TO-woerterbuch-import PATH-TO-woerterbuch-lookup LIST
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
IMPORT=$(program "${1:?usage: import_debian_list_test.sh IMPORT LOOKUP LIST}") || exit 1
LOOKUP=$(program "${2:?usage: import_debian_list_test.sh IMPORT LOOKUP LIST}") || exit 1
LIST=${3:?usage: import_debian_list_test.sh IMPORT LOOKUP LIST}
if [ ! -r "$LIST" ]; then
    echo "skipped: $LIST is not installed (package trans-de-en)"
    exit 77
fi

# The pairs the import should write: per line with " :: ", as many as the shorter side has
# alternatives, less those whose two alternatives are blank.
pairs=$(awk '
    function trim(s) { gsub(/^[ \t]+|[ \t]+$/, "", s); return s }
    { sub(/\r$/, "") }
    /^#/ || /^[ \t]*$/ { next }
    {
        at = index($0, " :: ")
        if (at == 0) next
        n = split(substr($0, 1, at - 1), de, / \| /)
        m = split(substr($0, at + 4), en, / \| /)
        # split() drops nothing, but an empty side splits into no field at all
        if (n == 0) { n = 1; de[1] = "" }
        if (m == 0) { m = 1; en[1] = "" }
        for (i = 1; i <= n && i <= m; i++)
            if (trim(de[i]) != "" || trim(en[i]) != "") pairs++
    }
    END { print pairs + 0 }' "$LIST")

if [ "$LIST" = /usr/share/trans/de-en ]; then
    defaults=()  # the defaults: this list into ./woerter.txt
else
    defaults=("$LIST" woerter.txt)
fi

# timed_import ARG...: runs the import and says how long it took.
timed_import() {
    local started elapsed_ms
    started=$(date +%s%N)
    run "$IMPORT" "$@"
    elapsed_ms=$((($(date +%s%N) - started) / 1000000))
    echo "imported $LIST ($*) in $elapsed_ms ms: $(cat "$OUT")"
}

# expect_lines_found QUERY-ARGS... -- LINE...: woerterbuch-lookup QUERY-ARGS prints every LINE.
expect_lines_found() {
    local args=() line
    while [ "$1" != -- ]; do args+=("$1"); shift; done
    shift
    run "$LOOKUP" "${args[@]}"
    for line in "$@"; do
        checks=$((checks + 1))
        grep -qxF -- "$line" "$OUT" ||
            fail "${args[*]}: no line \"$line\"; the first are: $(head -n 5 "$OUT" | tr '\n' '/')"
    done
}

begin "import $LIST by default: the three options answer well"
timed_import "${defaults[@]}"
expect_status 0
checks=$((checks + 1))
grep -qx '[1-9][0-9]* lines written, [0-9]* left out' "$OUT" || fail "summary: $(cat "$OUT")"
expect_files woerter.txt
expect_word_list woerter.txt

expect_lines_found -w Haus -- 'house : Haus' 'home : Haus'
expect_lines_found -w gehen -- 'to go : gehen'
expect_lines_found -w Mädchen -- 'girl : Mädchen'
expect_lines_found -w house -- 'house : Haus'
run "$LOOKUP" Haus
checks=$((checks + 1))
head -n 5 "$OUT" | grep -qxF 'house : Haus' ||
    fail "Haus: \"house : Haus\" is not among the first five lines: $(head -n 5 "$OUT" | tr '\n' '/')"
run "$LOOKUP" e
median=$(awk '{ print length($0) }' "$OUT" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] + 0 }')
echo "the median result line for e: $median characters"
checks=$((checks + 1))
[ "$median" -le 40 ] || fail "the median result line for e is $median characters long"

begin "import $LIST --full"
timed_import --full "${defaults[@]}"
expect_status 0
checks=$((checks + 1))
grep -qx "$pairs lines written, [0-9]* characters\\{0,1\\} replaced" "$OUT" ||
    fail "expected $pairs lines written; got: $(cat "$OUT")"
expect_files woerter.txt

checks=$((checks + 1))
lines=$(wc -l <woerter.txt)
crs=$(tr -cd '\r' <woerter.txt | wc -c)
crlfs=$(grep -c $'\r$' woerter.txt)
if [ "$lines" -ne "$pairs" ] || [ "$crs" -ne "$pairs" ] || [ "$crlfs" -ne "$pairs" ]; then
    fail "$pairs pairs, but $lines LFs, $crs CRs, $crlfs lines ending in CR LF"
fi
checks=$((checks + 1))
[ "$(tail -c 2 woerter.txt | od -An -c | tr -d ' ')" = '\r\n' ] || fail "no CR LF at the end"

run "$LOOKUP" -w 'Haus {n}'
expect_status 0
checks=$((checks + 1))
grep -qxF 'house : Haus {n}' "$OUT" || fail "-w 'Haus {n}' did not find house; got: $(cat "$OUT")"

finish
