#!/usr/bin/env bash
# Tests of woerterbuch-start, the launcher the desktop entry runs: it makes the word list in the
# user's folder when there is none, never touches one that is there, and starts the window in
# that folder.
# Usage: launcher_test.sh LAUNCHER WOERTERBUCH-IMPORT FIXTURE-FOLDER
#
# Each check installs the launcher into a bin folder of its own, beside the real
# woerterbuch-import and a stand-in for the window that writes down its current directory and
# arguments and exits with status 7.
# shellcheck disable=SC2059,SC2016  # printf formats and literal dollars on purpose
# shellcheck source=../../tests/e2e/lib.sh
source "$(dirname "$0")/../../tests/e2e/lib.sh"
# shellcheck source=tree_checks.sh
source "$(dirname "$0")/tree_checks.sh"
LAUNCHER=$(realpath -- "${1:?usage: launcher_test.sh LAUNCHER IMPORT FIXTURES}") || exit 1
IMPORT=$(program "${2:?usage: launcher_test.sh LAUNCHER IMPORT FIXTURES}") || exit 1
# A copy, so that no launcher gone wrong can damage the fixture itself.
mkdir "$WORK/fixtures" && cp -- "${3:?usage: launcher_test.sh LAUNCHER IMPORT FIXTURES}/de-en-sample.txt" \
    "$WORK/fixtures/" || exit 1
SAMPLE="$WORK/fixtures/de-en-sample.txt"

WINDOW_RECORD="$IO/window"  # what the stand-in for the window saw
NOTIFIED="$IO/notified"     # what the stand-in for notify-send was given

# install_launcher FOLDER: the launcher, the import and the stand-in window in FOLDER.
install_launcher() {
    mkdir -p -- "$1"
    cp -- "$LAUNCHER" "$1/woerterbuch-start"
    ln -s -- "$IMPORT" "$1/woerterbuch-import"
    cat >"$1/woerterbuch" <<'STAND_IN'
#!/bin/sh
{ pwd -P; for argument in "$@"; do printf '[%s]\n' "$argument"; done; } >"$WINDOW_RECORD"
exit 7
STAND_IN
    chmod +x -- "$1/woerterbuch"
}

# The notifiers the launcher may use, standing in for the real ones so that nothing pops up.
mkdir "$WORK/notifiers"
cat >"$WORK/notifiers/notify-send" <<'STAND_IN'
#!/bin/sh
printf '[%s]\n' "$@" >>"$NOTIFIED"
STAND_IN
cat >"$WORK/notifiers/zenity" <<'STAND_IN'
#!/bin/sh
printf 'zenity [%s]\n' "$@" >>"$NOTIFIED"
STAND_IN
chmod +x "$WORK/notifiers/notify-send" "$WORK/notifiers/zenity"

# start [NAME=VALUE...] LAUNCHER ARGS...: runs the launcher with HOME=$CASE/home, no
# XDG_DATA_HOME and the sample as the list to import, unless NAME=VALUE says otherwise.
start() {
    rm -f -- "$WINDOW_RECORD" "$NOTIFIED"
    run env -u XDG_DATA_HOME HOME="$CASE/home" WOERTERBUCH_IMPORT_SOURCE="$SAMPLE" \
        WINDOW_RECORD="$WINDOW_RECORD" NOTIFIED="$NOTIFIED" PATH="$WORK/notifiers:$PATH" "$@"
}

# expect_window_in FOLDER ARG...: the window was started once, in FOLDER, with these arguments.
expect_window_in() {
    local folder=$1 want
    shift
    checks=$((checks + 1))
    if [ ! -f "$WINDOW_RECORD" ]; then
        fail "the window was not started"
        return
    fi
    want=$(realpath -- "$folder")
    for argument in "$@"; do want+=$(printf '\n[%s]' "$argument"); done
    [ "$(cat "$WINDOW_RECORD")" = "$want" ] ||
        fail "the window started as [$(cat "$WINDOW_RECORD")], expected [$want]"
}

