#!/usr/bin/env bash
# Imports Debian's real German-English list: by default, and checks that the three options of
# the search answer well on it and that a whole-entry search shows the main translation of
# common words first (the table MAIN-TRANSLATIONS, at least 95 % of it); with --full, and
# checks the word list against a count made independently with awk. Exits 77 (skipped) when
# the list is not installed.
# Usage: import_debian_list_test.sh PATH-TO-woerterbuch-import PATH-TO-woerterbuch-lookup LIST
#        MAIN-TRANSLATIONS
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
usage="usage: import_debian_list_test.sh IMPORT LOOKUP LIST MAIN-TRANSLATIONS"
IMPORT=$(program "${1:?$usage}") || exit 1
LOOKUP=$(program "${2:?$usage}") || exit 1
LIST=${3:?$usage}
MAIN_TRANSLATIONS=$(realpath -- "${4:?$usage}") || exit 1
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
expect_files woerter.txt woerter.txt.notes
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

begin "import $LIST by default: the main translation first"
timed_import "${defaults[@]}"
expect_status 0
# first_line QUERY: the first line woerterbuch-lookup -w QUERY prints.
first_line() {
    "$LOOKUP" -w -- "$1" 2>/dev/null | head -n 1
}
# The rows a new user tried: the first line today was a rare sense or another word.
for row in 'Fenster|window : Fenster' 'Hund|dog : Hund' 'Zug|train : Zug' \
    'school|school : Schule' 'to drink|to drink : trinken' 'Haus|house : Haus'; do
    checks=$((checks + 1))
    got=$(first_line "${row%%|*}")
    [ "$got" = "${row#*|}" ] || fail "-w ${row%%|*}: the first line is \"$got\", not \"${row#*|}\""
done
right=0
asked=0
while IFS=$'\t' read -r query accepted; do
    case $query in '#'* | '') continue ;; esac
    asked=$((asked + 1))
    got=$(first_line "$query")
    if printf '%s\n' "$accepted" | sed 's| / |\n|g' | grep -qxF -- "$got"; then
        right=$((right + 1))
    else
        echo "-w $query: the first line is \"$got\", not \"$accepted\""
    fi
done <"$MAIN_TRANSLATIONS"
echo "the main translation came first for $right of $asked common words"
checks=$((checks + 1))
[ "$asked" -ge 80 ] || fail "the table holds only $asked words"
checks=$((checks + 1))
[ $((right * 100)) -ge $((asked * 95)) ] ||
    fail "the main translation came first for only $right of $asked common words"

begin "import $LIST by default twice: the same bytes"
run "$IMPORT" "$LIST" first.txt
expect_status 0
run "$IMPORT" "$LIST" second.txt
expect_status 0
checks=$((checks + 1))
cmp -s first.txt second.txt || fail "two imports of the same source differ"

begin "import $LIST --full"
timed_import --full "${defaults[@]}"
expect_status 0
checks=$((checks + 1))
grep -qx "$pairs lines written, [0-9]* characters\\{0,1\\} replaced" "$OUT" ||
    fail "expected $pairs lines written; got: $(cat "$OUT")"
expect_files woerter.txt woerter.txt.notes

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
