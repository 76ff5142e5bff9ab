#!/usr/bin/env bash
# Run inside a session bus by run_dbus_tests.sh: the provider called through gdbus, a GLib
# client as GNOME Shell is one, with the calls' exact signatures and GLib's reading of the
# answers. Each case restarts the provider with its own word list.
# Usage: gdbus_calls.sh PREFIX SCRATCH-FOLDER
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh"
PREFIX=${1:?usage: gdbus_calls.sh PREFIX SCRATCH}
SCRATCH=${2:?}
NAME=example.offline_woerterbuch.woerterbuch.SearchProvider
OBJECT=/example/offline_woerterbuch/woerterbuch/SearchProvider
BUS=(--session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus)

# provider METHOD ARG...: calls the provider with a time limit; gdbus writes UTF-8 as such
# only in a UTF-8 locale.
provider() { run env LC_ALL=C.UTF-8 timeout 30 gdbus call --session --timeout 20 --dest "$NAME" --object-path "$OBJECT" --method "$@"; }

# with_list BYTES: a fresh data folder holding a word list of BYTES (a printf format), for the
# provider started next.
with_list() {
    local data="$SCRATCH/data$case_count"
    mkdir -p "$data/woerterbuch"
    printf -- "$1" >"$data/woerterbuch/woerter.txt"
    timeout 30 gdbus call "${BUS[@]}" --method org.freedesktop.DBus.UpdateActivationEnvironment \
        "{'XDG_DATA_HOME': '$data', 'HOME': '$SCRATCH', 'QT_QPA_PLATFORM': 'offscreen', \
'WOERTERBUCH_IMPORT_SOURCE': '$SCRATCH/none', 'WOERTERBUCH_IDLE_TIMEOUT': '60', 'LC_ALL': 'C.UTF-8'}" >/dev/null
}

# stop_provider: ends a running provider, so that the next case starts a fresh one.
stop_provider() {
    local pid
    pid=$(timeout 30 gdbus call "${BUS[@]}" --method org.freedesktop.DBus.GetConnectionUnixProcessID \
        "$NAME" 2>/dev/null | sed -n 's/^(uint32 \([0-9]*\),)$/\1/p')
    [ -n "$pid" ] || return 0
    kill "$pid"
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    fail "the provider $pid did not end"
}

begin "GetInitialResultSet, GetSubsearchResultSet and GetResultMetas as GNOME Shell calls them"
with_list 'Haus {n}|house\r\nHaus|house\r\n'
provider org.gnome.Shell.SearchProvider2.GetInitialResultSet "['Haus']"
expect_status 0
expect_stdout "(['RHaus|house', 'RHaus {n}|house'],)\n"
provider org.gnome.Shell.SearchProvider2.GetSubsearchResultSet "['RHaus|house']" "['Haus', '{n}']"
expect_stdout "(['RHaus {n}|house'],)\n"
provider org.gnome.Shell.SearchProvider2.GetResultMetas "['RHaus|house']"
expect_stdout "([{'clipboardText': <'house'>, 'description': <'Haus'>, 'gicon': <'woerterbuch'>, 'id': <'RHaus|house'>, 'name': <'house'>}],)\n"
provider org.gnome.Shell.SearchProvider2.GetInitialResultSet "@as []"
expect_stdout "(@as [],)\n"
stop_provider

begin "Match and Actions as KRunner calls them"
with_list '\xC4pfel|apples\r\n'
provider org.kde.krunner1.Match 'apfel'
expect_status 0
expect_stdout "([('R\xC3\x84pfel|apples', '\xC3\x84pfel \xE2\x86\x92 apples', 'woerterbuch', 20, 0.875, {'actions': <['copy']>})],)\n"
provider org.kde.krunner1.Actions
expect_stdout "([('copy', 'Copy the translation', 'edit-copy')],)\n"
provider org.kde.krunner1.Teardown
expect_stdout "()\n"
stop_provider

