#!/usr/bin/env bash
# Dictionaries added beside the default list, on the FreeDict dictionaries installed:
# woerterbuch-import --add, --list and --remove, and woerterbuch-lookup -d and --dictionaries.
# Skipped (77) without dict-freedict-deu-fra and dict-freedict-deu-ita. What --add refuses for
# letters Windows-1252 cannot hold is tried on a small dictionary of its own.
# Usage: added_dictionaries_test.sh PATH-TO-woerterbuch-import PATH-TO-woerterbuch-lookup
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
IMPORT=$(program "${1:?usage: added_dictionaries_test.sh IMPORT LOOKUP}") || exit 1
LOOKUP=$(program "${2:?usage: added_dictionaries_test.sh IMPORT LOOKUP}") || exit 1
for name in deu-fra deu-ita; do
    [ -r "/usr/share/dictd/freedict-$name.index" ] || { echo "no $name installed; skipped"; exit 77; }
done
export XDG_DATA_HOME="$WORK/data" XDG_CACHE_HOME="$WORK/cache" HOME="$WORK/home"
FOLDER="$XDG_DATA_HOME/woerterbuch/deu-fra"
ENTRY="$XDG_DATA_HOME/applications/woerterbuch-deu-fra.desktop"
INDEX="$XDG_CACHE_HOME/woerterbuch/deu-fra/search-index"

begin "--add makes the list with its stamp and a menu entry, and says what it left out"
run "$IMPORT" --add deu-fra
expect_status 0
expect_stderr_has "left out 27 pairs with characters Windows-1252 cannot hold"
checks=$((checks + 1))
grep -q '^73386 lines written, 27 left out$' "$OUT" || fail "summary: $(cat "$OUT")"
checks=$((checks + 1))
[ -f "$FOLDER/woerter.txt" ] && [ -f "$FOLDER/woerter.txt.stamp" ] && [ -f "$ENTRY" ] &&
    [ -f "$FOLDER/woerter.txt.notes" ] ||
    fail "not made: $(find "$WORK/data" | sort)"
checks=$((checks + 1))
[ "$(stat -c %a "$FOLDER")" = 700 ] || fail "the folder is not the user's alone: $(stat -c %a "$FOLDER")"
checks=$((checks + 1))
grep -qx 'Name=Offline-Wörterbuch Deutsch–Französisch' "$ENTRY" &&
    grep -qx 'Name\[en\]=Offline Dictionary German–French' "$ENTRY" &&
    grep -qx "Exec=$(dirname "$IMPORT")/woerterbuch-start deu-fra" "$ENTRY" ||
    fail "menu entry: $(cat "$ENTRY")"
if command -v desktop-file-validate >/dev/null; then
    checks=$((checks + 1))
    desktop-file-validate "$ENTRY" >"$IO/validate" 2>&1 || fail "desktop-file-validate: $(cat "$IO/validate")"
fi
cp "$FOLDER/woerter.txt" "$IO/made"
# Again: up to date, nothing made anew.
run "$IMPORT" --add deu-fra
expect_status 0
checks=$((checks + 1))
cmp -s "$FOLDER/woerter.txt" "$IO/made" || fail "the list changed"
checks=$((checks + 1))
! grep -q 'lines written' "$OUT" || fail "an up-to-date list was made again: $(cat "$OUT")"

begin "a list an older importer made is made again"
sed -i 's/^output-version .*/output-version 1/' "$FOLDER/woerter.txt.stamp"
checks=$((checks + 1))
grep -q '^output-version 1$' "$FOLDER/woerter.txt.stamp" || fail "no version line in the stamp: $(cat "$FOLDER/woerter.txt.stamp")"
run "$IMPORT" --add deu-fra
expect_status 0
checks=$((checks + 1))
grep -q '^73386 lines written' "$OUT" || fail "not made again: $(cat "$OUT")"