expect_no_window() {
    checks=$((checks + 1))
    [ ! -e "$WINDOW_RECORD" ] || fail "the window was started: $(cat "$WINDOW_RECORD")"
}

# expect_mode PATH MODE: PATH is there with permissions MODE (octal).
expect_mode() {
    checks=$((checks + 1))
    [ "$(stat -c %a -- "$1" 2>/dev/null)" = "$2" ] ||
        fail "$1 has mode $(stat -c %a -- "$1" 2>/dev/null), expected $2"
}

user_list='Mein Wort|my word\r\n'  # a word list the user put there, not in the sample

# --- the word list is missing ---------------------------------------------------------------
begin "no word list: imported into ~/.local/share/woerterbuch, the window started there"
install_launcher bin
mkdir home
start bin/woerterbuch-start
folder="$CASE/home/.local/share/woerterbuch"
expect_status 7
expect_no_stdout
expect_stderr_has "importing $SAMPLE into $folder/woerter.txt"
expect_stderr_has "$SAMPLE_SUMMARY"
expect_bytes "$folder/woerter.txt" "$SAMPLE_LIST"
expect_folder "$folder" woerter.txt woerter.txt.notes woerter.txt.stamp
expect_window_in "$folder"
# The folders made for the user's own data are the user's alone.
expect_mode "$CASE/home/.local" 700
expect_mode "$CASE/home/.local/share" 700
expect_mode "$folder" 700

begin "started again, the imported list is used as it is"
install_launcher bin
mkdir -p home/.local/share/woerterbuch
start bin/woerterbuch-start
start bin/woerterbuch-start
expect_status 7
expect_no_stderr
expect_bytes home/.local/share/woerterbuch/woerter.txt "$SAMPLE_LIST"
expect_window_in home/.local/share/woerterbuch

begin "no argument reaches the window, which takes none"
install_launcher bin
mkdir home
start bin/woerterbuch-start -platform 'a b' '' '$HOME' '*' '-- x'
expect_status 7
expect_window_in home/.local/share/woerterbuch

begin "a dictionary's name: the window starts in its folder, nothing imported"
install_launcher bin
mkdir -p home/.local/share/woerterbuch/deu-fra
printf 'Haus|maison\r\n' >home/.local/share/woerterbuch/deu-fra/woerter.txt
start bin/woerterbuch-start deu-fra
expect_status 7
expect_no_stderr
expect_window_in home/.local/share/woerterbuch/deu-fra
expect_folder home/.local/share/woerterbuch deu-fra
expect_bytes home/.local/share/woerterbuch/deu-fra/woerter.txt 'Haus|maison\r\n'

begin "a dictionary not added: a message, no window, nothing made"
install_launcher bin
mkdir home
start bin/woerterbuch-start deu-fra
expect_status 1
expect_no_window
expect_stderr_has "the dictionary deu-fra is not added"
expect_stderr_has "woerterbuch-import --add deu-fra adds it"
checks=$((checks + 1))
[ ! -e home/.local/share/woerterbuch ] || fail "made: $(find home | sort)"

if [ -r /usr/share/dictd/freedict-deu-fra.index ]; then
    begin "a dictionary an older importer made is made again before the window starts"
    install_launcher bin
    mkdir home
    start "$IMPORT" --add deu-fra
    expect_status 0
    stamp=home/.local/share/woerterbuch/deu-fra/woerter.txt.stamp
    sed -i 's/^output-version .*/output-version 1/' "$stamp"
    start bin/woerterbuch-start deu-fra
    expect_status 7
    expect_window_in home/.local/share/woerterbuch/deu-fra
    checks=$((checks + 1))
    ! grep -q '^output-version 1$' "$stamp" || fail "not made again: $(cat "$stamp")"
fi

begin "XDG_DATA_HOME is where the word-list folder goes"
install_launcher bin
mkdir home data
start XDG_DATA_HOME="$CASE/data" bin/woerterbuch-start
expect_status 7
expect_bytes data/woerterbuch/woerter.txt "$SAMPLE_LIST"
expect_window_in data/woerterbuch
expect_folder home

