#!/usr/bin/env bash
# Runs the EXAMPLES of the man pages on the word lists the importer makes from Debian's lists,
# and checks that every command succeeds and prints exactly the lines shown below it. Exits 77
# (skipped) when trans-de-en or dict-freedict-deu-ita is not installed.
# Usage: man_examples_test.sh BIN-FOLDER MAN-FOLDER (the pages as the build configures them)
#
# In an example, a line "$ COMMAND" is run with bash (a COMMAND ending in "\" goes on in the
# next line), and the lines up to the next "$" line are its standard output. The window itself
# ("$ woerterbuch") is not started here; what the page says a search in it shows is checked
# with woerterbuch-lookup, which runs the same search.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
BIN=$(realpath -- "${1:?usage: man_examples_test.sh BIN MAN}") || exit 1
MAN=$(realpath -- "${2:?usage: man_examples_test.sh BIN MAN}") || exit 1
for needed in /usr/share/trans/de-en /usr/share/dictd/freedict-deu-ita.index; do
    if [ ! -r "$needed" ]; then
        echo "skipped: $needed is not installed (packages trans-de-en, dict-freedict-deu-ita)"
        exit 77
    fi
done
export PATH="$BIN:$PATH"

# examples PAGE: the example lines of PAGE.1, roff escapes undone.
examples() {
    awk '/^\.SH / { in_examples = ($2 == "EXAMPLES") } in_examples' "$MAN/$1.1" |
        awk '/^\.EX/ { ex = 1; next } /^\.EE/ { ex = 0 } ex' |
        sed -e 's/\\-/-/g' -e "s/\\\\(aq/'/g" -e 's/\\(rs/\\/g' -e 's/\\(en/-/g'
}

# run_examples PAGE: runs them in the current folder; HOME is a scratch folder with the folder
# the launcher makes for the word list.
run_examples() {
    local page=$1 command="" line ran=0
    export HOME="$CASE/home"
    # The examples that add a dictionary add it there, whatever the caller's data folders are.
    export XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
    mkdir -p "$HOME/.local/share/woerterbuch"
    : >"$WANT.lines"
    check_command() {
        [ -n "$command" ] || return 0
        ran=$((ran + 1))
        [ "$command" = woerterbuch ] && return 0
        bash -c "$command" </dev/null >"$OUT" 2>"$ERR"
        STATUS=$?
        checks=$((checks + 1))
        [ "$STATUS" -eq 0 ] || fail "$page: \"$command\" ended with $STATUS: $(cat "$ERR")"
        if [ -s "$WANT.lines" ]; then
            checks=$((checks + 1))
            cmp -s "$OUT" "$WANT.lines" ||
                fail "$page: \"$command\" printed [$(cat "$OUT")], the page shows [$(cat "$WANT.lines")]"
        fi
        : >"$WANT.lines"
    }
    while IFS= read -r line; do
        if [ -n "$command" ] && [ "${command%\\}" != "$command" ]; then
            command="${command%\\}${line#"${line%%[! ]*}"}"
        elif [ "${line#\$ }" != "$line" ]; then
            check_command
            command=${line#\$ }
        else
            printf '%s\n' "$line" >>"$WANT.lines"
        fi
    done < <(examples "$page")
    check_command
    checks=$((checks + 1))
    [ "$ran" -gt 0 ] || fail "$page.1 shows no example to run"
}

begin "the examples of woerterbuch-import.1"
run_examples woerterbuch-import
checks=$((checks + 1))
[ -s "$HOME/.local/share/woerterbuch/woerter.txt" ] || fail "the last example made no word list"

begin "the examples of woerterbuch-lookup.1, on the word list the import makes"
woerterbuch-import >/dev/null 2>&1
run_examples woerterbuch-lookup

begin "the examples of woerterbuch.1"
run_examples woerterbuch
run woerterbuch-lookup Haus
checks=$((checks + 1))
[ "$(head -n 2 "$OUT")" = $'house : Haus\nhome : Haus' ] ||
    fail "a search for Haus begins with [$(head -n 2 "$OUT")], not with house : Haus and home : Haus"

finish
