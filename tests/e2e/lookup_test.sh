#!/usr/bin/env bash
# End-to-end tests of woerterbuch-lookup. Usage: lookup_test.sh PATH-TO-woerterbuch-lookup
#
# Word lists are written with printf: Windows-1252 bytes as \x escapes, lines ended by \r\n.
# Expected output is UTF-8 (written as it stands) unless --raw is given.
# shellcheck disable=SC2059  # word lists and expected output are printf formats on purpose
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
LOOKUP=$(program "${1:?usage: lookup_test.sh PATH-TO-woerterbuch-lookup}") || exit 1
# Where the lookup looks when the current folder holds no list: a folder of this run, so that
# a list of the machine's user is never found. The checks that need one make it.
export XDG_DATA_HOME="$WORK/data"
USER_LIST="$XDG_DATA_HOME/woerterbuch/woerter.txt"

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
# --- nothing found: the list's words within one or two typing errors on stderr ------------
# run_at_terminal COMMAND...: as run, with stderr a pseudo-terminal (raw, so that a line ends
# in LF as written), whose bytes land in $ERR.
run_at_terminal() {
    python3 - "$OUT" "$ERR" "$@" <<'PY'
import os, pty, subprocess, sys, tty
out, err, command = sys.argv[1], sys.argv[2], sys.argv[3:]
leader, follower = pty.openpty()
tty.setraw(follower)
with open(out, "wb") as stdout, open(os.devnull, "rb") as stdin:
    child = subprocess.Popen(command, stdin=stdin, stdout=stdout, stderr=follower)
os.close(follower)
said = b""
while True:
    try:
        chunk = os.read(leader, 65536)
    except OSError:
        break
    if not chunk:
        break
    said += chunk
with open(err, "wb") as f:
    f.write(said)
sys.exit(child.wait())
PY
    STATUS=$?
}

begin "nothing found names the nearest words of the list, as UTF-8, to a person at a terminal"
printf 'Schmetterling|butterfly\r\nSchmetterlinge|butterflies\r\nK\xFChlschrank|fridge\r\n' >woerter.txt
run_at_terminal "$LOOKUP" Schmetterlnig
expect_status 1
expect_no_stdout
expect_stderr 'woerterbuch-lookup: nothing found for "Schmetterlnig"; perhaps: Schmetterling, Schmetterlinge\n'
run_at_terminal "$LOOKUP" -w Kuehlschrnak
expect_status 1
expect_no_stdout
expect_stderr 'woerterbuch-lookup: nothing found for "Kuehlschrnak"; perhaps: Kühlschrank\n'
run_at_terminal "$LOOKUP" --raw Kuehlschrnak
expect_stderr 'woerterbuch-lookup: nothing found for "Kuehlschrnak"; perhaps: K\xFChlschrank\n'
# A script reading stderr gets no hint, and pays no second pass for it.
run "$LOOKUP" Schmetterlnig
expect_status 1
expect_no_stderr
# Nothing near: nothing said; found: nothing said either.
run_at_terminal "$LOOKUP" Zebra
expect_status 1
expect_no_stderr
run_at_terminal "$LOOKUP" Schmetterling
expect_status 0
expect_no_stderr

begin "nothing found names first the word meant, and the options that find it"
printf 'aus|out\r\nHaus|house\r\nStra\xDFe|street\r\nFu\xDFball|football\r\nCaf\xE9|coffee house\r\nEichh\xF6rnchen|squirrel\r\nM\xE4dchen|girl\r\nHaus und Hof|house and home\r\n' >woerter.txt
run_at_terminal "$LOOKUP" -w haus
expect_status 1
expect_stderr 'woerterbuch-lookup: nothing found for "haus"; perhaps: Haus (-i), aus\n'
run_at_terminal "$LOOKUP" Strasse
expect_stderr 'woerterbuch-lookup: nothing found for "Strasse"; perhaps: Straße\n'
run_at_terminal "$LOOKUP" -w Fussball
expect_stderr 'woerterbuch-lookup: nothing found for "Fussball"; perhaps: Fußball\n'
run_at_terminal "$LOOKUP" -w Cafe
expect_stderr 'woerterbuch-lookup: nothing found for "Cafe"; perhaps: Café (-a)\n'
run_at_terminal "$LOOKUP" -i -w EICHHÖRNCHEN
expect_stderr 'woerterbuch-lookup: nothing found for "EICHHÖRNCHEN"; perhaps: Eichhörnchen (-a)\n'
run_at_terminal "$LOOKUP" -w MAEDCHEN
expect_stderr 'woerterbuch-lookup: nothing found for "MAEDCHEN"; perhaps: Mädchen\n'

