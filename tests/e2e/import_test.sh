#!/usr/bin/env bash
# End-to-end tests of woerterbuch-import.
# Usage: import_test.sh PATH-TO-woerterbuch-import PATH-TO-woerterbuch-lookup FIXTURE-FOLDER
#
# Sources are UTF-8; expected word lists are printf formats of Windows-1252 bytes with CR LF.
# shellcheck disable=SC2059  # word lists and expected output are printf formats on purpose
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
IMPORT=$(program "${1:?usage: import_test.sh IMPORT LOOKUP FIXTURES}") || exit 1
LOOKUP=$(program "${2:?usage: import_test.sh IMPORT LOOKUP FIXTURES}") || exit 1
FIXTURE=$(realpath -- "${3:?usage: import_test.sh IMPORT LOOKUP FIXTURES}/de-en-sample.txt") || exit 1

# What de-en-sample.txt turns into by default: one line per German x English synonym without
# the notes, comments skipped, blanks around sub-entries dropped, a side that is only notes left
# out, the pair with "Ł" and "ź" left out, every pair once, the shortest lines first.
sample='Haus|house\r\n'
sample+='Preis|cost\r\n'
sample+='Apfel|apple\r\n'
sample+='Pfeil|arrow\r\n'
sample+='Preis|price\r\n'
sample+='\xC4pfel|apples\r\n'
sample+='H\xE4user|houses\r\n'
sample+='Stra\xDFe|street\r\n'
sample+='Pfeile|arrows\r\n'
sample+='Stra\xDFen|streets\r\n'
sample+='\xC9cole|French school\r\n'
sample+='Abbauweg|degradative pathway\r\n'
sample+='Abbauwege|degradative pathways\r\n'
sample+='paralleles Faltblatt|parallel sheet\r\n'
sample+='antiparalleles Faltblatt|antiparallel sheet\r\n'
sample+='etw. ins L\xE4cherliche ziehen|to make a joke of sth.\r\n'
sample_summary='16 lines written, 1 left out\n'
sample_warning="woerterbuch-import: $FIXTURE: left out 1 pair with characters Windows-1252 cannot hold (the first from line 7)\n"

# What --full makes of it: comments skipped, the i-th German sub-entry with the i-th English
# one, all notes kept, blanks around sub-entries dropped, a pair of two empty sub-entries
# skipped, "Ł", "ź" and "→" replaced by "?" (5 characters).
full='Haus {n}|house\r\n'
full+='H\xE4user {pl}|houses\r\n'
full+='Apfel {m}|apple\r\n'
full+='\xC4pfel {pl}|apples\r\n'
full+='Stra\xDFe {f}|street\r\n'
full+='Stra\xDFen {pl}|streets\r\n'
full+='\xC9cole {f}|French school\r\n'
full+='?\xF3d? (Stadt in Polen) [geogr.]|?\xF3d? (city in Poland)\r\n'
full+='Pfeil {m} (?)|arrow\r\n'
full+='Pfeile {pl}|arrows\r\n'
full+='Preis {m} (in \x80)|price (in \x80); cost\r\n'
full+='L\xE4cherliche {n}|\r\n'
full+='etw. ins L\xE4cherliche ziehen|to make a joke of sth.\r\n'
full+='antiparalleles Faltblatt {n}|antiparallel sheet\r\n'
full+='paralleles Faltblatt {n}|parallel sheet\r\n'
full+='Abbauweg {m}|degradative pathway\r\n'
full+='Abbauwege {pl}|degradative pathways\r\n'
full_summary='17 lines written, 5 characters replaced\n'

# expect_mode FILE MODE: FILE is a regular file (no link) with permissions MODE (octal).
expect_mode() {
    checks=$((checks + 1))
    if [ -L "$1" ] || [ ! -f "$1" ]; then
        fail "$1 is no regular file"
    elif [ "$(stat -c %a -- "$1")" != "$2" ]; then
        fail "$1 has mode $(stat -c %a -- "$1"), expected $2"
    fi
}

# --- the fixture ----------------------------------------------------------------------------
begin "the sample into the default target"
(umask 027 && "$IMPORT" "$FIXTURE" </dev/null >"$OUT" 2>"$ERR")
STATUS=$?
expect_status 0
expect_stdout "$sample_summary"
expect_stderr "$sample_warning"
expect_bytes woerter.txt "$sample"
expect_files woerter.txt woerter.txt.notes
expect_mode woerter.txt 640
# Beside the list, the notes it leaves out, by its lines, sorted.
expect_mode woerter.txt.notes 640
checks=$((checks + 1))
{ head -n 1 woerter.txt.notes | grep -qx '# woerterbuch-import notes 1' &&
    grep -qxF "$(printf 'Haus|house\t{n}\t')" woerter.txt.notes &&
    grep -qxF "$(printf '\xC4pfel|apples\t{pl}\t')" woerter.txt.notes &&
    [ "$(tail -n +5 woerter.txt.notes | grep -c '')" = 15 ] &&
    tail -n +5 woerter.txt.notes | LC_ALL=C sort -c; } ||
    fail "notes: $(cat -A woerter.txt.notes)"
cp woerter.txt.notes "$IO/notes"

