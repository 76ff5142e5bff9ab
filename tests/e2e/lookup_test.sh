#!/usr/bin/env bash
# End-to-end tests of woerterbuch-lookup. Usage: lookup_test.sh PATH-TO-woerterbuch-lookup
#
# Word lists are written with printf: Windows-1252 bytes as \x escapes, lines ended by \r\n.
# Expected output is UTF-8 (written as it stands) unless --raw is given.
# shellcheck disable=SC2059  # word lists and expected output are printf formats on purpose
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
LOOKUP=$(program "${1:?usage: lookup_test.sh PATH-TO-woerterbuch-lookup}") || exit 1

# L FILE EXPECTED STATUS ARGS...: with the word list FILE (a printf format), running
# woerterbuch-lookup ARGS prints exactly EXPECTED (a printf format), nothing on stderr, and
# exits with STATUS.
L() {
    local file=$1 expected=$2 status=$3
    shift 3
    begin "woerterbuch-lookup$(printf ' %q' "$@") on $(printf '%q' "$file")"
    printf -- "$file" >woerter.txt
    run "$LOOKUP" "$@"
    expect_status "$status"
    expect_stdout "$expected"
    expect_no_stderr
}

house='Haus|house\r\n'
apples='\xC4pfel|apples\r\n'              # Äpfel
lower_apples='\xE4pfel|apples\r\n'        # äpfel
mixed='Haus\r\nabc|\r\n\r\na|b\r\n'       # no "|", empty right part, empty line, plain

# --- the examples -------------------------------------------------------------------------
L "$house"            'house : Haus\n'      0  aus
L "$house"            'house : haus\n'      0  -i -w HAUS
L "$house"            'house : Haus\n'      0  -w Haus
L "$house"            ''                    1  -w haus
L 'Haus\r\n'          'Haus : \n'           0  aus
L "$mixed"            ''                    1  ''
L "$mixed"            'Haus : \n : abc\n : \n'  0  -w ''
L 'xa|by\r\n'         'by : xa\n'           0  'a|b'
L "Haus|house\r\nHaus\r\nabc|\r\nx|y|z\r\n\r\n" \
                      'house : Haus\n : abc\ny|z : x\n'  0  '|'
L 'x|y|z\r\n'         'y|z : x\n'           0  -w 'y|z'
L 'x|y|z\r\n'         ''                    1  -w y
for flags in -w -aw -iw -aiw; do
    L "$house"        ''                    1  "$flags" ' Haus'
done
L "$apples$lower_apples"  'apples : Äpfel\n'  0  -i ÄPFEL
L "$lower_apples"     ''                    1  -i ÄPFEL
L "${apples}Apfel|apple\r\n\xE4pfel|x\r\n" \
                      'apples : Äpfel\napple : Apfel\n'  0  -a Äpfel
for query in Äpfel äpfel apfel; do
    L "$apples$lower_apples"  'apples : äpfel\n'  0  -ai "$query"
    L "$apples"       ''                    1  -ai "$query"
done
L "$apples$lower_apples"  'apples : Äpfel\napples : äpfel\n'  0  -ai pfel
L "$apples"           'apples : Apfel\n'    0  -aiw apples
L '\xC9cole|school\r\n'  'school : Ecole\n'  0  -aw Ecole
L 'Haus|Haus\r\n'     'Haus : Haus\n'       0  -w Haus
L 'Haus|Haus\r\n'     'Haus : Haus\n'       0  Haus
L 'x|x\r\n'           'x : x\n'             0  -aiw X

# --- options, spelled and combined ----------------------------------------------------------
L "$house"            'house : Haus\n'      0  --ignore-case haus
L "$house"            'house : Haus\n'      0  --whole-words Haus
L "$apples"           'apples : Äpfel\n'    0  --ignore-accents Apfel
L "$apples"           'apples : Apfel\n'    0  --ignore-accents --ignore-case --whole-words APPLES
L "$apples"           'apples : Apfel\n'    0  -a -i -w apples
L "$apples"           'apples : Apfel\n'    0  -wia apples
L "$house"            'house : haus\n'      0  -wi -- HAUS
L "$house"            'house : Haus\n'      0  HAUS -i
L 'a-x|minus\r\n'     'minus : a-x\n'       0  -- -x
L '-x|minus\r\n'      'minus : -x\n'        0  -w -- -x
L '--|two\r\n'        'two : --\n'          0  -w -- --
L 'a-b|c\r\n'         'c : a-b\n'           0  -
L "$house"            ''                    1  -- -i

# --- Windows-1252 and UTF-8 -----------------------------------------------------------------
L "$apples"           'apples : Äpfel\n'    0  Äpfel
L "$apples"           'apples : \xC4pfel\n' 0  --raw "$(printf '\xC4pfel')"
L "$apples"           ''                    1  --raw Äpfel
L '\x80 5|five euros\r\n'  'five euros : € 5\n'  0  €
L 'a\x81b\x9F|c\r\n'  'c : a\xC2\x81bŸ\n'  0  a
L 'Stra\xDFe|street\r\n'  'street : Straße\n'  0  -w Straße