begin "--help prints the usage on stdout"
run "$LOOKUP" --help
expect_status 0
expect_no_stderr
cp "$OUT" "$IO/usage"
checks=$((checks + 1))
grep -q '^Usage: woerterbuch-lookup' "$IO/usage" || fail "no usage in: $(cat "$IO/usage")"

for asked in -h --help -ih 'x -h'; do
    begin "$asked prints the usage on stdout"
    # shellcheck disable=SC2086  # the arguments are split on purpose
    run "$LOOKUP" $asked
    expect_status 0
    expect_no_stderr
    checks=$((checks + 1))
    cmp -s "$OUT" "$IO/usage" || fail "$asked prints not what --help prints: $(head -n 2 "$OUT")"
done
# usage_error MESSAGE ARGS...: woerterbuch-lookup ARGS names what is wrong and where help is,
# in two lines, not the whole usage.
usage_error() {
    local message=$1
    shift
    begin "usage error:$(printf ' %q' "$@")"
    printf -- "$house" >woerter.txt
    run "$LOOKUP" "$@"
    expect_status 2
    expect_no_stdout
    expect_stderr "woerterbuch-lookup: $message\nTry 'woerterbuch-lookup --help'.\n"
}
usage_error 'no query given'
usage_error 'no query given' -i
usage_error 'unknown option -x' -x
usage_error 'unknown option --bogus' --bogus
usage_error 'unknown option --versions' --versions
usage_error 'unknown option -q' -aq x
usage_error 'option --file needs a file name' --file
usage_error 'more than one query: "a" and "b" (quote a query that holds blanks)' a b
usage_error 'more than one query: "a" and "b" (quote a query that holds blanks)' -- a b
usage_error 'option -f needs a file name' x -f
usage_error 'option -f needs a file name' -f '' x
usage_error 'option --file needs a file name' --file= x

begin "--help to a full device"
"$LOOKUP" --help </dev/null >/dev/full 2>"$ERR"
STATUS=$?
expect_status 2
expect_stderr 'woerterbuch-lookup: cannot write the output: No space left on device\n'

# --- errors ---------------------------------------------------------------------------------
begin "no woerter.txt here nor in the user's folder"
run "$LOOKUP" Haus
expect_status 2
expect_no_stdout
expect_stderr "woerterbuch-lookup: ./woerter.txt: Datei nicht gefunden\n\
woerterbuch-lookup: $USER_LIST: Datei nicht gefunden\n"

begin "no woerter.txt and no folder for the user's list"
run env -u XDG_DATA_HOME -u HOME "$LOOKUP" Haus
expect_status 2
expect_no_stdout
expect_stderr 'woerterbuch-lookup: ./woerter.txt: Datei nicht gefunden\n'

begin "woerter.txt is a directory"
mkdir woerter.txt
run "$LOOKUP" Haus
expect_status 2
expect_no_stdout
expect_stderr 'woerterbuch-lookup: ./woerter.txt: Dateizugriff verweigert\n'

begin "woerter.txt is a FIFO"
mkfifo woerter.txt
run timeout 5 "$LOOKUP" Haus
expect_status 2
expect_no_stdout
expect_stderr 'woerterbuch-lookup: ./woerter.txt: Dateizugriff verweigert\n'

begin "woerter.txt is a dangling symbolic link"
ln -s nowhere woerter.txt
run "$LOOKUP" Haus
expect_status 2
expect_stderr_has 'woerterbuch-lookup: ./woerter.txt: Datei nicht gefunden'

begin "errors the German table has no words for carry the system's own"
ln -s woerter.txt woerter.txt
run "$LOOKUP" Haus
expect_status 2
expect_stderr 'woerterbuch-lookup: ./woerter.txt: E/A-Fehler 1040 (Too many levels of symbolic links)\n'
run "$LOOKUP" -f "$(printf 'x%.0s' $(seq 300))" Haus
expect_status 2
expect_stderr_has 'E/A-Fehler 1036 (File name too long)'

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
    expect_stderr 'woerterbuch-lookup: ./woerter.txt: Dateizugriff verweigert\n'
fi

begin "woerter.txt locked for writing by another program"
printf -- "$house" >woerter.txt
run timeout 5 flock --exclusive woerter.txt "$LOOKUP" Haus
expect_status 2
expect_no_stdout
expect_stderr 'woerterbuch-lookup: ./woerter.txt: E/A-Fehler 32\n'