begin "the sample into a TARGET in another folder"
mkdir sub
run "$IMPORT" "$FIXTURE" sub/list.txt
expect_status 0
expect_stdout "$sample_summary"
expect_bytes sub/list.txt "$sample"
expect_files sub
expect_folder sub list.txt list.txt.notes

begin "an absolute TARGET"
run "$IMPORT" -- "$FIXTURE" "$CASE/list.txt"
expect_status 0
expect_bytes list.txt "$sample"
expect_files list.txt list.txt.notes

begin "what lookup finds in the imported sample"
run "$IMPORT" "$FIXTURE"
expect_status 0
run "$LOOKUP" -w 'Äpfel'
expect_status 0
expect_stdout 'apples : Äpfel\n'
run "$LOOKUP" -w house
expect_stdout 'house : Haus\n'
run "$LOOKUP" -w Preis
expect_stdout 'cost : Preis\nprice : Preis\n'
run "$LOOKUP" -w 'to make a joke of sth.'
expect_stdout 'to make a joke of sth. : etw. ins Lächerliche ziehen\n'
run "$LOOKUP" -ai 'hauser'
expect_stdout 'houses : Häuser\n'
# The word before its compounds.
run "$LOOKUP" Faltblatt
expect_stdout 'parallel sheet : paralleles Faltblatt\nantiparallel sheet : antiparalleles Faltblatt\n'
run "$LOOKUP" 'Łódź'
expect_status 1

begin "--full: one line per sub-entry with its notes, in source order"
run "$IMPORT" --full "$FIXTURE"
expect_status 0
expect_stdout "$full_summary"
expect_no_stderr
expect_bytes woerter.txt "$full"
# The lines keep their notes: the side file has none, and a side file before is gone.
checks=$((checks + 1))
[ "$(grep -c '' woerter.txt.notes)" = 4 ] || fail "notes of --full: $(cat -A woerter.txt.notes)"
run "$LOOKUP" -w 'Äpfel {pl}'
expect_status 0
expect_stdout 'apples : Äpfel {pl}\n'
run "$LOOKUP" -w 'Lächerliche {n}'
expect_stdout ' : Lächerliche {n}\n'
run "$LOOKUP" -ai 'haeuser'
expect_status 1
run "$LOOKUP" -ai 'hauser'
expect_stdout 'houses : Häuser {pl}\n'
# The import wrote "?" for "Ł" and "ź". No line can hold those letters, so a query with them
# matches nothing; the question marks are found as question marks.
run "$LOOKUP" 'Łódź'
expect_status 1
expect_no_stdout
run "$LOOKUP" '?ód?'
expect_stdout '?ód? (city in Poland) : ?ód? (Stadt in Polen) [geogr.]\n'

# --- overwriting ----------------------------------------------------------------------------
begin "an existing TARGET is refused without --force"
printf 'old\r\n' >woerter.txt
run "$IMPORT" "$FIXTURE"
expect_status 2
expect_no_stdout
expect_stderr 'woerterbuch-import: ./woerter.txt exists; use --force to replace it\n'
expect_bytes woerter.txt 'old\r\n'
expect_files woerter.txt
run "$IMPORT" "$FIXTURE" woerter.txt
expect_status 2
expect_stderr 'woerterbuch-import: woerter.txt exists; use --force to replace it\n'
expect_bytes woerter.txt 'old\r\n'

begin "--force replaces an existing TARGET"
printf 'old\r\n' >woerter.txt
chmod 600 woerter.txt
(umask 022 && "$IMPORT" --force "$FIXTURE" </dev/null >"$OUT" 2>"$ERR")
STATUS=$?
expect_status 0
expect_stdout "$sample_summary"
expect_stderr "$sample_warning"
expect_bytes woerter.txt "$sample"
expect_files woerter.txt woerter.txt.notes
expect_mode woerter.txt 644
checks=$((checks + 1))
cmp -s woerter.txt.notes "$IO/notes" || fail "the same source gave other notes"

begin "--force after the operands"
printf 'old\r\n' >list.txt
run "$IMPORT" "$FIXTURE" list.txt --force
expect_status 0
expect_bytes list.txt "$sample"
expect_files list.txt list.txt.notes

begin "a dangling symbolic link at TARGET counts as existing"
ln -s nowhere woerter.txt
run "$IMPORT" "$FIXTURE"
expect_status 2
expect_files woerter.txt
checks=$((checks + 1))
[ -L woerter.txt ] || fail "the link is gone"
run "$IMPORT" --force "$FIXTURE"
expect_status 0
expect_bytes woerter.txt "$sample"
expect_mode woerter.txt 644
expect_files woerter.txt woerter.txt.notes

# A word list written over its source would destroy it, under any name of the file.
for names in "woerter.txt woerter.txt" "woerter.txt ./woerter.txt" "woerter.txt link" \
    "woerter.txt hard"; do
    begin "SOURCE and TARGET the same file: $names"
    cp "$FIXTURE" woerter.txt
    ln -s woerter.txt link
    ln woerter.txt hard
    # shellcheck disable=SC2086  # the two names are split on purpose
    run "$IMPORT" --force $names
    expect_status 2
    expect_no_stdout
    expect_stderr_has "${names#* } is the source ${names%% *} itself; the word list would destroy it"
    checks=$((checks + 1))
    cmp -s woerter.txt "$FIXTURE" || fail "the source was changed"
    expect_files hard link woerter.txt