begin "woerterbuch-lookup -d searches the dictionary, --dictionaries lists the added ones"
"$IMPORT" --add deu-ita >/dev/null 2>&1
printf 'Haus|house\r\n' >woerter.txt
run "$LOOKUP" -d deu-fra -w Haus
expect_status 0
checks=$((checks + 1))
[ "$(head -n 1 "$OUT")" = "maison : Haus" ] || fail "first line: $(head -n 1 "$OUT")"
for spelled in "-w --dictionary deu-ita Haus" "-w --dictionary=deu-ita Haus" "-w -ddeu-ita Haus" \
    "-wd deu-ita Haus" "-w Haus -d deu-ita"; do
    # shellcheck disable=SC2086  # split on purpose
    run "$LOOKUP" $spelled
    expect_status 0
    checks=$((checks + 1))
    [ "$(head -n 1 "$OUT")" = "casa : Haus" ] || fail "$spelled: $(head -n 1 "$OUT")"
done
# Without -d, the list of the current folder as before.
run "$LOOKUP" -w Haus
expect_stdout 'house : Haus\n'
run "$LOOKUP" --dictionaries
expect_status 0
expect_no_stderr
expect_stdout "deu-fra       $(grep -c '' "$FOLDER/woerter.txt")  German–French\ndeu-ita    $(printf '%8d' "$(grep -c '' "$XDG_DATA_HOME/woerterbuch/deu-ita/woerter.txt")")  German–Italian\n"

begin "-d with a dictionary not added names the ways out"
run "$LOOKUP" -d deu-spa Haus
expect_status 2
expect_no_stdout
expect_stderr "woerterbuch-lookup: no dictionary deu-spa is added; 'woerterbuch-lookup --dictionaries' lists those that are, 'woerterbuch-import --add deu-spa' adds it\n"
run "$LOOKUP" -d ../deu-fra Haus
expect_status 2
run "$LOOKUP" -d deu-fra -f woerter.txt Haus
expect_status 2
expect_stderr "woerterbuch-lookup: a FILE or a dictionary NAME, not both\nTry 'woerterbuch-lookup --help'.\n"
run "$LOOKUP" --dictionaries Haus
expect_status 2
run "$LOOKUP" -d
expect_status 2
expect_stderr "woerterbuch-lookup: option -d needs the name of a dictionary\nTry 'woerterbuch-lookup --help'.\n"

begin "--list marks the added ones"
run "$IMPORT" --list
expect_status 0
checks=$((checks + 1))
grep -Eq '^deu-fra +/usr/share/dictd/freedict-deu-fra.index  added$' "$OUT" &&
    grep -Eq '^deu-ita +/usr/share/dictd/freedict-deu-ita.index  added$' "$OUT" ||
    fail "--list: $(cat "$OUT")"
if [ -r /usr/share/dictd/freedict-deu-spa.index ]; then
    checks=$((checks + 1))
    grep -Eq '^deu-spa +/usr/share/dictd/freedict-deu-spa.index$' "$OUT" || fail "--list: $(cat "$OUT")"
fi

begin "what --add refuses"
for case in "deu-xyz|1|woerterbuch-import: deu-xyz: no installed list has this name; 'woerterbuch-import --list' shows the installed lists\n" \
    "../x|1|woerterbuch-import: ../x: no installed list has this name; 'woerterbuch-import --list' shows the installed lists\n"; do
    IFS='|' read -r name status message <<<"$case"
    run "$IMPORT" --add "$name"
    expect_status "$status"
    expect_stderr "$message"
done
if [ -r /usr/share/trans/de-en ]; then
    run "$IMPORT" --add de-en
    expect_status 2
    checks=$((checks + 1))
    [ ! -e "$XDG_DATA_HOME/woerterbuch/de-en" ] || fail "a folder for the default list was made"
fi
run "$IMPORT" --add deu-fra ./woerter.txt
expect_status 2
expect_stderr "woerterbuch-import: --add takes a NAME and nothing else\nTry 'woerterbuch-import --help'.\n"
run "$IMPORT" --add
expect_status 2
run "$IMPORT" --add deu-fra --remove deu-ita
expect_status 2