begin "an XDG_DATA_HOME that is no absolute path is ignored"
install_launcher bin
mkdir home
start XDG_DATA_HOME=relative/data bin/woerterbuch-start
expect_status 7
expect_bytes home/.local/share/woerterbuch/woerter.txt "$SAMPLE_LIST"
expect_window_in home/.local/share/woerterbuch
expect_files bin home

begin "blanks, quotes, dollars, globs and a leading dash in HOME and in the source"
install_launcher bin
weird_home="$CASE/my home \$(touch pwned) \`touch pwned\` ' \" * ;x"
mkdir -- "$weird_home"
cp -- "$SAMPLE" "-source *list*"
start HOME="$weird_home" WOERTERBUCH_IMPORT_SOURCE="-source *list*" bin/woerterbuch-start
expect_status 7
expect_bytes "$weird_home/.local/share/woerterbuch/woerter.txt" "$SAMPLE_LIST"
expect_window_in "$weird_home/.local/share/woerterbuch"
expect_files bin "my home \$(touch pwned) \`touch pwned\` ' \" * ;x" "-source *list*"

begin "started through a symbolic link, it runs the programs beside the real launcher"
install_launcher real
mkdir home elsewhere
ln -s ../real/woerterbuch-start elsewhere/woerterbuch-start
start elsewhere/woerterbuch-start
expect_status 7
expect_bytes home/.local/share/woerterbuch/woerter.txt "$SAMPLE_LIST"
expect_window_in home/.local/share/woerterbuch

begin "the desktop search's index is made in the background, beside the window"
install_launcher bin
cat >bin/woerterbuch-search-provider <<'STAND_IN'
#!/bin/sh
printf '[%s]\n' "$@" >"$WINDOW_RECORD.provider"
STAND_IN
chmod +x bin/woerterbuch-search-provider
mkdir home
start bin/woerterbuch-start
expect_status 7
expect_window_in home/.local/share/woerterbuch
checks=$((checks + 1))
for _ in $(seq 50); do [ -s "$WINDOW_RECORD.provider" ] && break; sleep 0.1; done
[ "$(cat "$WINDOW_RECORD.provider" 2>/dev/null)" = "[--make-index]" ] ||
    fail "the index was not asked for: $(cat "$WINDOW_RECORD.provider" 2>/dev/null)"
rm -f -- "$WINDOW_RECORD.provider"

# The window never reaps a child it did not start: the background job must be no child of it.
begin "the background job is no child of the window, so none is left unreaped"
install_launcher bin
cat >bin/woerterbuch-search-provider <<'STAND_IN'
#!/bin/sh
printf '[%s]\n' "$@" >"$WINDOW_RECORD.provider"
STAND_IN
# A window that reaps nothing: the shell becomes sleep, which waits for no child.
cat >bin/woerterbuch <<'STAND_IN'
#!/bin/sh
echo $$ >"$WINDOW_RECORD.pid"
exec sleep 30
STAND_IN
chmod +x bin/woerterbuch-search-provider bin/woerterbuch
mkdir home
rm -f -- "$WINDOW_RECORD.pid" "$WINDOW_RECORD.provider"
env -u XDG_DATA_HOME HOME="$CASE/home" WOERTERBUCH_IMPORT_SOURCE="$SAMPLE" \
    WINDOW_RECORD="$WINDOW_RECORD" PATH="$WORK/notifiers:$PATH" bin/woerterbuch-start \
    </dev/null >/dev/null 2>&1 &
launcher=$!
for _ in $(seq 100); do [ -s "$WINDOW_RECORD.provider" ] && [ -s "$WINDOW_RECORD.pid" ] && break; sleep 0.1; done
sleep 0.3  # the job has written its record; give it the moment to end
checks=$((checks + 1))
if [ "$(cat "$WINDOW_RECORD.pid" 2>/dev/null)" != "$launcher" ]; then
    fail "the window did not take the launcher's place: $(cat "$WINDOW_RECORD.pid" 2>/dev/null)"
else
    children=$(ps -o pid=,stat=,args= --ppid "$launcher")
    [ -z "$children" ] || fail "the window has children: $children"