done

# --- the rules, one case each ---------------------------------------------------------------
begin "the rules for odd lines, --full"
edge='\xEF\xBB\xBFHaus :: house\r\n'         # 1: byte order mark and CR LF dropped
edge+='# comment :: not a pair\n'             # 2: comment
edge+='\n'                                    # 3: empty
edge+=' \t \n'                                # 4: blanks only
edge+='kein Trenner hier\n'                   # 5: no " :: ": skipped with a warning
edge+='a | b | c :: x | y\n'                  # 6: 3 against 2: c skipped with a warning
edge+='Rohr|R\xC3\xB6hre :: pipe|tube\n'      # 7: "|" replaced on the German side only
edge+='x\ry :: z\rw\n'                        # 8: CR replaced on both sides
edge+='Ende\x1A :: end\x1A\n'                 # 9: Ctrl-Z replaced on both sides
edge+='kaputt \xFF :: broken \xC3\n'          # 10: malformed UTF-8
edge+='  Haus  |  H\xC3\xBCtte ::  house |  hut  \n'  # 11: blanks around alternatives
edge+=' | leer ::  | empty\n'                 # 12: a pair of empty alternatives skipped
edge+='links :: rechts :: mehr\n'             # 13: cut at the first " :: "
edge+='\xE2\x82\xAC 5 :: 5 euros\n'           # 14: the euro sign is in Windows-1252
edge+='nur :: \n'                             # 15: an empty English side
edge+=' :: \n'                                # 16: nothing on either side
edge+='letzte :: last'                        # 17: no LF at the end
printf -- "$edge" >"$IO/edge.txt"
run "$IMPORT" --full "$IO/edge.txt"
expect_status 0
expect_stdout '14 lines written, 7 characters replaced\n'
expect_stderr "woerterbuch-import: $IO/edge.txt: skipped 1 line without \" :: \" (the first is line 5)\nwoerterbuch-import: $IO/edge.txt: 1 line with different numbers of German and English alternatives, the surplus ones skipped (the first is line 6)\n"
expected='Haus|house\r\n'
expected+='a|x\r\nb|y\r\n'
expected+='Rohr?R\xF6hre|pipe|tube\r\n'
expected+='x?y|z?w\r\n'
expected+='Ende?|end?\r\n'
expected+='kaputt ?|broken ?\r\n'
expected+='Haus|house\r\nH\xFCtte|hut\r\n'
expected+='leer|empty\r\n'
expected+='links|rechts :: mehr\r\n'
expected+='\x80 5|5 euros\r\n'
expected+='nur|\r\n'
expected+='letzte|last\r\n'
expect_bytes woerter.txt "$expected"
expect_files woerter.txt woerter.txt.notes

begin "warnings count every line and name the first"
printf 'eins\nHaus :: house\nzwei\na | b :: c\nd :: e | f\n' >"$IO/warn.txt"
run "$IMPORT" "$IO/warn.txt"
expect_status 0
expect_stdout '3 lines written, 0 left out\n'
expect_stderr "woerterbuch-import: $IO/warn.txt: skipped 2 lines without \" :: \" (the first is line 1)\nwoerterbuch-import: $IO/warn.txt: 2 lines with different numbers of German and English alternatives, the surplus ones skipped (the first is line 4)\n"
expect_bytes woerter.txt 'a|c\r\nd|e\r\nHaus|house\r\n'

# A source of which no line can be made replaces nothing: an empty word list would look like
# a list to every program.
: >"$IO/empty.txt"
printf 'kein Trenner\nauch keiner\n' >"$IO/no-separator.txt"
printf '\x8f\x01random bytes\x00\xff\n' >"$IO/random.txt"
for source in "$IO/empty.txt" "$IO/no-separator.txt" "$IO/random.txt"; do
    for full in "" --full; do
        begin "no line can be made of $(basename "$source") $full: the old list stays"
        printf 'Haus|house\r\n' >woerter.txt
        run "$IMPORT" --force $full "$source"
        expect_status 1
        expect_no_stdout
        expect_stderr_has "woerterbuch-import: no line of a word list could be made from $source, so ./woerter.txt was not touched"
        expect_bytes woerter.txt 'Haus|house\r\n'
        expect_files woerter.txt
    done
done

begin "a source that is mostly broken is imported with a warning"
printf 'Haus :: house\neins\nzwei\n' >"$IO/mostly.txt"
run "$IMPORT" "$IO/mostly.txt"
expect_status 0
expect_stdout '1 line written, 0 left out\n'
expect_stderr_has "woerterbuch-import: $IO/mostly.txt: most of its lines (2 of 3) are not \"German :: English\"; is it a list in trans-de-en's format?"
expect_bytes woerter.txt 'Haus|house\r\n'

begin "the pairs left out are counted by their reason"
printf 'a|b :: c\nEnde\x1A :: end\nN\x00ull :: zero\n\xc5\x81\xc3\xb3d\xc5\xba :: Lodz\nHaus :: house\n' >"$IO/reasons.txt"
run "$IMPORT" "$IO/reasons.txt"
expect_status 0
expect_stdout '1 line written, 4 left out\n'
expect_stderr "woerterbuch-import: $IO/reasons.txt: left out 1 pair with characters Windows-1252 cannot hold (the first from line 4)
woerterbuch-import: $IO/reasons.txt: left out 3 pairs with a byte that would break the word list's line (\"|\" in the left word, CR, LF, Ctrl-Z or NUL) (the first from line 1, line 2, line 3)\n"
expect_bytes woerter.txt 'Haus|house\r\n'