begin "an added dictionary answers beside the user's list, each row naming its languages"
with_list 'Haus|house\r\nHaus|home\r\n'
mkdir -p "$SCRATCH/data$case_count/woerterbuch/deu-fra"
printf 'Haus|maison\r\n' >"$SCRATCH/data$case_count/woerterbuch/deu-fra/woerter.txt"
provider org.kde.krunner1.Match 'Haus'
expect_status 0
expect_stdout "([('RHaus|house', 'Haus \xE2\x86\x92 house (English)', 'woerterbuch', 20, 0.875, {'actions': <['copy']>}), ('deu-fra:RHaus|maison', 'Haus \xE2\x86\x92 maison (French)', 'woerterbuch', 20, 0.871, {'actions': <['copy']>}), ('RHaus|home', 'Haus \xE2\x86\x92 home (English)', 'woerterbuch', 20, 0.86699999999999999, {'actions': <['copy']>})],)\n"
provider org.gnome.Shell.SearchProvider2.GetInitialResultSet "['Haus']"
expect_stdout "(['RHaus|house', 'deu-fra:RHaus|maison', 'RHaus|home'],)\n"
provider org.gnome.Shell.SearchProvider2.GetResultMetas "['deu-fra:RHaus|maison']"
expect_stdout "([{'clipboardText': <'maison'>, 'description': <'Haus (French)'>, 'gicon': <'woerterbuch'>, 'id': <'deu-fra:RHaus|maison'>, 'name': <'maison'>}],)\n"
stop_provider

begin "introspection names both interfaces with the signatures the desktops expect"
with_list ''
run timeout 30 gdbus introspect --session --dest "$NAME" --object-path "$OBJECT"
expect_status 0
tr -s ' \n' ' ' <"$OUT" >"$IO/flat"
for wanted in 'GetInitialResultSet(in as terms, out as' 'GetSubsearchResultSet(in as previousResults, in as terms, out as' \
    'GetResultMetas(in as identifiers, out aa{sv}' 'ActivateResult(in s identifier, in as terms, in u timestamp)' \
    'LaunchSearch(in as terms, in u timestamp)' 'Match(in s query, out a(sssida{sv})' 'Actions(out a(sss)' \
    'Run(in s matchId, in s actionId)' 'interface org.gnome.Shell.SearchProvider2' 'interface org.kde.krunner1'; do
    checks=$((checks + 1))
    grep -qF -- "$wanted" "$IO/flat" || fail "introspection lacks '$wanted'"
done
stop_provider

# start_directly [VARIABLE=VALUE...]: starts the provider without D-Bus activation, in the
# background (its id in $pid, its stderr in $ERR), and waits until it holds its name.
start_directly() {
    env QT_QPA_PLATFORM=offscreen "$@" "$PREFIX/bin/woerterbuch-search-provider" </dev/null >"$OUT" 2>"$ERR" &
    pid=$!
    for _ in $(seq 100); do
        timeout 30 gdbus call "${BUS[@]}" --method org.freedesktop.DBus.NameHasOwner "$NAME" |
            grep -q true && return 0
        sleep 0.1
    done
    fail "the provider did not take its name"
}

begin "SIGTERM ends the provider by its own way out, with status 0"
with_list ''
start_directly
kill -TERM "$pid"
wait "$pid"
STATUS=$?
expect_status 0

begin "an argument the provider does not take is refused with a hint to --help"
run env QT_QPA_PLATFORM=offscreen "$PREFIX/bin/woerterbuch-search-provider" --bogus
expect_status 2
expect_stderr_has "woerterbuch-search-provider: unknown argument '--bogus'"
expect_stderr_has "Try 'woerterbuch-search-provider --help'."
checks=$((checks + 1))
! grep -q "Usage:" "$ERR" || fail "the whole usage is printed: $(cat "$ERR")"

begin "an idle time that is no number of seconds from 1 to 86400 is named, and the usual one kept"
with_list ''
for value in 0 -1 abc 86401; do
    start_directly WOERTERBUCH_IDLE_TIMEOUT="$value"
    # Still there after a second: the usual 30 s, not an idle time of 0 or 1.
    sleep 1.2
    checks=$((checks + 1))
    kill -0 "$pid" 2>/dev/null || fail "WOERTERBUCH_IDLE_TIMEOUT=$value: the provider ended at once"
    kill -TERM "$pid"
    wait "$pid"
    expect_stderr_has "WOERTERBUCH_IDLE_TIMEOUT is '$value', not a whole number of seconds from 1 to 86400"
done

begin "a second provider says who holds the name, and ends"
with_list ''
start_directly
first=$pid
run env QT_QPA_PLATFORM=offscreen "$PREFIX/bin/woerterbuch-search-provider"
expect_status 1
expect_stderr_has "the bus name $NAME is taken by another program (process $first); this one ends"
kill -TERM "$first"
wait "$first"
finish