# A dictionary whose translations Windows-1252 cannot hold, installed where --add looks for it:
# a folder of the test's own bound over /usr/share/dictd for the importer alone, in a mount
# namespace of its own (skipped where the system allows none to a user).
mkdir "$IO/dictd"
russian=()
for word in Haus Katze Hund Baum Wasser Brot Stadt Buch Tisch Fenster; do
    russian+=("$word /x/ <n>"$'\n\xd0\xb4\xd0\xbe\xd0\xbc\n\n')  # дом
done
make_freedict "$IO/dictd/freedict-deu-rus" $'Wodka /x/ <f>\nvodka\n\n' "${russian[@]}"
installed_here() {
    # shellcheck disable=SC2016  # expanded by the inner shell
    unshare --user --map-root-user --mount sh -c \
        'mount --bind "$1" /usr/share/dictd && shift && exec "$@"' _ "$IO/dictd" "$@"
}
if [ -d /usr/share/dictd ] && installed_here true 2>/dev/null; then
    begin "--add refuses a list that keeps almost none of its pairs and leaves nothing behind"
    run installed_here "$IMPORT" --add deu-rus
    expect_status 1
    expect_no_stdout
    expect_stderr_has "freedict-deu-rus.index: left out 10 pairs with characters Windows-1252 cannot hold"
    expect_stderr_has "freedict-deu-rus.index gives only 1 line: 10 pairs hold characters Windows-1252 cannot hold and were left out, so a list of so little is not added"
    for gone in "$XDG_DATA_HOME/woerterbuch/deu-rus" "$XDG_DATA_HOME/applications/woerterbuch-deu-rus.desktop"; do
        checks=$((checks + 1))
        [ ! -e "$gone" ] || fail "made for a refused list: $gone"
    done

    begin "--add takes a list that keeps a tenth of its pairs"
    make_freedict "$IO/dictd/freedict-deu-pol" $'Wodka /x/ <f>\nw\xc3\xb3dka\n\n' "${russian[@]:1}"
    run installed_here "$IMPORT" --add deu-pol
    expect_status 0
    expect_stderr_has "left out 9 pairs with characters Windows-1252 cannot hold"
    checks=$((checks + 1))
    grep -q '^1 line written, 9 left out$' "$OUT" || fail "summary: $(cat "$OUT")"
    expect_bytes "$XDG_DATA_HOME/woerterbuch/deu-pol/woerter.txt" 'Wodka|w\363dka\r\n' "the list"
    "$IMPORT" --remove deu-pol >/dev/null
else
    echo "skipped: no mount namespace of a user's own here, so no list can be installed for --add"
fi

begin "--remove takes away the list, its stamp, its index and its menu entry"
mkdir -p "$(dirname "$INDEX")" && printf 'index' >"$INDEX"
run "$IMPORT" --remove deu-fra
expect_status 0
expect_no_stderr
for gone in "$FOLDER" "$ENTRY" "$INDEX" "$(dirname "$INDEX")"; do
    checks=$((checks + 1))
    [ ! -e "$gone" ] || fail "still there: $gone"
done
checks=$((checks + 1))
[ -f "$XDG_DATA_HOME/woerterbuch/deu-ita/woerter.txt" ] || fail "deu-ita went too"
run "$LOOKUP" --dictionaries
expect_stdout "deu-ita    $(printf '%8d' "$(grep -c '' "$XDG_DATA_HOME/woerterbuch/deu-ita/woerter.txt")")  German–Italian\n"
run "$IMPORT" --remove deu-fra
expect_status 1
expect_stderr "woerterbuch-import: deu-fra is not added; 'woerterbuch-import --list' shows which lists are\n"

begin "--remove leaves a list the user put there"
"$IMPORT" --add deu-fra >/dev/null 2>&1
printf 'mein|mine\r\n' >"$FOLDER/woerter.txt"
run "$IMPORT" --remove deu-fra
expect_status 0
expect_stderr_has "is the user's own and stays"
checks=$((checks + 1))
[ -f "$FOLDER/woerter.txt" ] && [ ! -e "$ENTRY" ] || fail "$(find "$WORK/data" | sort)"
finish
