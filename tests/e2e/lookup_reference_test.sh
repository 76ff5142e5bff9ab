#!/usr/bin/env bash
# woerterbuch-lookup against a reference search built from tr and awk, over a generated word
# list whose matches fall at every offset and across read blocks, in all eight modes.
# Usage: lookup_reference_test.sh PATH-TO-woerterbuch-lookup
#
# The reference, as the README and lookup/ define the search:
# - the word-list side is lowered (A to Z only) first and accent-folded second, the query the
#   other way round;
# - without -w a line matches when its mapped bytes contain the mapped, non-empty query, and
#   prints "RightPart : LeftPart" as it stands in the file;
# - with -w a line matches when a mapped field equals the mapped query, and prints the mapped
#   fields;
# - the line is cut at its first "|"; a line without one is all RightPart.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
LOOKUP=$(program "${1:?usage: lookup_reference_test.sh PATH-TO-woerterbuch-lookup}") || exit 1

ACCENTED=$(printf '\xC0\xC1\xC2\xC3\xC4\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD2\xD3\xD4\xD6\xD9\xDA\xDB\xDC\xDD\xE0\xE1\xE2\xE3\xE4\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF\xF2\xF3\xF4\xF6\xF9\xFA\xFB\xFC\xFF')
PLAIN='AAAAAEEEEIIIIOOOOUUUUYaaaaaeeeeiiiioooouuuuy'
fold() { tr -- "$ACCENTED" "$PLAIN"; }
# shellcheck disable=SC2018,SC2019
lower() { tr -- 'A-Z' 'a-z'; }  # A to Z only, as the search does

# map_word_list OPTIONS: writes the word-list side of woerter.txt for OPTIONS (lowered first,
# folded second) to $IO/mapped-OPTIONS.
map_word_list() {
    local options=$1
    local stage="cat"
    if [[ $options == *i* ]]; then stage="lower"; fi
    "$stage" <woerter.txt >"$IO/mapped.tmp"
    stage="cat"
    if [[ $options == *a* ]]; then stage="fold"; fi
    "$stage" <"$IO/mapped.tmp" >"$IO/mapped-$options"
}

# reference OPTIONS QUERY: the expected output for woerter.txt in the current folder.
reference() {
    local options=$1 query=$2
    local word_list=woerter.txt
    # the query: fold first, lower second
    if [[ $options == *a* ]]; then query=$(printf '%s' "$query" | fold); fi
    if [[ $options == *i* ]]; then query=$(printf '%s' "$query" | lower); fi
    WB_QUERY=$query WB_MAPPED="$IO/mapped-${options//w/}" awk -v whole="$([[ $options == *w* ]] && echo 1 || echo 0)" '
        function cut(line) {
            bar = index(line, "|")
            if (bar == 0) { left = ""; right = line } else {
                left = substr(line, 1, bar - 1); right = substr(line, bar + 1) }
        }
        BEGIN { RS = "\r\n"; q = ENVIRON["WB_QUERY"]; mapped = ENVIRON["WB_MAPPED"] }
        {
            original = $0
            if ((getline m < mapped) <= 0) { print "reference: short mapped file" > "/dev/stderr"; exit 3 }
            if (whole) {
                cut(m)
                if (left == q || right == q) print right " : " left
            } else if (q != "" && index(m, q) > 0) {
                cut(original)
                print right " : " left
            }
        }' "$word_list"
}

# The words: plain, upper, lower, accented in both cases, with blanks, long.
# One folder for all the searches: they only read the word list.
begin "generated word list"
awk 'BEGIN {
    n = split("Haus|haus|HAUS|\304pfel|\344pfel|Apfel|apfel|APFEL|\311cole|\351cole|Ecole|" \
              "Stra\337e|STRASSE|M\374ller|MULLER|Haus {n}|to make a joke of sth.|joke|" \
              "na\357ve|NA\317VE|\300 la carte|a la carte|x|ab|Zoo|zoo|" \
              "an extraordinarily long entry of more than thirty-two bytes|" \
              "an extraordinarily long entry of more than thirty-two bytes, longer", w, "|")
    pad = "........................................................................"
    for (i = 0; i < 12000; i++) {
        a = w[i % n + 1]; b = w[(i * 7 + 3) % n + 1]
        if (i % 5 == 0) printf "%s|%s\r\n", a, b                       # whole fields
        else if (i % 5 == 1) printf "%s\r\n", a                        # no "|"
        else if (i % 5 == 2) printf "%s%s|%s%s\r\n", substr(pad, 1, i % 41), a, b, substr(pad, 1, i % 13)
        else if (i % 5 == 3) printf "%s %s|%s|%s\r\n", substr(pad, 1, i % 37), a, b, a  # several "|"
        else printf "|%s%s\r\n", substr(pad, 1, i % 29), b                # empty LeftPart
    }
}' >woerter.txt
checks=$((checks + 1))
[ "$(wc -c <woerter.txt)" -gt 300000 ] || fail "the word list is too small to cross read blocks"

queries=(
    Haus haus HAUS 'Haus {n}' $'\xC4pfel' $'\xE4pfel' Apfel apfel APFEL pfel
    $'\xC9cole' Ecole ecole $'Stra\xDFe' $'M\xFCller' MULLER $'na\xEFve' NAIVE
    $'\xC0 la carte' 'a la carte' 'to make a joke of sth.' 'a joke of' joke x ab Zoo zoo
    'an extraordinarily long entry of more than thirty-two bytes'
    'an extraordinarily long entry of more than thirty-two bytes, longer'
    'long entry of more than thirty-two bytes|' '.|Zoo' '|' '..' ' ' '' 'nothing here'
)
for options in "" a i ai; do map_word_list "$options"; done
for options in "" a i ai w aw iw aiw; do
    for query in "${queries[@]}"; do
        current="woerterbuch-lookup --raw${options:+ -$options} -- $(printf '%q' "$query")"
        reference "$options" "$query" >"$IO/reference"
        run "$LOOKUP" --raw ${options:+"-$options"} -- "$query"
        checks=$((checks + 1))
        if [ -s "$IO/reference" ]; then want=0; else want=1; fi
        [ "$STATUS" -eq "$want" ] || fail "exit status $STATUS, expected $want"
        if [ "$want" -eq 0 ]; then
            expect_no_stderr
        else
            # When nothing is found, the near words of the list may be named, on one line.
            checks=$((checks + 1))
            if [ "$(grep -cv '^woerterbuch-lookup: nothing found for ".*"; perhaps: ' "$ERR")" -ne 0 ]; then
                fail "stderr holds more than the words it suggests:"
                sed 's/^/      /' "$ERR" >&2
            fi
        fi
        checks=$((checks + 1))
        if ! cmp -s "$OUT" "$IO/reference"; then
            fail "output differs from the reference ($(wc -l <"$OUT") lines against $(wc -l <"$IO/reference")); first difference:"
            diff "$OUT" "$IO/reference" | head -n 6 | sed 's/^/      /' >&2
        fi
    done
done

finish