begin "a NUL byte is replaced as CR and Ctrl-Z are, --full"
printf 'N\x00ull :: ze\x00ro\n' >"$IO/nul.txt"
run "$IMPORT" --full "$IO/nul.txt"
expect_status 0
expect_stdout '1 line written, 2 characters replaced\n'
expect_bytes woerter.txt 'N?ull|ze?ro\r\n'

begin "a sub-entry of thousands of synonyms on each side: only the first 10000 pairs"
awk 'BEGIN { for (i = 0; i < 3000; i++) printf "%sa%d", (i ? "; " : ""), i
             printf " :: "
             for (i = 0; i < 3000; i++) printf "%sb%d", (i ? "; " : ""), i
             printf "\nHaus :: house\n" }' >"$IO/synonyms.txt"
run "$IMPORT" "$IO/synonyms.txt"
expect_status 0
expect_stdout '10001 lines written, 0 left out\n'
expect_stderr "woerterbuch-import: $IO/synonyms.txt: 1 sub-entry makes more than 10000 pairs of synonyms; only the first 10000 of each were taken (the first from line 1)\n"

begin "running out of memory is a sentence, and the old list stays"
# 150 MB of address space: enough to start and read the source, too little for its lines.
if (ulimit -v 150000 && exec "$IMPORT" --help) >/dev/null 2>&1; then
    awk 'BEGIN { for (i = 0; i < 400000; i++) printf "Wort%d; Begriff%d :: word%d; term%d\n", i, i, i, i }' >"$IO/big.txt"
    printf 'Haus|house\r\n' >woerter.txt
    (ulimit -v 150000 && exec "$IMPORT" --force "$IO/big.txt") </dev/null >"$OUT" 2>"$ERR"
    STATUS=$?
    expect_status 1
    expect_stderr "woerterbuch-import: $IO/big.txt: not enough memory to make a word list from it\n"
    expect_bytes woerter.txt 'Haus|house\r\n'
    expect_files woerter.txt
else
    echo "skipped: the import cannot even start in 150 MB of address space (a sanitizer build)"
fi

begin "one line, one character"
printf 'Zug :: train\xE2\x86\x92\n' >"$IO/one.txt"
run "$IMPORT" --full "$IO/one.txt"
expect_stdout '1 line written, 1 character replaced\n'
expect_bytes woerter.txt 'Zug|train?\r\n'

# A pipe could keep the import waiting for ever, a device reading for ever: only a file is a
# source. The open itself does not wait for a writer.
begin "a SOURCE that is a named pipe, a pipe, a device or a folder is refused at once"
mkfifo "$IO/fifo"
mkdir "$IO/folder"
for source in "$IO/fifo" /dev/stdin /dev/zero /dev/null "$IO/folder"; do
    case $source in
        "$IO/folder") kind="a folder" ;;
        /dev/zero | /dev/null) kind="a device" ;;
        *) kind="a named pipe or a pipe" ;;
    esac
    : | timeout 10 "$IMPORT" "$source" woerter.txt >"$OUT" 2>"$ERR"
    STATUS=$?
    expect_status 1
    expect_no_stdout
    expect_stderr "woerterbuch-import: cannot read $source: it is $kind, not a file\n"
    expect_files
done
rm -r "$IO/fifo" "$IO/folder"

begin "a SOURCE given on stdin from a file is read"
printf 'Haus :: house\nBaum :: tree\n' >"$IO/stdin.txt"
"$IMPORT" /dev/stdin woerter.txt <"$IO/stdin.txt" >"$OUT" 2>"$ERR"
STATUS=$?
expect_status 0
expect_stdout '2 lines written, 0 left out\n'
expect_bytes woerter.txt 'Baum|tree\r\nHaus|house\r\n'

# The import holds a source whole: what a source may hold and make is capped, so that no
# source, however built, fills the memory.
begin "a SOURCE larger than any dictionary is refused before it is read"
truncate -s $((64 << 20 + 1)) "$IO/sparse.txt"
run "$IMPORT" "$IO/sparse.txt"
expect_status 1
expect_no_stdout
expect_stderr "woerterbuch-import: cannot read $IO/sparse.txt: it holds more than 64 MiB, more than any dictionary\n"
expect_files
rm -- "$IO/sparse.txt"

begin "a SOURCE that makes more lines than any dictionary is refused, the old list stays"
awk 'BEGIN { for (line = 0; line < 200; line++) {
                 for (i = 0; i < 100; i++) printf "%sg%d_%d", (i ? "; " : ""), line, i
                 printf " :: "
                 for (i = 0; i < 100; i++) printf "%se%d_%d", (i ? "; " : ""), line, i
                 printf "\n" } }' >"$IO/pairs.txt"
printf 'Haus|house\r\n' >woerter.txt
run "$IMPORT" --force "$IO/pairs.txt"
expect_status 1
expect_no_stdout
expect_stderr "woerterbuch-import: cannot read $IO/pairs.txt: it makes more than 1800000 lines or 96 MiB of a word list, more than any dictionary\n"
expect_bytes woerter.txt 'Haus|house\r\n'
expect_files woerter.txt

