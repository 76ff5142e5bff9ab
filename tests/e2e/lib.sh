# Sourced by the end-to-end test scripts: a scratch folder, a fresh folder per check, and
# assertions that compare bytes exactly. Every failed assertion is reported; `finish` ends the
# script with status 1 when any failed.
# shellcheck disable=SC2059  # expected bytes are given as printf formats on purpose
set -u
export LC_ALL=C  # the tools below work on bytes

WORK=$(mktemp -d "${TMPDIR:-/tmp}/woerterbuch-e2e.XXXXXX") || exit 1
trap 'cd / && rm -rf "$WORK"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
IO="$WORK/io"  # the captured output lives here, outside the folders under test
mkdir "$IO" || exit 1
OUT="$IO/stdout"
ERR="$IO/stderr"
WANT="$IO/expected"
STATUS=0

# program PATH: PATH made absolute, as the checks run in folders of their own; ends the script
# when it is no executable.
program() {
    [ -x "$1" ] || { echo "not an executable: $1" >&2; exit 1; }
    realpath -- "$1"
}

failures=0
checks=0
current=""
case_count=0

# begin NAME: starts a check in a fresh, empty folder of its own, which becomes the current
# directory (CASE holds its path).
begin() {
    current=$1
    case_count=$((case_count + 1))
    CASE="$WORK/case$case_count"
    mkdir "$CASE" && cd "$CASE" || exit 1
}

fail() {
    printf 'FAIL [%s]: %s\n' "$current" "$*" >&2
    failures=$((failures + 1))
}

# run COMMAND...: runs it with stdin from /dev/null; stdout to $OUT, stderr to $ERR, exit status
# to $STATUS.
run() {
    "$@" </dev/null >"$OUT" 2>"$ERR"
    STATUS=$?
}

show_bytes() {
    od -An -c "$1" | head -n 12 | sed 's/^/      /' >&2
}

expect_status() {
    checks=$((checks + 1))
    [ "$STATUS" -eq "$1" ] || fail "exit status $STATUS, expected $1"
}

# expect_bytes FILE FORMAT [WHAT]: FILE holds exactly the bytes `printf FORMAT` makes.
expect_bytes() {
    checks=$((checks + 1))
    printf -- "$2" >"$WANT"
    if ! cmp -s -- "$1" "$WANT"; then
        fail "${3:-$1} differs; got:"
        show_bytes "$1"
        printf '    expected:\n' >&2
        show_bytes "$WANT"
    fi
}

expect_stdout() { expect_bytes "$OUT" "$1" stdout; }
expect_stderr() { expect_bytes "$ERR" "$1" stderr; }
expect_no_stdout() { expect_bytes "$OUT" '' stdout; }
expect_no_stderr() { expect_bytes "$ERR" '' stderr; }

# expect_stderr_has TEXT: stderr contains TEXT (a fixed string).
expect_stderr_has() {
    checks=$((checks + 1))
    if ! grep -qF -- "$1" "$ERR"; then
        fail "stderr lacks \"$1\"; got:"
        sed 's/^/      /' "$ERR" >&2
    fi
}

# expect_folder FOLDER NAME...: FOLDER holds exactly these entries (dot files included).
expect_folder() {
    checks=$((checks + 1))
    local folder=$1 got wanted
    shift
    # shellcheck disable=SC2012  # the names here are plain
    got=$(ls -A -- "$folder" | sort | tr '\n' ' ')
    wanted=$(printf '%s\n' "$@" | sed '/^$/d' | sort | tr '\n' ' ')
    [ "$got" = "$wanted" ] || fail "$folder holds [ $got], expected [ $wanted]"
}

# expect_files NAME...: the current folder holds exactly these entries.
expect_files() { expect_folder . "$@"; }

# expect_word_list FILE: FILE is a word list as the default import makes it: every line
# "Left|Right" with two non-empty fields, ended by CR LF, each line once.
expect_word_list() {
    checks=$((checks + 1))
    local problem
    problem=$(awk '
        !sub(/\r$/, "") { bad = "a line without CR LF at line " NR; exit }
        index($0, "|") < 2 || index($0, "|") == length($0) { bad = "an empty field at line " NR; exit }
        seen[$0]++ { bad = "line " NR " repeats an earlier one"; exit }
        END { print bad }' "$1")
    [ -z "$problem" ] || fail "$1: $problem"
}

# make_freedict STEM ARTICLE...: a dictionary in dictd's format, STEM.index and STEM.dict.dz,
# with one index line per article (its first word, lower-cased) and the description first.
make_freedict() {
    local stem=$1 offset article length
    shift
    printf '00-database-info\nA test dictionary\n' >"$stem.dict"
    printf '00databaseinfo\tA\tj\n' >"$stem.index"  # 0, 35
    for article in "$@"; do
        offset=$(wc -c <"$stem.dict")
        printf '%s' "$article" >>"$stem.dict"
        length=$(printf '%s' "$article" | wc -c)
        printf '%s\t%s\t%s\n' "$(printf '%s' "$article" | head -n 1 | cut -d' ' -f1 | tr 'A-Z' 'a-z')" \
            "$(dictd_number "$offset")" "$(dictd_number "$length")" >>"$stem.index"
    done
    gzip -n -S .dz "$stem.dict"
}

# dictd_number N: N in dictd's base64 digits.
dictd_number() {
    local n=$1 digits="" alphabet=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/
    while :; do
        digits="${alphabet:$((n % 64)):1}$digits"
        n=$((n / 64))
        [ "$n" -gt 0 ] || break
    done
    printf '%s' "$digits"
}

finish() {
    cd / || exit 1
    if [ "$failures" -gt 0 ]; then
        echo "$failures of $checks checks failed" >&2
        exit 1
    fi
    echo "all $checks checks passed"
    exit 0
}