fi
kill "$launcher" 2>/dev/null
wait "$launcher" 2>/dev/null
rm -f -- "$WINDOW_RECORD.pid" "$WINDOW_RECORD.provider"

# --- a word list the user put there ---------------------------------------------------------
begin "an existing woerter.txt is left byte for byte, even without Debian's list"
install_launcher bin
mkdir -p home/.local/share/woerterbuch
printf "$user_list" >home/.local/share/woerterbuch/woerter.txt
touch -d '2001-02-03 04:05:06' home/.local/share/woerterbuch/woerter.txt
start WOERTERBUCH_IMPORT_SOURCE="$CASE/no such list" bin/woerterbuch-start
expect_status 7
expect_no_stderr
expect_bytes home/.local/share/woerterbuch/woerter.txt "$user_list"
checks=$((checks + 1))
[ "$(stat -c %Y home/.local/share/woerterbuch/woerter.txt)" = "$(date -d '2001-02-03 04:05:06' +%s)" ] ||
    fail "woerter.txt was written to"
expect_folder home/.local/share/woerterbuch woerter.txt
expect_window_in home/.local/share/woerterbuch

begin "an existing empty woerter.txt is a word list too"
install_launcher bin
mkdir -p home/.local/share/woerterbuch
: >home/.local/share/woerterbuch/woerter.txt
start bin/woerterbuch-start
expect_status 7
expect_bytes home/.local/share/woerterbuch/woerter.txt ''
expect_window_in home/.local/share/woerterbuch

begin "woerter.txt linked to a list elsewhere: neither is written"
install_launcher bin
mkdir -p home/.local/share/woerterbuch lists
printf "$user_list" >lists/mine.txt
ln -s "$CASE/lists/mine.txt" home/.local/share/woerterbuch/woerter.txt
start bin/woerterbuch-start
expect_status 7
expect_bytes lists/mine.txt "$user_list"
checks=$((checks + 1))
[ "$(readlink home/.local/share/woerterbuch/woerter.txt)" = "$CASE/lists/mine.txt" ] ||
    fail "the link was changed"
expect_window_in home/.local/share/woerterbuch

begin "woerter.txt a dangling link: nothing is written through it"
install_launcher bin
mkdir -p home/.local/share/woerterbuch elsewhere
ln -s "$CASE/elsewhere/victim" home/.local/share/woerterbuch/woerter.txt
start bin/woerterbuch-start
expect_status 7
expect_folder elsewhere
expect_folder home/.local/share/woerterbuch woerter.txt
checks=$((checks + 1))
[ "$(readlink home/.local/share/woerterbuch/woerter.txt)" = "$CASE/elsewhere/victim" ] ||
    fail "the link was changed"
expect_window_in home/.local/share/woerterbuch

# --- a word list made by an older importer -------------------------------------------------
# stamp_as_older FOLDER: the stamp beside FOLDER/woerter.txt says an older importer made it.
stamp_as_older() {
    sed -i 's/^output-version .*/output-version 1/' "$1/woerter.txt.stamp"
}
printf 'Baum :: tree\n' >"$WORK/fixtures/newer-source.txt"

begin "a list the launcher made is made again when its stamp is older than the importer"
install_launcher bin
mkdir home
start bin/woerterbuch-start
folder=home/.local/share/woerterbuch
stamp_as_older "$folder"
start WOERTERBUCH_IMPORT_SOURCE="$WORK/fixtures/newer-source.txt" bin/woerterbuch-start
expect_status 7
expect_stderr_has "1 line written, 0 left out"
expect_bytes "$folder/woerter.txt" 'Baum|tree\r\n'
checks=$((checks + 1))
grep -qx 'output-version [2-9][0-9]*' "$folder/woerter.txt.stamp" ||
    fail "the stamp was not renewed: $(cat "$folder/woerter.txt.stamp")"
expect_folder "$folder" woerter.txt woerter.txt.notes woerter.txt.stamp
expect_window_in "$folder"