# 300 KB that pair "a" with "b" five million times: one line, but the pairs of a whole block
# of the source, held at once, took more than 150 MB of address space.
begin "a SOURCE of one pair given over and over is made in little memory"
if (ulimit -v 150000 && exec "$IMPORT" --help) >/dev/null 2>&1; then
    awk 'BEGIN { for (line = 0; line < 500; line++) {
                     for (i = 0; i < 100; i++) printf "%sa", (i ? "; " : "")
                     printf " :: "
                     for (i = 0; i < 100; i++) printf "%sb", (i ? "; " : "")
                     printf "\n" } }' >"$IO/repeated.txt"
    (ulimit -v 150000 && exec "$IMPORT" --force "$IO/repeated.txt") </dev/null >"$OUT" 2>"$ERR"
    STATUS=$?
    expect_status 0
    expect_stdout '1 line written, 0 left out\n'
    expect_no_stderr
    expect_bytes woerter.txt 'a|b\r\n'
else
    echo "skipped: the import cannot even start in 150 MB of address space (a sanitizer build)"
fi

begin "a SOURCE of several read buffers"
awk 'BEGIN { for (i = 0; i < 60000; i++)
    printf "Wort%d {n} | W\303\266rter%d {pl} :: word%d | words%d\n", i, i, i, i }' >"$IO/big.txt"
awk 'BEGIN { for (i = 0; i < 60000; i++)
    printf "Wort%d {n}|word%d\r\nW\366rter%d {pl}|words%d\r\n", i, i, i, i }' >"$IO/big.expected"
run "$IMPORT" --full "$IO/big.txt"
expect_status 0
expect_stdout '120000 lines written, 0 characters replaced\n'
checks=$((checks + 1))
cmp -s woerter.txt "$IO/big.expected" || fail "the word list differs: $(cmp woerter.txt "$IO/big.expected")"
expect_files woerter.txt woerter.txt.notes

# --- failures leave nothing behind ----------------------------------------------------------
begin "a missing SOURCE"
run "$IMPORT" "$CASE/missing.txt"
expect_status 1
expect_no_stdout
expect_stderr "woerterbuch-import: cannot open $CASE/missing.txt: No such file or directory\n"
expect_files

begin "a TARGET folder that does not exist"
run "$IMPORT" "$FIXTURE" nowhere/woerter.txt
expect_status 1
expect_no_stdout
expect_stderr_has 'woerterbuch-import: cannot create a temporary file in nowhere: '
expect_files

begin "a SOURCE that is a folder"
mkdir source
run "$IMPORT" source woerter.txt
expect_status 1
expect_no_stdout
expect_stderr 'woerterbuch-import: cannot read source: it is a folder, not a file\n'
expect_files source

begin "a TARGET that cannot be replaced after the word list was written"
mkdir woerter.txt
run "$IMPORT" --force "$FIXTURE"
expect_status 1
expect_no_stdout
expect_stderr_has 'woerterbuch-import: cannot rename ./.woerterbuch-import.'
expect_files woerter.txt
expect_folder woerter.txt

if [ "$(id -u)" -ne 0 ]; then
    begin "a TARGET folder that is not writable"
    mkdir locked
    chmod 555 locked
    run "$IMPORT" "$FIXTURE" locked/woerter.txt
    expect_status 1
    expect_stderr_has 'cannot create a temporary file in locked: Permission denied'
    expect_folder locked
    chmod 755 locked
fi

begin "an import cut short by SIGTERM while it reads"
# strace sends the signal as the import reads its source.
awk 'BEGIN { for (i = 0; i < 1000; i++) printf "Wort%d :: word%d\n", i, i }' >"$IO/source.txt"
strace -f -qq -o /dev/null -P "$IO/source.txt" -e trace=read -e inject=read:signal=SIGTERM:when=1 \
    "$IMPORT" "$IO/source.txt" woerter.txt </dev/null >"$OUT" 2>"$ERR"
STATUS=$?
expect_status 143
expect_no_stdout
expect_files

begin "a file-size limit: reported, and nothing left behind"
(ulimit -f 1 && "$IMPORT" --full "$IO/big.txt" </dev/null >"$OUT" 2>"$ERR")
STATUS=$?
expect_status 1
expect_no_stdout
expect_stderr 'woerterbuch-import: cannot write ./woerter.txt: File too large\n'
expect_files

# traced STRACE-ARGUMENT...: strace with them. LeakSanitizer cannot look at a process that
# strace traces already, so a sanitizer build checks for leaks in the other cases only.
traced() {
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace "$@"
}