# --- line ends ------------------------------------------------------------------------------
L 'a|b\rc|d\r\n'      'b : a\nd : c\n'      0  '|'
L 'a|b\nc|d\r\n'      'b\nc|d : a\n'        0  '|'
L 'a|b\r\nc|d'        'b : a\nd : c\n'      0  '|'
L 'a|b\r\n\x1Ac|d\r\n'  'b : a\n'           0  '|'
L ''                  ''                    1  x
L ''                  ''                    1  -w ''

# --- usage ----------------------------------------------------------------------------------
begin "--help prints the usage on stdout"
run "$LOOKUP" --help
expect_status 0
expect_no_stderr
cp "$OUT" "$IO/usage"
checks=$((checks + 1))
grep -q '^Usage: woerterbuch-lookup' "$IO/usage" || fail "no usage in: $(cat "$IO/usage")"

for args in "" "-x" "--bogus" "-h" "-aq x" "a b" "-- a b" "-i"; do
    begin "usage error: woerterbuch-lookup $args"
    printf -- "$house" >woerter.txt
    # shellcheck disable=SC2086  # the arguments are split on purpose
    run "$LOOKUP" $args
    expect_status 2
    expect_no_stdout
    checks=$((checks + 1))
    cmp -s "$ERR" "$IO/usage" || fail "stderr is not the usage: $(cat "$ERR")"
done

# --- errors ---------------------------------------------------------------------------------
begin "no woerter.txt"
run "$LOOKUP" Haus
expect_status 2
expect_no_stdout
expect_stderr 'woerterbuch-lookup: Datei nicht gefunden\n'

begin "woerter.txt is a directory"
mkdir woerter.txt
run "$LOOKUP" Haus
expect_status 2
expect_no_stdout
expect_stderr 'woerterbuch-lookup: Dateizugriff verweigert\n'

begin "woerter.txt is a FIFO"
mkfifo woerter.txt
run timeout 5 "$LOOKUP" Haus
expect_status 2
expect_no_stdout
expect_stderr 'woerterbuch-lookup: Dateizugriff verweigert\n'

begin "woerter.txt is a dangling symbolic link"
ln -s nowhere woerter.txt
run "$LOOKUP" Haus
expect_status 2
expect_stderr 'woerterbuch-lookup: Datei nicht gefunden\n'

begin "woerter.txt through a symbolic link"
printf -- "$house" >real.txt
ln -s real.txt woerter.txt
run "$LOOKUP" Haus
expect_status 0
expect_stdout 'house : Haus\n'

if [ "$(id -u)" -ne 0 ]; then
    begin "woerter.txt not readable"
    printf -- "$house" >woerter.txt
    chmod 000 woerter.txt
    run "$LOOKUP" Haus
    expect_status 2
    expect_no_stdout
    expect_stderr 'woerterbuch-lookup: Dateizugriff verweigert\n'
fi

begin "woerter.txt locked for writing by another program"
printf -- "$house" >woerter.txt
run timeout 5 flock --exclusive woerter.txt "$LOOKUP" Haus
expect_status 2
expect_no_stdout
expect_stderr_has 'woerterbuch-lookup: '

begin "a shared lock does not stand in the way"
printf -- "$house" >woerter.txt
run timeout 5 flock --shared woerter.txt "$LOOKUP" Haus
expect_status 0
expect_stdout 'house : Haus\n'

begin "output that cannot be written"
printf -- "$house" >woerter.txt
"$LOOKUP" Haus </dev/null >/dev/full 2>"$ERR"
STATUS=$?
expect_status 2
expect_stderr_has 'woerterbuch-lookup: '

# --- a closed pipe --------------------------------------------------------------------------
begin "| head -1 on a large word list ends quietly"
awk 'BEGIN { for (i = 0; i < 300000; i++) printf "Wort%d|word%d\r\n", i, i }' >woerter.txt
"$LOOKUP" Wort 2>"$ERR" </dev/null | head -n 1 >"$OUT"
STATUS=${PIPESTATUS[0]}
expect_status 0
expect_stdout 'word0 : Wort0\n'
expect_no_stderr

begin "a large word list is searched to the end"
awk 'BEGIN { for (i = 0; i < 300000; i++) printf "Wort%d|word%d\r\n", i, i }' >woerter.txt
run "$LOOKUP" -w word299999
expect_status 0
expect_stdout 'word299999 : Wort299999\n'
run "$LOOKUP" ort
expect_status 0
checks=$((checks + 1))
[ "$(wc -l <"$OUT")" -eq 300000 ] || fail "$(wc -l <"$OUT") lines instead of 300000"

begin "a line longer than the read block"
{ head -c 700000 /dev/zero | tr '\0' 'x'; printf 'Ende|end\r\nHaus|house\r\n'; } >woerter.txt
run "$LOOKUP" -w house
expect_status 0
expect_stdout 'house : Haus\n'

finish