begin "a list the installed importer made is not made again"
install_launcher bin
mkdir home
start bin/woerterbuch-start
start WOERTERBUCH_IMPORT_SOURCE="$WORK/fixtures/newer-source.txt" bin/woerterbuch-start
expect_status 7
expect_no_stderr
expect_bytes home/.local/share/woerterbuch/woerter.txt "$SAMPLE_LIST"
expect_window_in home/.local/share/woerterbuch

# The stamp describes the list it was made for; a list the user put in its place, even by
# writing over the same file, is theirs.
for how in "written over" "replaced" "linked"; do
    begin "a stamped list the user $how is never touched, even with an older stamp"
    install_launcher bin
    mkdir home lists
    start bin/woerterbuch-start
    folder=home/.local/share/woerterbuch
    stamp_as_older "$folder"
    printf "$user_list" >lists/mine.txt
    case $how in
        "written over") cat lists/mine.txt >"$folder/woerter.txt" ;;
        replaced) cp lists/mine.txt "$folder/new" && mv "$folder/new" "$folder/woerter.txt" ;;
        linked) ln -sf "$CASE/lists/mine.txt" "$folder/woerter.txt" ;;
    esac
    start WOERTERBUCH_IMPORT_SOURCE="$WORK/fixtures/newer-source.txt" bin/woerterbuch-start
    expect_status 7
    expect_stderr_has "is the user's own list and stays as it is"
    expect_bytes "$folder/woerter.txt" "$user_list"
    expect_bytes lists/mine.txt "$user_list"
    expect_window_in "$folder"
done

begin "an older stamped list and no source to make it again from: the list is used"
install_launcher bin
mkdir home
start bin/woerterbuch-start
stamp_as_older home/.local/share/woerterbuch
start WOERTERBUCH_IMPORT_SOURCE="$CASE/no such list" bin/woerterbuch-start
expect_status 7
expect_bytes home/.local/share/woerterbuch/woerter.txt "$SAMPLE_LIST"
expect_window_in home/.local/share/woerterbuch

# --- what stops it ------------------------------------------------------------------------
begin "Debian's list missing: a clear message, no window, nothing made"
install_launcher bin
mkdir home
start WOERTERBUCH_IMPORT_SOURCE="$CASE/trans/de-en" bin/woerterbuch-start
expect_status 1
expect_no_stdout
expect_stderr_has "woerterbuch-start: there is no word list $CASE/home/.local/share/woerterbuch/woerter.txt yet"
expect_stderr_has "$CASE/trans/de-en"
expect_stderr_has "install the package trans-de-en"
expect_no_window
expect_folder home
# Not started from a terminal, so the desktop is told too, and only once.
checks=$((checks + 1))
if [ ! -f "$NOTIFIED" ]; then
    fail "no notification"
elif ! grep -qF "$CASE/trans/de-en" "$NOTIFIED" || grep -q '^zenity' "$NOTIFIED" ||
    [ "$(grep -c '^\[Offline-Wörterbuch\]$' "$NOTIFIED")" -ne 1 ]; then
    fail "the notification is not the message: $(cat "$NOTIFIED")"
fi

begin "the source a folder rather than a list: the same message"
install_launcher bin
mkdir home trans
start WOERTERBUCH_IMPORT_SOURCE="$CASE/trans" bin/woerterbuch-start
expect_status 1
expect_stderr_has "install the package trans-de-en"
expect_no_window
expect_folder home

# The importer's short names name installed lists, and a missing one is named as it is.
if [ -f /usr/share/dictd/freedict-deu-ita.index ]; then
    begin "a short name as the importer takes it: the installed list of that name is imported"
    install_launcher bin
    mkdir home
    start WOERTERBUCH_IMPORT_SOURCE=deu-ita bin/woerterbuch-start
    folder="$CASE/home/.local/share/woerterbuch"
    expect_status 7
    expect_stderr_has "importing /usr/share/dictd/freedict-deu-ita.index into $folder/woerter.txt"
    expect_folder "$folder" woerter.txt woerter.txt.notes woerter.txt.stamp
    checks=$((checks + 1))
    grep -q '^Haus|casa' "$folder/woerter.txt" || fail "no German-Italian list: $(head -c 200 "$folder/woerter.txt")"
    expect_window_in "$folder"