# strace stops the import at the moment the word list is complete but has no name yet.
if strace -o /dev/null true 2>/dev/null; then
    for force in "" --force; do
        begin "kill -9 before the word list gets its name ${force:-(no --force)}"
        [ -z "$force" ] || printf 'old\r\n' >woerter.txt
        run traced -o /dev/null -e trace=linkat -e inject=linkat:signal=KILL \
            "$IMPORT" $force "$FIXTURE"
        expect_status 137
        if [ -z "$force" ]; then
            expect_files
        else
            expect_bytes woerter.txt 'old\r\n'
            expect_files woerter.txt
        fi
    done

    # Replacing a list needs a name for the new one just before the rename; a kill -9 there
    # leaves it, and the next import removes such leftovers of ours once they are a minute old.
    begin "kill -9 at the rename of --force: the next import removes the leftover"
    printf 'old\r\n' >woerter.txt
    run traced -o /dev/null -e trace=rename -e inject=rename:signal=KILL "$IMPORT" --force "$FIXTURE"
    expect_status 137
    leftover=$(find . -maxdepth 1 -name '.woerterbuch-import.??????' -printf '%f\n')
    checks=$((checks + 1))
    [ -n "$leftover" ] || fail "no temporary name was left to remove: $(ls -A)"
    mkdir .woerterbuch-import.folder                 # no file
    printf 'x' >.woerterbuch-import.toolong          # not a name of ours
    printf 'x' >.woerterbuch-import.young            # another import's, at work
    touch -d '2 minutes ago' -- "$leftover" .woerterbuch-import.folder .woerterbuch-import.toolong
    run "$IMPORT" --force "$FIXTURE" other.txt
    expect_status 0
    expect_files .woerterbuch-import.folder .woerterbuch-import.toolong .woerterbuch-import.young \
        other.txt other.txt.notes woerter.txt

    # An outdated list is made again: its stamp names the new list before the list is linked
    # into place, then the list, its notes and the new stamp follow (a call each). A kill at
    # any of these steps leaves a list that the next --update knows as its own, and makes
    # again with its notes where it has to.
    for call in linkat rename; do
        for nth in 1 2 3 4; do
            begin "--update of an outdated list killed at $call $nth: the next --update knows the list"
            run "$IMPORT" --update "$FIXTURE"
            expect_status 0
            sed -i 's/^output-version .*/output-version 1/' woerter.txt.stamp
            printf 'a line of the notes of an older importer\n' >>woerter.txt.notes
            run traced -o /dev/null -e trace="$call" -e inject="$call:signal=KILL:when=$nth" \
                "$IMPORT" --update "$FIXTURE"
            run "$IMPORT" --update "$FIXTURE"
            expect_status 0
            checks=$((checks + 1))
            ! grep -q "user's own" "$ERR" || fail "the list was disowned: $(cat "$ERR")"
            expect_bytes woerter.txt "$sample"
            checks=$((checks + 1))
            cmp -s woerter.txt.notes "$IO/notes" ||
                fail "the notes are not the list's: $(tail -n 1 woerter.txt.notes)"
            checks=$((checks + 1))
            # Killed before its own stamp, the new list was the stamp's next one; the next
            # --update gives it its own.
            grep -qx 'output-version [2-9][0-9]*' woerter.txt.stamp && ! grep -q '^next ' woerter.txt.stamp ||
                fail "the stamp is not this importer's own: $(cat woerter.txt.stamp)"
        done
    done

    # A new list's stamp is written before the list, whose notes follow it: killed between
    # them, the next --update makes the notes too.
    for call in linkat rename; do
        for nth in 1 2 3; do
            begin "--update of a new list killed at $call $nth: the next --update makes it with its notes"
            run traced -o /dev/null -e trace="$call" -e inject="$call:signal=KILL:when=$nth" \
                "$IMPORT" --update "$FIXTURE"
            run "$IMPORT" --update "$FIXTURE"
            expect_status 0
            expect_bytes woerter.txt "$sample"
            checks=$((checks + 1))
            cmp -s woerter.txt.notes "$IO/notes" || fail "the notes are not the list's: $(ls -A)"
        done
    done

    begin "--update of a list without its notes whose source is gone: left as it is"
    cp -- "$FIXTURE" source.txt
    run "$IMPORT" --update source.txt
    expect_status 0
    rm source.txt woerter.txt.notes
    run "$IMPORT" --update source.txt
    expect_status 0
    expect_no_stdout
    expect_bytes woerter.txt "$sample"
    expect_files woerter.txt woerter.txt.stamp

    begin "SIGTERM while --force puts the word list in place: no temporary name stays"
    printf 'old\r\n' >woerter.txt
    run traced -o /dev/null -e trace=linkat -e inject=linkat:signal=TERM \
        "$IMPORT" --force "$FIXTURE"
    expect_status 143
    expect_files woerter.txt

    # Where the file system has no unnamed files, a hidden temporary file takes their place.
    # strace makes the open of the unnamed file fail as such a file system would: the how-manyth
    # openat it is comes from a trace of an ordinary run.
    begin "a file system without unnamed files: a hidden temporary file, renamed into place"
    traced -o "$IO/trace" -e trace=openat "$IMPORT" "$FIXTURE" probe.txt </dev/null >/dev/null 2>&1
    rm -f probe.txt probe.txt.notes
    nth=$(grep -n O_TMPFILE "$IO/trace" | head -n 1 | cut -d: -f1)
    without_unnamed=(-e "inject=openat:error=EOPNOTSUPP:when=${nth:-1}")
    run traced -o "$IO/trace" -e trace=openat,renameat2 "${without_unnamed[@]}" "$IMPORT" "$FIXTURE"
    expect_status 0
    expect_stdout "$sample_summary"
    expect_bytes woerter.txt "$sample"
    expect_files woerter.txt woerter.txt.notes
    checks=$((checks + 1))
    grep -q 'renameat2(.*\.woerterbuch-import\.' "$IO/trace" || fail "no temporary file was renamed"

    begin "a file system without unnamed files: SIGTERM removes the temporary file"
    run traced -o "$IO/trace" -e trace=openat,write,unlink "${without_unnamed[@]}" \
        -e inject=write:signal=TERM:when=1 "$IMPORT" "$FIXTURE"
    expect_status 143
    expect_no_stdout
    expect_files
    checks=$((checks + 1))
    grep -q 'unlink(.*\.woerterbuch-import\.' "$IO/trace" || fail "no temporary file was made and removed"