begin "a file of /proc: named as a file whose size the system does not know, not as changed"
run "$LOOKUP" -f /proc/self/status Name
expect_status 2
expect_no_stdout
expect_stderr 'woerterbuch-lookup: /proc/self/status: E/A-Fehler 900 (the system does not know the size of this file, so it is no list)\n'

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

begin "a line too long for the memory there is"
head -c 48000000 /dev/zero | tr '\0' 'x' >woerter.txt
# A build with AddressSanitizer reserves far more address space than this and cannot start.
if (ulimit -v 30000 && "$LOOKUP" --help) </dev/null >/dev/null 2>&1; then
    (ulimit -v 30000 && exec "$LOOKUP" Haus) </dev/null >"$OUT" 2>"$ERR"
    STATUS=$?
    expect_status 2
    expect_no_stdout
    expect_stderr 'woerterbuch-lookup: ./woerter.txt: not enough memory to hold a line of the word list\n'
else
    echo "skipped: woerterbuch-lookup does not start with 30 MB of address space" >&2
fi

# --- finding the word list ------------------------------------------------------------------
# A list in each place the lookup may look; each list's right part tells which one was taken.
begin "-f, --file and the places looked at"
mkdir -p "$(dirname "$USER_LIST")" sub
printf 'x|user\r\n' >"$USER_LIST"
printf 'x|here\r\n' >woerter.txt
printf 'x|given\r\n' >sub/given.txt
for args in "-f sub/given.txt" "--file sub/given.txt" "--file=sub/given.txt" "-fsub/given.txt" \
    "-wf sub/given.txt" "-f $CASE/sub/given.txt"; do
    # shellcheck disable=SC2086  # the arguments are split on purpose
    run "$LOOKUP" $args x
    expect_status 0
    expect_stdout 'given : x\n'
done
run "$LOOKUP" x
expect_stdout 'here : x\n'
cd sub || exit 1
run "$LOOKUP" x
expect_stdout 'user : x\n'
run env -u XDG_DATA_HOME HOME="$WORK/home" "$LOOKUP" x
expect_status 2
expect_stderr "woerterbuch-lookup: ./woerter.txt: Datei nicht gefunden\n\
woerterbuch-lookup: $WORK/home/.local/share/woerterbuch/woerter.txt: Datei nicht gefunden\n"
mkdir -p "$WORK/home/.local/share/woerterbuch"
printf 'x|home\r\n' >"$WORK/home/.local/share/woerterbuch/woerter.txt"
run env -u XDG_DATA_HOME HOME="$WORK/home" "$LOOKUP" x
expect_stdout 'home : x\n'
run env XDG_DATA_HOME=relative HOME="$WORK/home" "$LOOKUP" x
expect_stdout 'home : x\n'
cd .. || exit 1

begin "a given list that is missing is reported, not replaced by another"
printf -- "$house" >woerter.txt
run "$LOOKUP" -f missing.txt Haus
expect_status 2
expect_no_stdout
expect_stderr 'woerterbuch-lookup: missing.txt: Datei nicht gefunden\n'

begin "a woerter.txt that cannot be read is reported, not passed over"
mkdir -p "$(dirname "$USER_LIST")" woerter.txt
printf -- "$house" >"$USER_LIST"
run "$LOOKUP" Haus
expect_status 2
expect_no_stdout
expect_stderr 'woerterbuch-lookup: ./woerter.txt: Dateizugriff verweigert\n'
rm -f "$USER_LIST"

# --- queries Windows-1252 cannot hold -------------------------------------------------------
for query in "ł" "日本" "α" "$(printf 'a\xFFb')"; do
    begin "the query $(printf '%q' "$query") matches nothing"
    printf 'a?b|question mark\r\n??|two\r\n' >woerter.txt
    for flags in -- -ai -w; do
        run "$LOOKUP" "$flags" "$query"
        expect_status 1
        expect_no_stdout
        expect_stderr 'woerterbuch-lookup: the query holds a character that Windows-1252 cannot hold (or is not UTF-8), so no line of a word list can match it\n'
    done
done
L 'a?b|question mark\r\n'  'question mark : a?b\n'  0  '?'
L 'a\xFFb|y umlaut\r\n'   'y umlaut : a\xFFb\n'   0  --raw "$(printf 'a\xFFb')"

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