else
    echo "skipped: dict-freedict-deu-ita is not installed"
fi

for name in xyz-abc no-such-list; do
    begin "a short name of no installed list ($name): named as it is"
    install_launcher bin
    mkdir home
    start WOERTERBUCH_IMPORT_SOURCE="$name" bin/woerterbuch-start
    expect_status 1
    case $name in
        xyz-abc) expect_stderr_has "the FreeDict dictionary xyz-abc to make one from is not installed; install the package dict-freedict-xyz-abc" ;;
        *) expect_stderr_has "the list no-such-list to make one from is not installed (woerterbuch-import --list shows the lists that are)" ;;
    esac
    checks=$((checks + 1))
    ! grep -q "German-English\|trans-de-en" "$ERR" || fail "named as Debian's list: $(cat "$ERR")"
    expect_no_window
    expect_folder home
done

begin "a notification body that looks like markup is sent as text"
install_launcher bin
mkdir home
start WOERTERBUCH_IMPORT_SOURCE="$CASE/<b>&list" bin/woerterbuch-start
expect_status 1
expect_stderr_has "$CASE/<b>&list"
checks=$((checks + 1))
grep -qF "$CASE/&lt;b&gt;&amp;list" "$NOTIFIED" || fail "the body was not escaped: $(cat "$NOTIFIED")"

begin "the window program missing: a message, nothing made"
install_launcher bin
rm bin/woerterbuch
mkdir home
start bin/woerterbuch-start
expect_status 1
expect_stderr_has "woerterbuch-start: the window program $(realpath bin)/woerterbuch is missing"
expect_folder home

begin "the word-list folder cannot be made: a message, no window"
install_launcher bin
mkdir -p home/.local/share
printf 'not a folder' >home/.local/share/woerterbuch
start bin/woerterbuch-start
expect_status 1
expect_stderr_has "woerterbuch-start: cannot create the folder $CASE/home/.local/share/woerterbuch: File exists"
expect_no_window
expect_bytes home/.local/share/woerterbuch 'not a folder'

# The real import fails only on a full or broken disk; a stand-in fails in its place.
begin "an import that fails: a message, no window"
install_launcher bin
rm bin/woerterbuch-import
printf '#!/bin/sh\necho "woerterbuch-import: cannot write" >&2\nexit 1\n' >bin/woerterbuch-import
chmod +x bin/woerterbuch-import
mkdir home
start bin/woerterbuch-start
expect_status 1
expect_stderr_has "woerterbuch-import: cannot write"
expect_stderr_has "woerterbuch-start: the import of $SAMPLE into $CASE/home/.local/share/woerterbuch/woerter.txt failed"
expect_no_window

# Two starts at the same moment: the other one's list lands in place just before this one's
# import finishes; the import refuses to replace it, and that list is used.
begin "an import that finds a list put there meanwhile: that list is kept and used"
install_launcher bin
rm bin/woerterbuch-import
{
    printf '#!/bin/sh\nfor target; do :; done\n'
    printf 'printf "Haus|house\\r\\n" >"$target"\n'
    printf 'exec %q "$@"\n' "$IMPORT"
} >bin/woerterbuch-import
chmod +x bin/woerterbuch-import
mkdir home
start bin/woerterbuch-start
expect_status 7
expect_stderr_has "woerterbuch-import: $CASE/home/.local/share/woerterbuch/woerter.txt exists"
expect_bytes home/.local/share/woerterbuch/woerter.txt 'Haus|house\r\n'
expect_folder home/.local/share/woerterbuch woerter.txt
expect_window_in home/.local/share/woerterbuch

begin "HOME unset and no XDG_DATA_HOME: a message, no window"
install_launcher bin
rm -f -- "$WINDOW_RECORD"
run env -u HOME -u XDG_DATA_HOME WINDOW_RECORD="$WINDOW_RECORD" bin/woerterbuch-start
expect_status 1
expect_stderr_has "woerterbuch-start: HOME is not set to an absolute path"
expect_no_window

finish