else
    echo "skipped: strace cannot trace here, so the import is not stopped before the rename"
fi

# --- FreeDict dictionaries ---------------------------------------------------------------
begin "a FreeDict dictionary with German headwords"
make_freedict "$IO/freedict-deu-ita" \
    $'Abend /\xcb\x88\xc9\x91\xcb\x90b\xc9\x99nt/ <n>\nsera\n\n' \
    $'Abakus /x/\n1. abaco, pallottoliere\n2. contatore\n\n' \
    $'Aal /x/\nanguilla\n see: {Aale}\n\n' \
    $'\xc5\x81\xc3\xb3d\xc5\xba /x/\nLodz\n\n'
run "$IMPORT" "$IO/freedict-deu-ita.index"
expect_status 0
expect_stdout '5 lines written, 1 left out\n'
expect_stderr "woerterbuch-import: $IO/freedict-deu-ita.index: left out 1 pair with characters Windows-1252 cannot hold (the first from Łódź)\n"
# The translations in the order the article gives them: the first sense first.
expect_bytes woerter.txt 'Abend|sera\r\nAbakus|abaco\r\nAal|anguilla\r\nAbakus|pallottoliere\r\nAbakus|contatore\r\n'
run "$LOOKUP" -w Abakus
expect_stdout 'abaco : Abakus\npallottoliere : Abakus\ncontatore : Abakus\n'

begin "a FreeDict dictionary with German translations, named by its data file"
make_freedict "$IO/freedict-eng-deu" $'house /ha\xca\x8as/ <n>\n [archit.] Haus <neut>, Geb\xc3\xa4ude <neut>\n   Synonym: {home}\n\n'
run "$IMPORT" "$IO/freedict-eng-deu.dict.dz" list.txt
expect_status 0
expect_stdout '2 lines written, 0 left out\n'
expect_no_stderr
expect_bytes list.txt 'Haus|house\r\nGeb\xE4ude|house\r\n'

begin "--full reads only trans-de-en's format"
run "$IMPORT" --full "$IO/freedict-eng-deu.index"
expect_status 2
expect_no_stdout
expect_stderr "woerterbuch-import: --full reads only lists in trans-de-en's format, not $IO/freedict-eng-deu.index\n"
expect_files

begin "damaged dictzip data is reported"
printf 'no gzip' >"$IO/broken.dict.dz"
printf 'a\tA\tB\n' >"$IO/broken.index"
run "$IMPORT" "$IO/broken.index"
expect_status 1
expect_no_stdout
expect_stderr "woerterbuch-import: cannot read $IO/broken.dict.dz: no intact gzip data (damaged)\n"
expect_files

begin "dictzip data that unpacks to far more than a dictionary is refused"
head -c $((16 << 20)) /dev/zero | gzip -9 >"$IO/bomb.dict.dz"
printf 'a\tA\tB\n' >"$IO/bomb.index"
run "$IMPORT" "$IO/bomb.index"
expect_status 1
expect_no_stdout
expect_stderr "woerterbuch-import: cannot read $IO/bomb.dict.dz: it unpacks to more than 64 times its size, which no dictionary does\n"
expect_files

begin "a FreeDict index over its own data is refused"
make_freedict "$IO/own" $'Abend /x/\navond\n\n'
cp "$IO/own.dict.dz" "$IO/data.copy"
run "$IMPORT" --force "$IO/own.index" "$IO/own.dict.dz"
expect_status 2
expect_stderr_has "$IO/own.dict.dz is the source $IO/own.dict.dz itself"
checks=$((checks + 1))
cmp -s "$IO/data.copy" "$IO/own.dict.dz" || fail "the data was changed"
expect_files

# An index of which no article can be read replaces nothing.
for index in $'\x8f\x01random bytes\xff' 'no tabs at all' $'haus\t/////\tB' $'ganz\tA\t/////'; do
    begin "a FreeDict index that is all broken: $(printf '%q' "$index")"
    rm -f "$IO/own.index" "$IO/own.dict.dz"
    make_freedict "$IO/own" $'Abend /x/\navond\n\n'
    printf '%s\n' "$index" >"$IO/own.index"
    printf 'Haus|house\r\n' >woerter.txt
    run "$IMPORT" --force "$IO/own.index"
    expect_status 1
    expect_stderr_has "most of its index lines (1 of 1) are broken; is it a dictd index?"
    expect_stderr_has "no line of a word list could be made from $IO/own.index, so ./woerter.txt was not touched"
    expect_bytes woerter.txt 'Haus|house\r\n'
done

begin "index lines whose articles overlap are skipped with a warning"
make_freedict "$IO/freedict-deu-nld" $'Abend /x/\navond\n\n' $'Haus /x/\nhuis\n\n'
printf 'mitte\tr\tJ\nganz\tj\tS\n' >>"$IO/freedict-deu-nld.index"  # 43, 9 and 35, 18
run "$IMPORT" "$IO/freedict-deu-nld.index"
expect_status 0
expect_stdout '2 lines written, 0 left out\n'
expect_stderr "woerterbuch-import: $IO/freedict-deu-nld.index: skipped 2 broken index lines (the first is line 4)\n"
expect_bytes woerter.txt 'Haus|huis\r\nAbend|avond\r\n'

begin "--list shows the installed lists by short name"
run "$IMPORT" --list
if [ -z "$(ls /usr/share/trans/de-en /usr/share/dictd/freedict-*.index 2>/dev/null)" ]; then
    expect_status 1
else
    expect_status 0
    expect_no_stderr
    for list in /usr/share/trans/* /usr/share/dictd/freedict-*.index; do
        [ -f "$list" ] || continue
        name=$(basename "$list" .index)
        name=${name#freedict-}
        checks=$((checks + 1))
        grep -qE "^$name +$list\$" "$OUT" || fail "--list lacks $name $list: $(cat "$OUT")"
    done
fi
expect_files

# --- the summary ----------------------------------------------------------------------------
begin "a summary that cannot be printed is reported, and the import succeeded"
"$IMPORT" "$FIXTURE" </dev/null >/dev/full 2>"$ERR"
STATUS=$?
expect_status 0
expect_stderr_has 'woerterbuch-import: the word list ./woerter.txt was written, but the summary could not be printed: No space left on device'
expect_bytes woerter.txt "$sample"

begin "a reader of the summary that went away does not end the import"
# The pipe's reading end is closed before the import starts; SIGPIPE as the shell leaves it.
python3 -c '
import os, signal, subprocess, sys
r, w = os.pipe()
os.close(r)
sys.exit(subprocess.run(sys.argv[1:], stdout=w, restore_signals=True).returncode)
' "$IMPORT" "$FIXTURE" </dev/null 2>"$ERR"
STATUS=$?
expect_status 0
expect_stderr_has 'woerterbuch-import: the word list ./woerter.txt was written, but the summary could not be printed: Broken pipe'
expect_bytes woerter.txt "$sample"

# --- usage ----------------------------------------------------------------------------------
begin "--help"
run "$IMPORT" --help
expect_status 0
expect_no_stderr
cp "$OUT" "$IO/usage"
checks=$((checks + 1))
grep -q '^Usage: woerterbuch-import \[--force\] \[--full\] \[SOURCE\] \[TARGET\]$' "$IO/usage" ||
    fail "no usage in: $(cat "$IO/usage")"
expect_files

begin "-h"
run "$IMPORT" -h
expect_status 0
expect_no_stderr
checks=$((checks + 1))
cmp -s "$OUT" "$IO/usage" || fail "-h does not print what --help prints"
expect_files

# arguments|the first line of stderr, what was wrong; the hint to --help follows, not the usage
# in full
for case in "--bogus|unknown option --bogus" "-f|unknown option -f" \
    "-force|unknown option -force" \
    'a b c|one operand too many: "c" after SOURCE and TARGET' \
    '--force a b c|one operand too many: "c" after SOURCE and TARGET' \
    "--list a|--list takes no SOURCE, TARGET, --force, --full or --update" \
    "--list --force|--list takes no SOURCE, TARGET, --force, --full or --update" \
    "--full --list|--list takes no SOURCE, TARGET, --force, --full or --update" \
    "--update --force|--update makes the list as the launcher does: not with --force or --full" \
    "--full --update a|--update makes the list as the launcher does: not with --force or --full"; do
    args=${case%%|*}
    begin "usage error: woerterbuch-import $args"
    # shellcheck disable=SC2086  # the arguments are split on purpose
    run "$IMPORT" $args
    expect_status 2
    expect_no_stdout
    checks=$((checks + 1))
    expect_stderr "woerterbuch-import: ${case#*|}\nTry 'woerterbuch-import --help'.\n"
    expect_files
done

begin "a short name that is neither installed nor a file here points to --list"
run "$IMPORT" deu-xyz
expect_status 1
expect_no_stdout
expect_stderr "woerterbuch-import: deu-xyz: no installed list has this name and no file here either; 'woerterbuch-import --list' shows the installed lists\n"
expect_files
# A path is not a name: that it is missing is said as it stands.
run "$IMPORT" ./deu-xyz
expect_status 1
expect_stderr_has "cannot open ./deu-xyz"
# Beside a list of its own the name is told first: --force would not have helped.
printf 'Haus|house\r\n' >woerter.txt
run "$IMPORT" deu-xyz
expect_status 1
expect_stderr "woerterbuch-import: deu-xyz: no installed list has this name and no file here either; 'woerterbuch-import --list' shows the installed lists\n"
expect_files woerter.txt

begin "usage error: an empty operand"
run "$IMPORT" "$FIXTURE" ''
expect_status 2
expect_stderr "woerterbuch-import: an empty operand: SOURCE and TARGET name files\nTry 'woerterbuch-import --help'.\n"
expect_files

finish
